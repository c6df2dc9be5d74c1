// The history's own rules: merging, closing, truncating, clearing.
#include "core/undo/undo_history.h"

#include <gtest/gtest.h>

namespace delvorin {
namespace {

TEST(UndoHistory, ChangesOfOneControlMergeUntilAnotherControlOrARunCloseTheStep) {
  UndoHistory h;
  h.RecordEditStep("StartCropBox", PageId::Crop, "1", "", 2);
  h.RecordEditStep("StartCropBox", PageId::Crop, "12", "1", 2);
  h.RecordEditStep("StartCropBox", PageId::Crop, "125", "12", 2);
  ASSERT_EQ(h.Steps(), 1);
  EXPECT_EQ(h.Item(0).oldText, "");
  EXPECT_EQ(h.Item(0).newText, "125");

  h.RecordEditStep("StopCropBox", PageId::Crop, "9", "", 2);
  EXPECT_EQ(h.Steps(), 2);
  EXPECT_FALSE(h.Item(0).open);

  h.CloseUndoStep();  // a pipeline run
  h.RecordEditStep("StopCropBox", PageId::Crop, "90", "9", 2);
  EXPECT_EQ(h.Steps(), 3);
  EXPECT_EQ(h.Position(), 3);
}

TEST(UndoHistory, AStepMatchesOnlyTheSamePageStageAndCells) {
  UndoHistory h;
  h.RecordEditStep("StartKinBox", PageId::Kinetics, "5", "4", 11);
  h.RecordEditStep("StartKinBox", PageId::Kinetics, "6", "5", 2);  // typed: another stage
  EXPECT_EQ(h.Steps(), 2);
  h.RecordEditStep("StartKinBox", PageId::Data, "7", "6", 2);  // another page
  EXPECT_EQ(h.Steps(), 3);

  h.RecordGridStep("SchemeGrid", PageId::Data, 2, 1, 2, 1, "10", "", 0);
  h.RecordGridStep("SchemeGrid", PageId::Data, 2, 1, 2, 1, "100", "10", 0);
  h.RecordGridStep("SchemeGrid", PageId::Data, 3, 1, 3, 1, "5", "", 0);
  ASSERT_EQ(h.Steps(), 5);
  EXPECT_EQ(h.Item(3).oldText, "");
  EXPECT_EQ(h.Item(3).newText, "100");
  EXPECT_EQ(h.Item(4).firstRow, 3);
  EXPECT_EQ(h.Item(4).lastCol, 1);

  h.RecordUpDownStep("AlignUpDown", PageId::Align, 1, 0, 4);
  h.RecordUpDownStep("AlignUpDown", PageId::Align, 2, 1, 4);
  ASSERT_EQ(h.Steps(), 6);
  EXPECT_EQ(h.Item(5).oldText, "0");
  EXPECT_EQ(h.Item(5).newText, "2");
}

TEST(UndoHistory, CheckBoxClicksNeverMergeAndCloseTheStepBefore) {
  UndoHistory h;
  h.RecordEditStep("StartZeroBox", PageId::Zero, "1", "", 2);
  h.RecordCheckStep("ZeroCheck", PageId::Zero, true, 2);
  h.RecordCheckStep("ZeroCheck", PageId::Zero, false, 2);
  ASSERT_EQ(h.Steps(), 3);
  EXPECT_FALSE(h.Item(0).open);
  EXPECT_EQ(h.Item(1).newText, "1");
  EXPECT_EQ(h.Item(2).newText, "0");
  EXPECT_EQ(h.Item(2).oldText, "");
  // Typing after a click starts a step of its own although the click's step is open.
  h.RecordEditStep("StartZeroBox", PageId::Zero, "12", "1", 2);
  EXPECT_EQ(h.Steps(), 4);
}

TEST(UndoHistory, ANewChangeDropsTheRedoableStepsAndClearEmptiesAll) {
  UndoHistory h;
  h.RecordCheckStep("ZeroCheck", PageId::Zero, true, 2);
  h.RecordCheckStep("CropCheck", PageId::Crop, true, 3);
  h.RecordCheckStep("AlignCheck", PageId::Align, true, 4);
  h.Step(-1);
  h.Step(-1);
  EXPECT_TRUE(h.CanRedo());
  h.RecordEditStep("StopZeroBox", PageId::Zero, "3", "", 2);
  ASSERT_EQ(h.Steps(), 2);
  EXPECT_EQ(h.Item(0).control, "ZeroCheck");
  EXPECT_EQ(h.Item(1).control, "StopZeroBox");
  EXPECT_FALSE(h.CanRedo());
  EXPECT_TRUE(h.CanUndo());

  const int generation = h.Generation();
  h.ClearUndo();
  EXPECT_EQ(h.Steps(), 0);
  EXPECT_EQ(h.Position(), 0);
  EXPECT_FALSE(h.CanUndo());
  EXPECT_FALSE(h.CanRedo());
  EXPECT_NE(h.Generation(), generation);
  h.CloseUndoStep();  // nothing to close
  EXPECT_EQ(h.Steps(), 0);
}

}  // namespace
}  // namespace delvorin
