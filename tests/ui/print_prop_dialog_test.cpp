// The print options dialog mirrors the print options both ways and follows their rules.
#include "ui/print_prop_dialog.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "core/analysis.h"
#include "support/qt_test_app.h"
#include "support/recording_host.h"
#include "ui/report/print_report.h"

namespace delvorin::testing {
namespace {

// Members are built in declaration order, host then a then dialog, and the initialiser list
// depends on it: a is given host and dialog is given a, so reordering the fields would pass each a
// reference to an object not yet constructed. Reset runs in the body, after the dialog has been
// built around a.
class PrintPropDialogTest : public QtAppTest {
 protected:
  PrintPropDialogTest() : a(host), dialog(a) { a.Reset(); }
  template <typename W>
  W* Find(const char* name) {
    // Looks a child widget up by object name; a missing name fails the test and reports the name,
    // but null is still returned, so callers that dereference the result at once would crash.
    W* w = dialog.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  RecordingHost host;
  Analysis a;
  TPrintPropDialog dialog;
};

TEST_F(PrintPropDialogTest, CaptionTabsButtonsAndPrinters) {
  EXPECT_EQ(dialog.windowTitle(), "Print");
  ASSERT_EQ(dialog.Tabs()->count(), 3);
  EXPECT_EQ(dialog.Tabs()->tabText(0), "Sections");
  EXPECT_EQ(dialog.Tabs()->tabText(1), "Printer");
  EXPECT_EQ(dialog.Tabs()->tabText(2), "Experiment");
  EXPECT_EQ(Find<QPushButton>("OKBtn")->text(), "Print");
  EXPECT_EQ(Find<QPushButton>("SetupButton")->text(), "Setup...");
  QComboBox* printers = Find<QComboBox>("PrinterBox");
  // The PDF entry must be listed whatever printers the machine has; choosing it switches the
  // dialog to PDF output and rewrites the printer label.
  EXPECT_GE(printers->findText(kPrintToPdf), 0);
  printers->setCurrentIndex(printers->findText(kPrintToPdf));
  EXPECT_TRUE(dialog.ToPdf());
  EXPECT_EQ(Find<QLabel>("PrinterLabel")->text(), QString("Printer: ") + kPrintToPdf);
}

TEST_F(PrintPropDialogTest, WidgetsMirrorTheOptionsBothWays) {
  PrintOptions& o = a.Page.Print;
  a.Temperature = 25.5;
  o.ExperimentText.Text = "Chip 7\nTemp:";
  o.MethodDetailsCheck.Checked = true;
  o.PrintGraphCheck.Checked = false;
  a.Page.Affinity.Settings(1).AffinityFitOn = true;
  // Fills the widgets from the options. The temperature is appended to the "Temp:" line, hence the
  // prefix check. Affinity settings 1 with a fit enables the affinity table, while no kinetic
  // model keeps the kinetics table disabled. ScaleCheck stays disabled because PrintGraphCheck is
  // off.
  dialog.ShowFilled();
  EXPECT_TRUE(Find<QCheckBox>("MethodDetailsCheck")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("AffinityTableCheck")->isEnabled());
  EXPECT_FALSE(Find<QCheckBox>("KineticsTableCheck")->isEnabled());
  EXPECT_FALSE(Find<QCheckBox>("DMSOGraphCheck")->isEnabled());
  EXPECT_FALSE(Find<QCheckBox>("ScaleCheck")->isEnabled());
  EXPECT_TRUE(Find<QCheckBox>("ColorCheck")->isChecked());
  EXPECT_TRUE(Find<QRadioButton>("Scale100Button")->isChecked());
  const QString text = Find<QPlainTextEdit>("ExperimentText")->toPlainText();
  EXPECT_TRUE(text.startsWith("Chip 7\nTemp: 25"));

  // "Result page" makes "Independent scale" usable.
  QCheckBox* graphs = Find<QCheckBox>("PrintGraphCheck");
  // A real mouse click rather than setChecked, so the box's own handler writes the option at once
  // and re-enables ScaleCheck before any accept.
  QTest::mouseClick(graphs, Qt::LeftButton, {}, graphs->rect().center());
  EXPECT_TRUE(o.PrintGraphCheck.Checked);
  EXPECT_TRUE(Find<QCheckBox>("ScaleCheck")->isEnabled());

  Find<QRadioButton>("Scale80Button")->setChecked(true);
  Find<QCheckBox>("PageNumberCheck")->setChecked(false);
  Find<QPlainTextEdit>("ExperimentText")->setPlainText("Flow rate: 30");
  // accept reads every widget back into the options, which is why choosing the 80 % radio button
  // also clears the 100 % one.
  dialog.accept();
  EXPECT_TRUE(o.Scale80Button.Checked);
  EXPECT_FALSE(o.Scale100Button.Checked);
  EXPECT_FALSE(o.PageNumberCheck.Checked);
  EXPECT_EQ(o.ExperimentText.Text, "Flow rate: 30");
}

// Opened the first time on an analysis with both kinds of fit, the dialog has the sections a
// report needs ticked and usable, each graph on its own scale.
TEST_F(PrintPropDialogTest, TheFirstShowingTicksTheExpectedSections) {
  a.Page.Affinity.Settings(1).AffinityFitOn = true;
  // A kinetic model on settings 2 counts as a kinetics fit, so the kinetics table is ticked and
  // enabled as well.
  a.Page.Kinetics.Settings(2).KineticModel = 2;
  dialog.ShowFilled();
  struct Case {
    const char* name;
    bool checked;
  } cases[] = {{"MethodDetailsCheck", true}, {"AffinityTableCheck", true},
               {"KineticsTableCheck", true}, {"SummaryCheck", true},
               {"PrintGraphCheck", true},    {"ScaleCheck", true},
               {"ReplicatesCheck", false},   {"ColorCheck", true}};
  for (const Case& c : cases) {
    QCheckBox* box = Find<QCheckBox>(c.name);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->isChecked(), c.checked) << c.name;
    EXPECT_TRUE(box->isEnabled()) << c.name;
  }
  EXPECT_EQ(Find<QCheckBox>("SummaryCheck")->text(), "Results summary");
  dialog.reject();
}

TEST_F(PrintPropDialogTest, CancelPrintsNothingAndKeepsWhatWasSet) {
  a.Temperature = 31;
  a.Page.Print.ExperimentText.Text = "Temp: 1";
  bool shown = false;
  // PrintReport returns only after the dialog closes, so the checks run from a zero-delay timer
  // inside the event loop it runs; the lambda must call reject, or the test would never return.
  QTimer::singleShot(0, &dialog, [&] {
    shown = dialog.isVisible();
    EXPECT_TRUE(Find<QPlainTextEdit>("ExperimentText")->toPlainText().startsWith("Temp: 31"));
    Find<QCheckBox>("MethodDetailsCheck")->setChecked(true);
    dialog.reject();
  });
  PrintReport(nullptr, a, dialog);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(a.Page.Print.MethodDetailsCheck.Checked);  // the dialog lives on
  // Cancelling leaves the options marked as not open, and nothing from the widgets is read back.
  EXPECT_FALSE(a.Page.Print.Open);
  EXPECT_DOUBLE_EQ(a.Temperature, 31.0);  // nothing read back without "Print"
}

}  // namespace
}  // namespace delvorin::testing
