// Undo and redo on a loaded analysis: what the handlers record, what the buttons put back,
// the page they show and the stage the pipeline is recomputed from.
#include "core/undo/undo_buttons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>

#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/pipeline_steps.h"
#include "core/scheme.h"
#include "core/settings_script.h"
#include "core/stages/align.h"
#include "core/stages/zero_crop.h"
#include "core/undo/control_undo.h"
#include "support/recording_host.h"
#include "support/synthetic_run.h"

namespace delvorin::testing {
namespace {

class UndoHost : public RecordingHost {
 public:
  void ShowPage(int page) override { shownPages.push_back(page); }
  void FocusToolBar() override { ++toolBarFocus; }
  std::vector<int> shownPages;
  int toolBarFocus = 0;
};

// The colour step with a count of its runs: a run from stage 0 passes here, a later start
// does not.
class CountingColourStep final : public PipelineStep {
 public:
  explicit CountingColourStep(int& runs) : runs_(runs) {}
  void Run(Analysis& a) override {
    ++runs_;
    inner_.Run(a);
  }
  std::string_view FailureMessage() const override { return inner_.FailureMessage(); }

 private:
  int& runs_;
  ColourStep inner_;
};

class Undo : public ::testing::Test {
 protected:
  void SetUp() override {
    a.SetStep(StageRaw, std::make_unique<CountingColourStep>(colourRuns));
    ASSERT_TRUE(LoadCurves(a, {SampledCurve(1, 1, 0.0, 1.0, 41, [](double t) { return t; }),
                               SampledCurve(1, 2, 0.0, 1.0, 41, [](double t) { return 2 * t; }),
                               SampledCurve(1, 3, 0.0, 1.0, 41, [](double t) { return 3 * t; })}));
    LayoutScheme(a);
    a.RunPipeline(StageRaw);
    a.ActivePage = PageId::Crop;
    Mark();
  }
  // Forgets the runs so far.
  void Mark() {
    pointerMark = host.pointers.size();
    colourMark = colourRuns;
    refreshMark = host.refreshCalls;
  }
  // The stage the first run since Mark() started from; -1 without a run.
  int RunStart() const {
    if (colourRuns > colourMark) return StageRaw;
    for (size_t i = pointerMark; i < host.pointers.size(); ++i)
      if (host.pointers[i] > 0) return host.pointers[i];
    return -1;
  }
  // The user types text into a box one character at a time, as the window passes it on.
  void Type(const char* box, const std::string& text) {
    std::string now = ControlValue(a, box);
    for (char ch : text) {
      now += ch;
      ASSERT_EQ(SetControl(a, box, now), "");
    }
  }

  // Three steps typed into the crop start, the chain run after the first two.
  void ThreeCropSteps() {
    for (const char* text : {"1", "2"}) {
      Type("StartCropBox", text);
      a.RunPipeline(StageRaw);
    }
    Type("StartCropBox", "3");
  }

  UndoHost host;
  Analysis a{host};
  int colourRuns = 0;
  int colourMark = 0;
  size_t pointerMark = 0;
  int refreshMark = 0;
};

TEST_F(Undo, TypingANumberIsOneStepThatUndoEmptiesAndRecomputesFromTheZeroStage) {
  Type("StartCropBox", "125");
  ASSERT_EQ(a.Undo.Steps(), 1);
  const TUndoItem& step = a.Undo.Item(0);
  EXPECT_EQ(step.control, "StartCropBox");
  EXPECT_EQ(step.page, PageId::Crop);
  EXPECT_EQ(step.oldText, "");
  EXPECT_EQ(step.newText, "125");
  EXPECT_EQ(step.stage, StageZero);

  Mark();
  UndoButtonClick(a);
  EXPECT_EQ(a.Page.Crop.StartCropBox.Text, "");
  EXPECT_EQ(RunStart(), StageZero);
  EXPECT_GT(host.refreshCalls, refreshMark);
  EXPECT_EQ(host.toolBarFocus, 1);
  EXPECT_EQ(a.Undo.Position(), 0);
  EXPECT_EQ(a.Undo.Steps(), 1);  // putting the text back recorded nothing

  RedoButtonClick(a);
  EXPECT_EQ(a.Page.Crop.StartCropBox.Text, "125");
  EXPECT_EQ(a.Undo.Position(), 1);
  EXPECT_EQ(a.Undo.Steps(), 1);
}

TEST_F(Undo, TwoBoxesAreTwoStepsAndARunStartsAThird) {
  Type("StartCropBox", "5");
  Type("StopCropBox", "30");
  EXPECT_EQ(a.Undo.Steps(), 2);
  a.RunPipeline(StageCrop);
  Type("StartCropBox", "0");
  ASSERT_EQ(a.Undo.Steps(), 3);
  EXPECT_EQ(a.Undo.Item(2).oldText, "5");
  EXPECT_EQ(a.Undo.Item(2).newText, "50");
}

TEST_F(Undo, DraggingALineTwiceIsOneStepOfTheStage) {
  a.Page.Crop.StartCropBox.Text = "2";
  a.Page.Crop.StopCropBox.Text = "30";
  a.Page.Crop.CropCheck.Checked = true;
  CropCheckClick(a);
  const int checkSteps = a.Undo.Steps();
  CropLineDragged(a, true, 4.0);
  CropLineDragged(a, true, 6.5);
  ASSERT_EQ(a.Undo.Steps(), checkSteps + 1);
  const TUndoItem& drag = a.Undo.Item(checkSteps);
  EXPECT_EQ(drag.oldText, "2");
  EXPECT_EQ(drag.newText, a.Page.Crop.StartCropBox.Text);
  EXPECT_EQ(drag.stage, StageCrop);

  Mark();
  UndoButtonClick(a);
  EXPECT_EQ(a.Page.Crop.StartCropBox.Text, "2");
  EXPECT_EQ(RunStart(), StageCrop);
  ASSERT_TRUE(a.Store.Slot(StageCrop).Allocated());
  EXPECT_DOUBLE_EQ(a.Store.Slot(StageCrop).X(0)[0], 2.0);
}

TEST_F(Undo, EachClickOfASwitchIsAStepAndUndoSwitchesTheStageBack) {
  a.ActivePage = PageId::Zero;
  ASSERT_EQ(SetControl(a, "ZeroCheck", "1"), "");
  ASSERT_EQ(SetControl(a, "ZeroCheck", "0"), "");
  ASSERT_EQ(SetControl(a, "ZeroCheck", "1"), "");
  ASSERT_EQ(a.Undo.Steps(), 3);
  EXPECT_TRUE(a.Store.Slot(StageZero).Allocated());

  Mark();
  UndoButtonClick(a);
  EXPECT_FALSE(a.Switch.Zero);
  EXPECT_FALSE(a.Page.Zero.ZeroCheck.Checked);
  EXPECT_FALSE(a.Store.Slot(StageZero).Allocated());
  EXPECT_EQ(RunStart(), StageZero);
  EXPECT_EQ(a.Undo.Steps(), 3);

  RedoButtonClick(a);
  EXPECT_TRUE(a.Switch.Zero);
  EXPECT_TRUE(a.Store.Slot(StageZero).Allocated());
  EXPECT_EQ(a.Undo.Position(), 3);
}

// The switch's handler leaves its run of the chain to the button, which runs it once from
// the switch's stage (the handler's run and the button's were two before).
TEST_F(Undo, UndoAndRedoOfASwitchRunTheChainOnce) {
  struct Case {
    const char* control;
    PageId page;
    int stage;
  };
  a.Page.Crop.StartCropBox.Text = "2";
  a.Page.Crop.StopCropBox.Text = "30";
  for (const Case c :
       {Case{"ZeroCheck", PageId::Zero, StageZero}, Case{"CropCheck", PageId::Crop, StageCrop}}) {
    SCOPED_TRACE(c.control);
    a.ActivePage = c.page;
    ASSERT_EQ(SetControl(a, c.control, "1"), "");
    ASSERT_TRUE(a.Store.Slot(c.stage).Allocated());
    for (const bool undo : {true, false}) {
      Mark();
      if (undo)
        UndoButtonClick(a);
      else
        RedoButtonClick(a);
      EXPECT_EQ(ControlValue(a, c.control), undo ? "0" : "1");
      EXPECT_EQ(RunStart(), c.stage);
      const auto from = host.pointers.begin() + static_cast<std::ptrdiff_t>(pointerMark);
      EXPECT_EQ(std::count(from, host.pointers.end(), c.stage), 1);
      EXPECT_EQ(host.refreshCalls, refreshMark + 1);
      EXPECT_EQ(a.Store.Slot(c.stage).Allocated(), !undo);
    }
  }
  EXPECT_FALSE(a.ReplayRunsLeft);
}

TEST_F(Undo, ANewChangeAfterUndosDropsTheUndoneSteps) {
  const size_t kept = StepsWithKeptSwitches();
  ThreeCropSteps();
  ASSERT_EQ(a.Undo.Steps(), 3);
  UndoButtonClick(a);
  UndoButtonClick(a);
  EXPECT_EQ(a.Page.Crop.StartCropBox.Text, "1");
  EXPECT_EQ(a.Undo.Position(), 1);
  Type("StopCropBox", "9");
  EXPECT_EQ(a.Undo.Steps(), 2);
  EXPECT_FALSE(a.Undo.CanRedo());
  // The dropped steps keep nothing beside the history either.
  EXPECT_LE(StepsWithKeptSwitches(), kept + 2);
  RedoButtonClick(a);  // nothing left to redo
  EXPECT_EQ(a.Page.Crop.StartCropBox.Text, "1");
  EXPECT_EQ(a.Page.Crop.StopCropBox.Text, "9");
}

TEST_F(Undo, AnEmptiedHistoryKeepsNothingOfItsStepsOnceItRecordsAgain) {
  ThreeCropSteps();
  ASSERT_EQ(a.Undo.Steps(), 3);
  const size_t kept = StepsWithKeptSwitches();
  a.Undo.ClearUndo();
  Type("StopCropBox", "9");
  ASSERT_EQ(a.Undo.Steps(), 1);
  // The three steps that went take their switches along; the new one keeps its own.
  EXPECT_EQ(StepsWithKeptSwitches(), kept - 2);
}

TEST_F(Undo, UndoOnAnotherPageOnlyShowsThatPageAndRedoShowsAndRedoesAtOnce) {
  Type("StartCropBox", "7");
  a.ActivePage = PageId::Zero;
  Mark();
  UndoButtonClick(a);
  EXPECT_EQ(a.ActivePage, PageId::Crop);
  ASSERT_EQ(host.shownPages.size(), 1u);
  EXPECT_EQ(host.shownPages[0], static_cast<int>(PageId::Crop));
  EXPECT_EQ(a.Page.Crop.StartCropBox.Text, "7");
  EXPECT_EQ(a.Undo.Position(), 1);

  UndoButtonClick(a);
  EXPECT_EQ(a.Page.Crop.StartCropBox.Text, "");
  EXPECT_EQ(a.Undo.Position(), 0);

  a.ActivePage = PageId::Data;
  RedoButtonClick(a);
  EXPECT_EQ(a.ActivePage, PageId::Crop);
  EXPECT_EQ(a.Page.Crop.StartCropBox.Text, "7");
  EXPECT_EQ(a.Undo.Position(), 1);
}

TEST_F(Undo, AnEmptyHistoryDoesNothing) {
  UndoButtonClick(a);
  RedoButtonClick(a);
  EXPECT_EQ(RunStart(), -1);
  EXPECT_EQ(host.refreshCalls, refreshMark);
  EXPECT_EQ(host.toolBarFocus, 0);
  EXPECT_EQ(a.ActivePage, PageId::Crop);
}

TEST_F(Undo, ATableCellIsPutBackAndRecomputedFromTheTablesStage) {
  a.ActivePage = PageId::Data;
  const CellPos cell = InjectionCell(2, a.Page.Data.Rows());
  const std::string name = "SchemeGrid[" + CellName(cell) + "]";
  const std::string before = ControlValue(a, name);
  ASSERT_EQ(SetControl(a, name, "5u"), "");
  ASSERT_EQ(a.Undo.Steps(), 1);
  const TUndoItem& step = a.Undo.Item(0);
  EXPECT_EQ(step.control, "SchemeGrid");
  EXPECT_EQ(step.firstCol, cell.col);
  EXPECT_EQ(step.firstRow, cell.row);
  EXPECT_EQ(step.stage, a.Page.Data.SchemeGrid.Tag);

  Mark();
  UndoButtonClick(a);
  EXPECT_EQ(ControlValue(a, name), before);
  EXPECT_EQ(RunStart(), StageRaw);
  RedoButtonClick(a);
  EXPECT_EQ(ControlValue(a, name), "5u");
  EXPECT_EQ(a.Undo.Steps(), 1);
}

TEST_F(Undo, TheAlignmentCounterGoesBackToItsOldPosition) {
  a.ActivePage = PageId::Align;
  ASSERT_EQ(SetControl(a, "AlignCheck", "1"), "");
  ASSERT_EQ(SetControl(a, "AlignUpDown", "2"), "");
  ASSERT_EQ(a.Undo.Steps(), 2);
  EXPECT_EQ(a.Undo.Item(1).oldText, "0");
  EXPECT_EQ(a.Undo.Item(1).newText, "2");
  Mark();
  UndoButtonClick(a);
  EXPECT_EQ(a.Page.Align.AlignUpDown.Position, 0);
  EXPECT_EQ(a.Page.Align.AlignLabel.Text, "1");
  EXPECT_EQ(RunStart(), StageAlign);
}

TEST_F(Undo, TypingAnInjectionTimeIsOneStepOfTheAlignStage) {
  a.ActivePage = PageId::Align;
  ASSERT_EQ(SetControl(a, "AlignCheck", "1"), "");
  const int r = a.Store.Slot(StageAlign).RawCurve[0];
  const double stored = a.Store.Info().InjectionTime[static_cast<size_t>(r)];
  const std::string before = a.Page.Align.InjTimeBox.Text;
  Type("InjTimeBox", "9");
  Type("InjTimeBox", "5");
  ASSERT_EQ(a.Undo.Steps(), 2);  // the switch and the box
  const TUndoItem& step = a.Undo.Item(1);
  EXPECT_EQ(step.control, "InjTimeBox");
  EXPECT_EQ(step.stage, StageAlign);
  EXPECT_EQ(step.newText, before + "95");
  EXPECT_NE(a.Store.Info().InjectionTime[static_cast<size_t>(r)], stored);

  Mark();
  UndoButtonClick(a);
  EXPECT_DOUBLE_EQ(a.Store.Info().InjectionTime[static_cast<size_t>(r)], stored);
  EXPECT_EQ(RunStart(), StageAlign);
  EXPECT_EQ(a.Undo.Steps(), 2);
}

TEST_F(Undo, ScriptsAndHeldControlsRecordNothingUnlessTheScriptRecords) {
  std::string error;
  ASSERT_TRUE(ApplySettings(
      a, {{"StartCropBox", "3", ""}, {"StopCropBox", "30", ""}, {"CropCheck", "1", ""}}, error))
      << error;
  EXPECT_EQ(a.Undo.Steps(), 0);
  a.UpdatingControls = true;
  SetControl(a, "StopCropBox", "20");
  CropLineDragged(a, true, 5.0);
  a.UpdatingControls = false;
  EXPECT_EQ(a.Undo.Steps(), 0);

  {
    const UndoHistory::ScriptScope recording(a.Undo);
    ASSERT_TRUE(ApplySettings(a, {{"StopCropBox", "25", ""}, {"ZeroCheck", "1", ""}}, error));
  }
  ASSERT_EQ(a.Undo.Steps(), 2);
  EXPECT_EQ(a.Undo.Item(0).control, "StopCropBox");
  EXPECT_EQ(a.Undo.Item(1).control, "ZeroCheck");
}

TEST_F(Undo, AStageThatSwitchesItselfOffRecordsNothing) {
  // A window of one point is too small: the crop stage fails and unchecks its own box.
  Type("StartCropBox", "3");
  Type("StopCropBox", "3");
  ASSERT_EQ(SetControl(a, "CropCheck", "1"), "");
  EXPECT_FALSE(a.Switch.Crop);
  ASSERT_EQ(a.Undo.Steps(), 3);  // the two boxes and the user's click only
  EXPECT_EQ(a.Undo.Item(2).newText, "1");
  UndoButtonClick(a);  // takes back the click
  EXPECT_EQ(a.Page.Crop.StopCropBox.Text, "3");
  UndoButtonClick(a);
  EXPECT_EQ(a.Page.Crop.StopCropBox.Text, "");
}

TEST_F(Undo, ResetAndFreedDataEmptyTheHistory) {
  Type("StartCropBox", "1");
  a.Store.FreeStagesFrom(StageZero);
  EXPECT_EQ(a.Undo.Steps(), 1);  // only freeing everything forgets the steps
  a.Store.FreeStagesFrom(StageRaw);
  EXPECT_EQ(a.Undo.Steps(), 0);

  ASSERT_TRUE(LoadCurves(a, {SampledCurve(1, 1, 0.0, 1.0, 11, [](double t) { return t; })}));
  a.RunPipeline(StageRaw);
  Type("StopCropBox", "4");
  EXPECT_EQ(a.Undo.Steps(), 1);
  a.Reset();
  EXPECT_EQ(a.Undo.Steps(), 0);
  EXPECT_EQ(a.Undo.Position(), 0);
}

// Controls whose handlers record nothing themselves (the "Multiply by" switch, the ligand
// table) are steps too; a control whose handler records is recorded once.
TEST_F(Undo, EveryControlIsAStepRecordedOnce) {
  a.ActivePage = PageId::Compound;
  const std::string ligand = ControlValue(a, "LigandGrid[A1]");
  ASSERT_EQ(SetControl(a, "ScaleCheck", "1"), "");
  ASSERT_EQ(SetControl(a, "LigandGrid[A1]", "Surface"), "");
  EXPECT_EQ(a.Undo.Steps(), 2);
  // A typed cell of the analyte table is a step of the scaling stage.
  ASSERT_EQ(SetControl(a, "CompoundGrid[A1]", "Aspirin"), "");
  ASSERT_EQ(a.Undo.Steps(), 3);
  EXPECT_EQ(a.Undo.Item(2).stage, StageScale);
  UndoButtonClick(a);
  EXPECT_EQ(ControlValue(a, "CompoundGrid[A1]"), "Analyte 1");
  UndoButtonClick(a);
  EXPECT_EQ(ControlValue(a, "LigandGrid[A1]"), ligand);
  UndoButtonClick(a);
  EXPECT_EQ(ControlValue(a, "ScaleCheck"), "0");
  RedoButtonClick(a);
  EXPECT_EQ(ControlValue(a, "ScaleCheck"), "1");
}

}  // namespace
}  // namespace delvorin::testing
