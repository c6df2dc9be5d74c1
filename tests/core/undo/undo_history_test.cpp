// The history's own matching rules, which the tests of the buttons do not reach.
#include "core/undo/undo_history.h"

#include <gtest/gtest.h>

namespace delvorin {
namespace {

TEST(UndoHistory, AStepMatchesOnlyTheSamePageStageAndCells) {
  UndoHistory h;
  h.RecordEditStep("StartKinBox", PageId::Kinetics, "5", "4", 11);
  // Same box and page as the step above, but stage 2 instead of 11, so the two do not merge.
  h.RecordEditStep("StartKinBox", PageId::Kinetics, "6", "5", 2);  // typed: another stage
  EXPECT_EQ(h.Steps(), 2);
  h.RecordEditStep("StartKinBox", PageId::Data, "7", "6", 2);  // another page
  EXPECT_EQ(h.Steps(), 3);

  h.RecordGridStep("SchemeGrid", PageId::Data, 2, 1, 2, 1, "10", "", 0);
  // Same cell as the step above, so it merges into it: the step keeps the first old text "" and
  // takes "100" as its new text, as item 3 shows.
  h.RecordGridStep("SchemeGrid", PageId::Data, 2, 1, 2, 1, "100", "10", 0);
  h.RecordGridStep("SchemeGrid", PageId::Data, 3, 1, 3, 1, "5", "", 0);
  ASSERT_EQ(h.Steps(), 5);
  EXPECT_EQ(h.Item(3).oldText, "");
  EXPECT_EQ(h.Item(3).newText, "100");
  EXPECT_EQ(h.Item(4).firstRow, 3);
  EXPECT_EQ(h.Item(4).lastCol, 1);

  h.RecordUpDownStep("AlignUpDown", PageId::Align, 1, 0, 4);
  // Counter steps on the same control merge too, so the one step spans from 0 to 2.
  h.RecordUpDownStep("AlignUpDown", PageId::Align, 2, 1, 4);
  ASSERT_EQ(h.Steps(), 6);
  EXPECT_EQ(h.Item(5).oldText, "0");
  EXPECT_EQ(h.Item(5).newText, "2");
}

TEST(UndoHistory, TypingAfterAClickStartsAStepOfItsOwnAndClearForgetsAll) {
  UndoHistory h;
  h.RecordEditStep("StartZeroBox", PageId::Zero, "1", "", 2);
  // The click closes the open edit step, so the next typing in the same box starts a step of its
  // own with old text "1".
  h.RecordCheckStep("ZeroCheck", PageId::Zero, true, 2);
  EXPECT_FALSE(h.Item(0).open);
  EXPECT_EQ(h.Item(1).oldText, "");
  h.RecordEditStep("StartZeroBox", PageId::Zero, "12", "1", 2);
  ASSERT_EQ(h.Steps(), 3);
  EXPECT_EQ(h.Item(2).oldText, "1");

  // Read before clearing so the check below can confirm that clearing changes the generation.
  const int generation = h.Generation();
  h.ClearUndo();
  EXPECT_EQ(h.Position(), 0);
  EXPECT_FALSE(h.CanUndo() || h.CanRedo());
  EXPECT_NE(h.Generation(), generation);
}

}  // namespace
}  // namespace delvorin
