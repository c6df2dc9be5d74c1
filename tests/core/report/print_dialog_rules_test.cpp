// The print dialog's preparation and read-back, and its controls set by name.
#include "core/report/print_dialog_rules.h"

#include <gtest/gtest.h>

#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/report/method_details.h"
#include "support/kinetic_run.h"
#include "support/recording_host.h"

namespace delvorin::testing {
namespace {

class PrintDialogTest : public ::testing::Test {
 protected:
  PrintDialogTest() : a(host) { a.Reset(); }
  RecordingHost host;
  Analysis a;
  PrintOptions& o = a.Page.Print;
};

TEST_F(PrintDialogTest, TemperatureAndFlowRateLinesAreRewrittenAndReadBack) {
  a.Temperature = 37.123;
  a.FlowRate = 30;
  o.ExperimentText.Text = "Buffer HBS\r\nTemp: old\nFlow rate: 5 ul/min\nChip CM5";
  PreparePrintDialog(a);
  EXPECT_EQ(ExperimentLines(o.ExperimentText.Text),
            (std::vector<std::string>{"Buffer HBS", TemperatureLine(37.123), FlowRateLine(30),
                                      "Chip CM5"}));
  EXPECT_NE(TemperatureLine(37.123).find("37"), std::string::npos);
  // Four significant digits, then two decimals.
  EXPECT_NE(TemperatureLine(123.456).find("50"), std::string::npos);
  EXPECT_TRUE(o.Open);

  // The user changes the line; printing reads it back.
  o.ExperimentText.Text = "Temp: 25.5\nFlow rate: 12";
  ReadExperimentValues(a);
  EXPECT_DOUBLE_EQ(a.Temperature, 25.5);
  EXPECT_DOUBLE_EQ(a.FlowRate, 12.0);

  // A bare "Temp:" gives the default 20 and is not printed; an unreadable flow rate gives 0.
  o.ExperimentText.Text = "Temp:\nFlow rate: fast\nNotes";
  ReadExperimentValues(a);
  EXPECT_DOUBLE_EQ(a.Temperature, 20.0);
  EXPECT_DOUBLE_EQ(a.FlowRate, 0.0);
  const std::vector<std::string> lines = MethodDetailLines(a);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Flow rate: fast");  // it says something, so it is printed
  EXPECT_EQ(lines[1], "Notes");
}

// The first time the dialog opens, the report holds what a reader expects, each Result graph
// on its own scale; what the user then chooses lasts through the loads of the run.
TEST_F(PrintDialogTest, FirstTimeDefaultsTickTheExpectedSectionsEachGraphOnItsOwnScale) {
  struct Case {
    const char* name;
    const char* value;
  } cases[] = {
      {"MethodDetailsCheck", "1"}, {"AffinityTableCheck", "1"}, {"KineticsTableCheck", "1"},
      {"SummaryCheck", "1"},       {"PrintGraphCheck", "1"},    {"PrintScaleCheck", "1"},
      {"ReplicatesCheck", "0"},    {"DMSOGraphCheck", "0"},     {"ColorCheck", "1"},
      {"Scale100Button", "1"},     {"Scale80Button", "0"},      {"PageNameCheck", "1"},
      {"PageNumberCheck", "1"}};
  for (const Case& c : cases) EXPECT_EQ(ControlValue(a, c.name), c.value) << c.name;
  a.Page.Affinity.Settings(2).AffinityFitOn = true;
  a.Page.Kinetics.Settings(2).KineticModel = 2;
  PreparePrintDialog(a);
  for (const CheckBox* box : {&o.MethodDetailsCheck, &o.AffinityTableCheck, &o.KineticsTableCheck,
                              &o.SummaryCheck, &o.PrintGraphCheck, &o.ScaleCheck})
    EXPECT_TRUE(box->Checked && box->Enabled);
  EXPECT_EQ(SetControl(a, "PrintScaleCheck", "0"), "");
  EXPECT_EQ(SetControl(a, "SummaryCheck", "0"), "");
  a.Reset();
  EXPECT_EQ(ControlValue(a, "PrintScaleCheck"), "0");
  EXPECT_EQ(ControlValue(a, "SummaryCheck"), "0");
}

TEST_F(PrintDialogTest, ChecksAreEnabledByWhatTheAnalysisHas) {
  o.PrintGraphCheck.Checked = false;
  o.DMSOGraphCheck.Checked = true;
  PreparePrintDialog(a);
  EXPECT_FALSE(o.AffinityTableCheck.Enabled);
  EXPECT_FALSE(o.KineticsTableCheck.Enabled);
  EXPECT_FALSE(o.DMSOGraphCheck.Enabled);
  EXPECT_FALSE(o.DMSOGraphCheck.Checked);  // unchecked while the solvent stage is off
  EXPECT_FALSE(o.ScaleCheck.Enabled);

  a.Switch.Solvent = true;
  a.Page.Affinity.Settings(2).AffinityFitOn = true;
  a.Page.Kinetics.Settings(3).KineticModel = 2;
  PreparePrintDialog(a);
  EXPECT_TRUE(o.AffinityTableCheck.Enabled);
  EXPECT_TRUE(o.KineticsTableCheck.Enabled);
  EXPECT_TRUE(o.DMSOGraphCheck.Enabled);

  o.PrintGraphCheck.Checked = true;
  PrintGraphCheckClick(a);
  EXPECT_TRUE(o.ScaleCheck.Enabled);
  o.PrintGraphCheck.Checked = false;
  PrintGraphCheckClick(a);
  EXPECT_FALSE(o.ScaleCheck.Enabled);

  SetPrinterLabel(o, "");
  EXPECT_EQ(o.PrinterLabel, "Printer: Default");
  SetPrinterLabel(o, "Office");
  EXPECT_EQ(o.PrinterLabel, "Printer: Office");
}

TEST_F(PrintDialogTest, ScriptsSetTheControlsOfTheOpenDialog) {
  a.Temperature = 30;
  // The first control set prepares the dialog; later ones do not rewrite the lines again.
  EXPECT_EQ(SetControl(a, "ExperimentText", "Temp: 25.5"), "");
  EXPECT_TRUE(o.Open);
  EXPECT_EQ(SetControl(a, "MethodDetailsCheck", "1"), "");
  EXPECT_EQ(o.ExperimentText.Text, "Temp: 25.5");
  EXPECT_TRUE(o.MethodDetailsCheck.Checked);

  EXPECT_NE(SetControl(a, "DMSOGraphCheck", "1"), "");  // disabled: no solvent correction
  EXPECT_EQ(SetControl(a, "PrintGraphCheck", "0"), "");
  EXPECT_NE(SetControl(a, "PrintScaleCheck", "0"), "");  // disabled without "Result page"
  EXPECT_EQ(SetControl(a, "PrintGraphCheck", "1"), "");
  EXPECT_EQ(SetControl(a, "PrintScaleCheck", "0"), "");
  EXPECT_FALSE(o.ScaleCheck.Checked);
  // The Compound page's multiply switch keeps its own name.
  EXPECT_EQ(SetControl(a, "ScaleCheck", "1"), "");
  EXPECT_TRUE(a.Page.Compound.ScaleCheck.Checked);

  EXPECT_EQ(SetControl(a, "Scale80Button", "1"), "");
  EXPECT_TRUE(o.Scale80Button.Checked);
  EXPECT_FALSE(o.Scale100Button.Checked);
  EXPECT_EQ(SetControl(a, "ColorCheck", "0"), "");
  EXPECT_EQ(ControlValue(a, "ColorCheck"), "0");
  EXPECT_TRUE(HasTextSections(o));
}

}  // namespace
}  // namespace delvorin::testing
