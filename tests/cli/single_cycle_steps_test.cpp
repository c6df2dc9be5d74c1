// Single cycle on the Kinetics page and the Steps tab, by name as a script sets them: the
// check fills the steps from the reference's bulk steps on the axis aligned on the first
// step; Detect keeps typed concentrations and takes the file's steps where the file gives
// every curve its own; "Separate" rows per curve; the --json summary and the method file
// carry the steps exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cli/method_session.h"
#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/kinetics/kinetics_steps.h"
#include "core/settings_script.h"
#include "io/load_data_file.h"
#include "io/method_file.h"
#include "support/kinetic_run.h"
#include "support/saved_at.h"
#include "support/scratch_folder.h"
#include "support/single_cycle_run.h"
#include "support/synthetic_run.h"

namespace delvorin::testing {
namespace {

// The single-cycle run with the reference subtracted, aligned in a window that holds the
// first step and a steeper later one, flow cell 2 chosen.
void LoadRun(Session& s, const SingleCycleTruth& truth = {}) {
  ASSERT_TRUE(LoadSingleCycleRun(s.a, truth));
  for (const char* set :
       {"Ref1Button=1", "StartAlignBox=20", "StopAlignBox=400", "AlignCheck=1", "KinFcTab=1"}) {
    const std::string text = set;
    const size_t eq = text.find('=');
    ASSERT_EQ(SetControl(s.a, text.substr(0, eq), text.substr(eq + 1)), "") << set;
  }
}

std::vector<std::string> StepLines(const std::string& text) {
  std::vector<std::string> lines;
  for (const std::string& line : Lines(text))
    if (line.rfind("Steps:", 0) == 0 || line.rfind("CurveSteps:", 0) == 0) lines.push_back(line);
  return lines;
}

FlowCellSteps& StepsOf(Session& s) {
  return s.a.Page.Kinetics.Settings(2).Steps;
}

TEST(SingleCycleSteps, TheCheckAlignsOnTheFirstStepAndFillsTheRowsFromTheReference) {
  Session s;
  const SingleCycleTruth truth;
  ASSERT_NO_FATAL_FAILURE(LoadRun(s, truth));
  // Multi-cycle alignment takes the steepest rise in the window: a later step's.
  EXPECT_NEAR(s.a.Store.Info().InjectionTime[1], truth.starts[2], 1.0);
  ASSERT_EQ(SetControl(s.a, "SingleCycleCheck", "1"), "");
  EXPECT_EQ(ControlValue(s.a, "SingleCycleCheck"), "1");
  for (int c : {0, 1})
    EXPECT_NEAR(s.a.Store.Info().InjectionTime[static_cast<size_t>(c)], truth.starts[0], 1.0) << c;
  const double shift = s.a.Store.Info().InjectionTime[1];
  const std::vector<StepRow>& rows = StepsOf(s).Rows;
  ASSERT_EQ(rows.size(), truth.starts.size());
  const std::vector<std::string> fractions = {"0.0625", "0.125", "0.25", "0.5", "1"};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_NEAR(rows[i].Start, truth.starts[i] - shift, 1.0) << i;
    EXPECT_NEAR(rows[i].End, truth.starts[i] + truth.duration - shift, 1.0) << i;
    EXPECT_EQ(rows[i].Concentration, fractions[i]) << i;
  }
  EXPECT_TRUE(StepsOf(s).CheckConcentrations);
  // The other flow cells are not single cycle.
  ASSERT_EQ(SetControl(s.a, "KinFcTab", "0"), "");
  EXPECT_EQ(ControlValue(s.a, "SingleCycleCheck"), "0");
}

// A script's settings apply before the pipeline runs: the steps are found once it ran, on
// the curves aligned as the script asks.
TEST(SingleCycleSteps, AScriptFindsTheStepsOnTheAxisItsSettingsAlign) {
  Session s;
  const SingleCycleTruth truth;
  ASSERT_TRUE(LoadSingleCycleRun(s.a, truth));
  const std::vector<ControlSetting> settings = {
      {"Ref1Button", "1", ""}, {"StartAlignBox", "20", ""}, {"StopAlignBox", "400", ""},
      {"AlignCheck", "1", ""}, {"KinFcTab", "1", ""},       {"SingleCycleCheck", "1", ""}};
  std::string error;
  ASSERT_TRUE(ApplySettings(s.a, settings, error)) << error;
  const std::vector<StepRow>& rows = StepsOf(s).Rows;
  ASSERT_EQ(rows.size(), truth.starts.size());
  EXPECT_NEAR(rows[0].Start, 0, 1.0);
  EXPECT_NEAR(rows[4].Start, truth.starts[4] - truth.starts[0], 1.0);
}

// A multi-cycle run set single cycle by mistake: one step per curve, its injection (the one
// the kinetics page fits where the data show no step).
TEST(SingleCycleSteps, DetectGivesAMultiCycleRunOneStep) {
  Session s;
  const KineticRunTruth truth;
  ASSERT_TRUE(LoadKineticRun(s.a, truth));
  ASSERT_EQ(SetControl(s.a, "KinkakdButton", "1"), "");
  ASSERT_EQ(SetControl(s.a, "SingleCycleCheck", "1"), "");
  // Binding without bulk steps shows no edge: the injection the kinetics page fits.
  const KineticsCellSettings& fitted = s.a.Page.Kinetics.Settings(1);
  const std::vector<StepRow>& rows = fitted.Steps.Rows;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Start, fitted.CommonStart);
  EXPECT_EQ(rows[0].End, fitted.CommonEnd);
  EXPECT_EQ(rows[0].Concentration, "1");

  Session flat;
  ASSERT_TRUE(LoadCurves(flat.a, {SampledCurve(1, 1, -20.0, 1.0, 200, [](double t) {
                           return t > 0 ? 0.01 * std::min(t, 100.0) : 0.0;
                         })}));
  flat.a.RunPipeline(StageRaw);
  ASSERT_EQ(SetControl(flat.a, "SingleCycleCheck", "1"), "");
  const KineticsCellSettings& cell = flat.a.Page.Kinetics.Settings(1);
  ASSERT_EQ(cell.Steps.Rows.size(), 1u);
  EXPECT_LT(cell.Steps.Rows[0].Start, cell.Steps.Rows[0].End);
  EXPECT_EQ(cell.Steps.Rows[0].Concentration, "1");
  EXPECT_FALSE(cell.Steps.CheckConcentrations);
}

TEST(SingleCycleSteps, EditingAConcentrationEndsTheCheckRequestAndKeepsTheOtherTimesExact) {
  Session s;
  ASSERT_NO_FATAL_FAILURE(LoadRun(s));
  ASSERT_EQ(SetControl(s.a, "SingleCycleCheck", "1"), "");
  const std::vector<StepRow> before = StepsOf(s).Rows;
  ASSERT_EQ(before.size(), 5u);
  EXPECT_EQ(ControlValue(s.a, "StepGrid[C1]"), "0.0625");
  ASSERT_EQ(SetControl(s.a, "StepGrid[C1]", "10n"), "");
  EXPECT_FALSE(StepsOf(s).CheckConcentrations);
  const std::vector<StepRow>& after = StepsOf(s).Rows;
  ASSERT_EQ(after.size(), 5u);
  EXPECT_EQ(after[0].Concentration, "10n");
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].Start, before[i].Start) << i;  // not the rounded text shown
    EXPECT_EQ(after[i].End, before[i].End) << i;
  }
  ASSERT_EQ(SetControl(s.a, "StepGrid[A6]", "700"), "");
  ASSERT_EQ(SetControl(s.a, "StepGrid[B6]", "760.5"), "");
  ASSERT_EQ(StepsOf(s).Rows.size(), 6u);
  EXPECT_EQ(StepsOf(s).Rows[5].End, 760.5);
  EXPECT_NE(SetControl(s.a, "StepGrid[D1]", "1"), "");
  EXPECT_NE(SetControl(s.a, "StepGrid[A21]", "1"), "");
}

TEST(SingleCycleSteps, DetectKeepsTypedTextsAndTakesTheFileStepsWhenEveryCurveHasThem) {
  Session s;
  const SingleCycleTruth truth;
  ASSERT_NO_FATAL_FAILURE(LoadRun(s, truth));
  ASSERT_EQ(SetControl(s.a, "SingleCycleCheck", "1"), "");
  ASSERT_EQ(SetControl(s.a, "StepGrid[C2]", "20n"), "");
  ASSERT_EQ(SetControl(s.a, "DetectStepsButton", "1"), "");
  EXPECT_EQ(StepsOf(s).Rows[1].Concentration, "20n");
  EXPECT_EQ(StepsOf(s).Rows[4].Concentration, "1");

  // Only the reference has file steps: the flow cell's curve takes them from the data.
  CurveInfo& info = s.a.Store.Info();
  StepSchedule file;
  file.Count = 2;
  file.Steps[0] = {100, 150, 25e-9};
  file.Steps[1] = {300, 350, NAN};
  info.FileSteps[0] = file;
  ASSERT_EQ(SetControl(s.a, "DetectStepsButton", "1"), "");
  EXPECT_EQ(StepsOf(s).Rows.size(), 5u);
  // Every curve of the flow cell with file steps: those, on the aligned axis.
  info.FileSteps[1] = file;
  ASSERT_EQ(SetControl(s.a, "DetectStepsButton", "1"), "");
  const double shift = info.InjectionTime[1];
  const std::vector<StepRow>& rows = StepsOf(s).Rows;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Start, 100 - shift);
  EXPECT_EQ(rows[1].End, 350 - shift);
  EXPECT_DOUBLE_EQ(StepConcentration(rows[0].Concentration, 1), 25e-9);
  EXPECT_EQ(rows[1].Concentration, "20n");  // the file gives none: the row's text is kept
}

TEST(SingleCycleSteps, SeparateRowsBelongToTheChosenCurveAndReachTheReport) {
  Session s;
  ASSERT_NO_FATAL_FAILURE(LoadRun(s));
  ASSERT_EQ(SetControl(s.a, "KinkakdButton", "1"), "");
  ASSERT_EQ(SetControl(s.a, "SingleCycleCheck", "1"), "");
  const std::vector<StepRow> shared = StepsOf(s).Rows;
  ASSERT_EQ(SetControl(s.a, "StepsSeparateButton", "1"), "");
  ASSERT_EQ(SetControl(s.a, "StepsCurveList", "0"), "");
  EXPECT_TRUE(StepsOf(s).CurveRows.empty());  // only looked at: still the flow cell's
  ASSERT_EQ(SetControl(s.a, "StepGrid[A1]", "5"), "");
  EXPECT_FALSE(StepsOf(s).ForAll);
  ASSERT_EQ(StepsOf(s).CurveRows.count(1), 1u);
  EXPECT_EQ(StepsOf(s).CurveRows.at(1)[0].Start, 5);
  EXPECT_EQ(StepsOf(s).Rows[0].Start, shared[0].Start);
  ASSERT_EQ(SetControl(s.a, "JumpPerStepButton", "1"), "");
  EXPECT_TRUE(StepsOf(s).JumpPerStep);

  const std::string report = Report(s, "single-cycle");
  for (const char* key : {"\"singleCycle\": true", "\"steps\": [", "\"curveSteps\": [",
                          "\"jumpPerStep\": true", "\"text\": \"0.0625\""})
    EXPECT_NE(report.find(key), std::string::npos) << key;
  // The last step's fraction 1 of the injection's 160 nM.
  EXPECT_NE(report.find("\"concentration\": 1.6"), std::string::npos);
}

TEST(SingleCycleSteps, TheMethodFileKeepsTheStepsExactlyAndOnlyWhenSingleCycle) {
  Session s;
  ASSERT_NO_FATAL_FAILURE(LoadRun(s));
  EXPECT_EQ(MethodFileText(s.a, kSavedAt).find("Steps:"), std::string::npos);
  FlowCellSteps& steps = StepsOf(s);
  steps.SingleCycle = true;
  steps.ForAll = false;
  steps.JumpPerStep = true;
  steps.CheckConcentrations = true;
  steps.Rows = {{0.1 + 0.2, 60.123456789, "0.25"}, {NAN, 200, "2 uM"}, {300, 380, ""}};
  steps.CurveRows[1] = {{1.0 / 3, 2.0 / 3, "100%x"}};
  s.a.Save.SaveAssociatedData = true;
  ScratchFolder folder("delvorin_single_cycle_steps");
  const std::string path = folder.Path("steps.dlv");
  ASSERT_TRUE(SaveMethodFile(s.a, path));

  Session read;
  read.a.Load.LoadAssociatedData = true;
  ASSERT_TRUE(LoadChosenFile(read.a, path));
  const FlowCellSteps& back = read.a.Page.Kinetics.Settings(2).Steps;
  EXPECT_TRUE(back.SingleCycle);
  EXPECT_FALSE(back.ForAll);
  EXPECT_TRUE(back.JumpPerStep);
  EXPECT_TRUE(back.CheckConcentrations);
  ASSERT_EQ(back.Rows.size(), 3u);
  EXPECT_EQ(back.Rows[0].Start, 0.1 + 0.2);
  EXPECT_EQ(back.Rows[0].End, 60.123456789);
  EXPECT_TRUE(std::isnan(back.Rows[1].Start));
  EXPECT_EQ(back.Rows[1].Concentration, "2 uM");
  EXPECT_EQ(back.Rows[2].Concentration, "");
  ASSERT_EQ(back.CurveRows.count(1), 1u);
  EXPECT_EQ(back.CurveRows.at(1)[0].Start, 1.0 / 3);
  EXPECT_EQ(back.CurveRows.at(1)[0].Concentration, "100%x");
  EXPECT_FALSE(read.a.Page.Kinetics.Settings(1).Steps.SingleCycle);
  // Written again, the step lines are the same to the byte.
  EXPECT_EQ(StepLines(MethodFileText(read.a, kSavedAt)), StepLines(MethodFileText(s.a, kSavedAt)));
  EXPECT_EQ(StepLines(MethodFileText(s.a, kSavedAt)).size(), 2u);
}

}  // namespace
}  // namespace delvorin::testing
