#include "core/cell_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace delvorin {
namespace {

struct Change {
  int col, row;
  std::string oldText, newText;
  bool operator==(const Change&) const = default;
};

// A 4 x 5 table (3 body columns, 4 body rows) whose body cells read "<col><row>", with every
// event recorded.
class CellTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int c = 1; c < 4; ++c) {
      for (int r = 1; r < 5; ++r) t.SetText(c, r, std::to_string(c) + std::to_string(r));
    }
    t.OnCellChange = [this](CellTable&, int c, int r, const std::string& o, const std::string& n) {
      changes.push_back({c, r, o, n});
    };
    t.OnSelectionChange = [this](CellTable&, int, int) { ++selectionEvents; };
    t.OnWordChange = [this](CellTable&) { ++wordEvents; };
  }
  void Click(int c, int r, bool shift = false, bool ctrl = false) {
    t.PressCell(c, r, shift, ctrl);
    t.ReleaseDrag();
  }
  std::vector<CellPos> SelectedBody() const {
    std::vector<CellPos> out;
    for (int c = 1; c < t.ColCount(); ++c) {
      for (int r = 1; r < t.RowCount(); ++r) {
        if (t.Selected(c, r)) out.push_back({c, r});
      }
    }
    return out;
  }

  CellTable t{4, 5};
  std::vector<Change> changes;
  int selectionEvents = 0;
  int wordEvents = 0;
};

using Cells = std::vector<CellPos>;

TEST_F(CellTableTest, ClickCtrlAndShiftSelection) {
  Click(1, 1);
  Click(2, 2);
  EXPECT_EQ(SelectedBody(), (Cells{{2, 2}}));
  EXPECT_EQ(selectionEvents, 3);  // on, off, on

  Click(3, 4, false, true);  // Ctrl adds
  Click(1, 1, false, true);
  Click(2, 2, false, true);  // Ctrl removes
  EXPECT_EQ(SelectedBody(), (Cells{{1, 1}, {3, 4}}));

  // A drag from (1,1) to (2,3), then Shift+click on (3,2): the rectangle runs from the
  // press of the drag, and the cells outside it are deselected.
  Click(2, 1);
  t.PressCell(1, 1, false, false);
  t.DragToCell(2, 3);
  t.ReleaseDrag();
  EXPECT_EQ(SelectedBody().size(), 6u);
  Click(3, 2, true, false);
  EXPECT_EQ(SelectedBody(), (Cells{{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}}));
  EXPECT_EQ(t.AnchorCell(), (CellPos{1, 1}));

  Click(0, 0);  // the corner deselects everything
  EXPECT_FALSE(t.HasSelection());
  EXPECT_EQ(t.AnchorCell().col, -1);
}

TEST_F(CellTableTest, HeaderSelectionSkipsBlockedAndDragsToTheEnd) {
  t.SetBlocked(2, 3, true);
  Click(0, 3);
  EXPECT_EQ(SelectedBody(), (Cells{{1, 3}, {3, 3}}));
  EXPECT_TRUE(t.Selected(0, 3));
  EXPECT_EQ(t.FocusCell(), (CellPos{1, 3}));
  Click(0, 3, false, true);  // Ctrl on the header takes the row off again
  EXPECT_FALSE(t.HasSelection());

  // Dragging from a column header reaches the last row wherever the pointer goes.
  t.PressCell(2, 0, false, false);
  t.DragToCell(3, 1);
  t.ReleaseDrag();
  EXPECT_EQ(SelectedBody(), (Cells{{2, 1}, {2, 2}, {2, 4}, {3, 1}, {3, 2}, {3, 3}, {3, 4}}));
  // Blocked cells are never selected, by click or by a rectangle.
  Click(2, 3, false, true);
  EXPECT_FALSE(t.Selected(2, 3));
}

TEST_F(CellTableTest, TypingWritesEverySelectedWritableCell) {
  t.SetReadOnlyCol(2, true);
  t.PressCell(1, 1, false, false);
  t.DragToCell(2, 3);
  t.ReleaseDrag();
  ASSERT_TRUE(t.CanEditFocusCell());
  t.BeginEdit();
  EXPECT_EQ(t.EditStartText(), "11");
  t.TypeText("5");
  // Each cell reports its own old text, so undo puts back what it held.
  EXPECT_EQ(changes,
            (std::vector<Change>{{1, 1, "11", "5"}, {1, 2, "12", "5"}, {1, 3, "13", "5"}}));
  EXPECT_EQ(t.Text(2, 1), "21");
  EXPECT_TRUE(t.EditPending());
  EXPECT_EQ(wordEvents, 0);
  t.TypeText("5");  // the same text again changes nothing
  EXPECT_EQ(changes.size(), 3u);

  Click(3, 4, false, true);  // any change of the selection completes the group edit
  EXPECT_EQ(wordEvents, 1);
  EXPECT_FALSE(t.EditPending());
}

TEST_F(CellTableTest, RevertEditRestoresEachCell) {
  t.PressCell(1, 1, false, false);
  t.DragToCell(1, 2);
  t.ReleaseDrag();
  t.BeginEdit();
  t.TypeText("7");
  t.TypeText("70");
  t.RevertEdit();
  EXPECT_EQ(t.Text(1, 1), "11");
  EXPECT_EQ(t.Text(1, 2), "12");
  EXPECT_EQ(changes.back(), (Change{1, 2, "70", "12"}));
  t.EndEdit();
  EXPECT_EQ(wordEvents, 1);
}

TEST_F(CellTableTest, FillAndClearLeaveReadOnlyAndBlockedCells) {
  t.SetReadOnlyCol(2, true);
  t.PressCell(1, 2, false, false);
  t.DragToCell(3, 4);
  t.ReleaseDrag();
  t.SetBlocked(3, 3, true);  // blocked after being selected
  t.FillDown();
  EXPECT_EQ(t.Text(1, 3), "12");
  EXPECT_EQ(t.Text(3, 4), "12");
  EXPECT_EQ(t.Text(2, 3), "23");
  EXPECT_EQ(t.Text(3, 3), "33");
  EXPECT_EQ(changes.size(), 4u);  // (1,3) (1,4) (3,2) (3,4)
  EXPECT_EQ(wordEvents, 1);

  t.SetFitFixed(1, 2, true);
  t.SetValueSet(1, 3, true);
  t.ClearSelected();
  EXPECT_EQ(t.Text(1, 2), "");
  EXPECT_FALSE(t.FitFixed(1, 2));
  EXPECT_FALSE(t.ValueSet(1, 3));
  EXPECT_EQ(t.Text(2, 2), "22");
  EXPECT_EQ(t.Text(3, 3), "33");
  EXPECT_EQ(wordEvents, 2);
}

TEST_F(CellTableTest, CopyWritesBlockedAsDashesAndDropsMarkup) {
  t.SetText(1, 1, "K^D");
  t.SetText(1, 2, "\bbold|sx|p");
  t.SetBlocked(2, 2, true);
  Click(1, 1);
  Click(2, 3, true, false);
  EXPECT_EQ(t.CopySelected(false), "KD\t21\nboldx\t---\n13\t23\n");

  Click(0, 0);  // nothing selected: the whole table, headers included
  t.SetText(2, 0, "B");
  const std::string all = t.CopySelected(false);
  EXPECT_EQ(all.substr(0, all.find('\n') + 1), "\t\tB\t\n");
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 5);
}

TEST(CellTableCopy, WithoutSdDropsTheBracketUnlessALetterPrecedesIt) {
  const std::vector<std::tuple<std::string, std::string>> cases = {
      {"12.3(4)nM", "12.3nM"},    {"1.23(5)e-7", "1.23e-7"},
      {"12.35(2)", "12.35"},      {"Analyte (2)", "Analyte (2)"},
      {"2.5e-7(3)", "2.5e-7(3)"}, {"1.2(", "1.2("},
      {"3)(1", "3)(1"},
  };
  CellTable t(2, 2);
  t.SetText(0, 1, "(1)");
  for (const auto& [in, out] : cases) {
    t.SetText(1, 1, in);
    t.PressCell(1, 1, false, false);
    EXPECT_EQ(t.CopySelected(true), out + "\n") << in;
  }
  t.ClearSelection();
  EXPECT_EQ(t.CopySelected(true).substr(0, 8), "\t\n(1)\t3)");  // headers keep brackets
}

TEST_F(CellTableTest, PasteFromOneCellFillsABlockKeepingPositions) {
  t.SetReadOnlyCol(2, true);
  t.SetBlocked(3, 3, true);
  Click(1, 2);
  t.PasteSelected("a\tb\tc\r\nd\te\tf\r\n");
  EXPECT_EQ(t.Text(1, 2), "a");
  EXPECT_EQ(t.Text(2, 2), "22");  // read-only: skipped, position kept
  EXPECT_EQ(t.Text(3, 2), "c");
  EXPECT_EQ(t.Text(1, 3), "d");
  EXPECT_EQ(t.Text(3, 3), "33");  // blocked
  EXPECT_EQ(changes.size(), 3u);
  EXPECT_EQ(wordEvents, 1);
}

TEST_F(CellTableTest, PasteIsClippedAtTheEdgesAndKeepsAnUnterminatedLastField) {
  Click(3, 4);
  t.PasteSelected("x\ty\tz\nu\tv\n\n\n");
  EXPECT_EQ(t.Text(3, 4), "x");
  EXPECT_EQ(changes.size(), 1u);

  Click(2, 1);
  t.PasteSelected("p\x01q\tlast");  // control characters dropped; no line end at the end
  EXPECT_EQ(t.Text(2, 1), "pq");
  EXPECT_EQ(t.Text(3, 1), "last");

  Click(1, 3);
  t.PasteSelected("one\rtwo");  // a lone CR ends a line too
  EXPECT_EQ(t.Text(1, 3), "one");
  EXPECT_EQ(t.Text(1, 4), "two");

  std::string huge;
  for (int i = 0; i < 1000; ++i) huge += "9\t9\t9\t9\t9\n";
  Click(2, 2);
  t.PasteSelected(huge);
  EXPECT_EQ(t.Text(3, 4), "9");
  EXPECT_EQ(t.ColCount(), 4);
  EXPECT_EQ(t.RowCount(), 5);
}

TEST_F(CellTableTest, PasteOntoSeveralCellsWritesOnlyThoseAndMarksValueSet) {
  t.EnableSet = true;
  Click(1, 1);
  Click(2, 2, false, true);
  t.PasteSelected("a\tb\nc\td\n");
  EXPECT_EQ(t.Text(1, 1), "a");
  EXPECT_EQ(t.Text(2, 1), "21");
  EXPECT_EQ(t.Text(1, 2), "12");
  EXPECT_EQ(t.Text(2, 2), "d");
  EXPECT_TRUE(t.ValueSet(2, 2));
  EXPECT_FALSE(t.ValueSet(2, 1));
}

// A block copied from a spreadsheet and pasted with the corner cell clicked (nothing
// selected) lands from A1 whole.
TEST_F(CellTableTest, PasteWithNothingSelectedLandsFromA1) {
  Click(0, 0);
  t.PasteSelected("a\tb\nc\td\n");
  EXPECT_EQ(t.Text(1, 1), "a");
  EXPECT_EQ(t.Text(2, 1), "b");
  EXPECT_EQ(t.Text(1, 2), "c");
  EXPECT_EQ(t.Text(2, 2), "d");
  EXPECT_EQ(t.Text(3, 3), "33");
  EXPECT_EQ(changes.size(), 4u);
}

TEST_F(CellTableTest, CopyPasteRoundTrip) {
  t.SetText(2, 3, "1.5(2)e-7");
  t.SetText(1, 4, "");
  Click(0, 0);
  const std::string whole = t.CopySelected(false);
  CellTable other(4, 5);
  other.PasteSelected(whole);  // nothing selected: from the corner, headers skipped
  for (int c = 1; c < 4; ++c) {
    for (int r = 1; r < 5; ++r) EXPECT_EQ(other.Text(c, r), t.Text(c, r)) << c << "," << r;
  }
  // A column picked by its header copies and pastes its body cells only.
  Click(2, 0);
  const std::string column = t.CopySelected(false);
  EXPECT_EQ(column, "21\n22\n1.5(2)e-7\n24\n");
  Click(3, 0);
  t.PasteSelected(column);
  EXPECT_EQ(t.Text(3, 1), "21");
  EXPECT_EQ(t.Text(3, 3), "1.5(2)e-7");
}

// A column's unit is shown and copied after its title but is no part of the title, by which
// the program finds the column; a copy of the whole table pastes back into it in place.
TEST_F(CellTableTest, HeaderUnitsAreCopiedWithTheTitlesAndPasteBack) {
  t.SetText(1, 0, "k^a");
  t.SetHeaderUnit(1, "1/s");
  t.SetText(2, 0, "Name");
  t.SetHeaderUnit(3, "RU");
  EXPECT_EQ(t.Text(1, 0), "k^a");
  EXPECT_EQ(t.TitleWithUnit(1), "k^a (1/s)");
  EXPECT_EQ(t.TitleWithUnit(2), "Name");
  const std::string whole = t.CopySelected(false);
  EXPECT_EQ(whole.substr(0, whole.find('\n')), "\tka (1/s)\tName\t (RU)");
  t.SetText(2, 2, "changed");
  t.PasteSelected(whole);
  EXPECT_EQ(t.Text(2, 2), "22");
  EXPECT_EQ(t.Text(1, 0), "k^a");
  t.ClearAll();
  EXPECT_EQ(t.HeaderUnit(1), "");
  EXPECT_EQ(t.HeaderUnit(99), "");  // outside the table: none, and no harm
}

TEST(CellTableRadio, ButtonsBlockTheRowsWhoseButtonIsUp) {
  CellTable t(3, 4);
  t.SetRadioCol(0, true);
  int clicks = 0;
  t.OnSelectionChange = [&](CellTable&, int c, int) { clicks += c == 0; };
  t.PressCell(1, 1, false, false);
  t.PressCell(0, 2, false, false);
  EXPECT_FALSE(t.HasSelection());  // a radio click clears the selection
  EXPECT_TRUE(t.ButtonDown(0, 2));
  EXPECT_TRUE(t.Blocked(1, 1) && t.Blocked(2, 3));
  EXPECT_FALSE(t.Blocked(1, 2) || t.Blocked(0, 1));

  t.PressCell(0, 3, false, false);  // another up button: it goes down, the others up
  EXPECT_FALSE(t.ButtonDown(0, 2));
  EXPECT_TRUE(t.Blocked(1, 2));
  EXPECT_FALSE(t.Blocked(1, 3));
  t.PressCell(0, 1, false, true);  // Ctrl: a second row joins
  EXPECT_TRUE(t.ButtonDown(0, 3) && t.ButtonDown(0, 1));
  t.PressCell(0, 1, false, false);
  t.PressCell(0, 3, false, false);  // the last down button goes up: nothing blocked
  for (int r = 1; r < 4; ++r) EXPECT_FALSE(t.Blocked(1, r));
  EXPECT_EQ(clicks, 5);

  // A radio column inside the body keeps its own buttons clickable in blocked rows.
  CellTable body(3, 4);
  body.SetRadioCol(1, true);
  body.PressCell(1, 2, false, false);
  EXPECT_TRUE(body.Blocked(2, 3));
  EXPECT_FALSE(body.Blocked(1, 3));
  body.PressCell(1, 3, false, false);
  EXPECT_TRUE(body.ButtonDown(1, 3));
  EXPECT_FALSE(body.ButtonDown(1, 2));
}

TEST_F(CellTableTest, ArrowKeysWrapAndSkipCellsThatCannotBeSelected) {
  t.SetBlocked(2, 1, true);
  Click(1, 4);
  t.MoveCurrent(CellMove::Down, false);  // past the last row: next column, skipping (2,1)
  EXPECT_EQ(t.CurrentCell(), (CellPos{2, 2}));
  EXPECT_EQ(SelectedBody(), (Cells{{2, 2}}));
  t.MoveCurrent(CellMove::Up, true);  // (2,1) blocked: on to the last row of column 1
  EXPECT_EQ(SelectedBody(), (Cells{{1, 4}, {2, 2}}));
  Click(3, 4);
  t.MoveCurrent(CellMove::Right, false);  // nothing beyond: stays
  EXPECT_EQ(t.CurrentCell(), (CellPos{3, 4}));
  EXPECT_EQ(SelectedBody(), (Cells{{3, 4}}));
  t.MoveCurrent(CellMove::Left, false);
  t.MoveCurrent(CellMove::Left, false);
  t.MoveCurrent(CellMove::Left, false);
  EXPECT_EQ(t.FocusCell(), (CellPos{3, 3}));
}

TEST(CellTableState, ResizeKeepsCellsAndOutsideAccessIsHarmless) {
  CellTable t(3, 3);
  EXPECT_TRUE(t.HasChanged());
  EXPECT_FALSE(t.HasChanged());
  t.SetText(2, 2, "kept");
  t.SetFitFixed(1, 1, true);
  EXPECT_TRUE(t.HasChanged());
  t.SetSize(5, 6);
  EXPECT_EQ(t.Text(2, 2), "kept");
  EXPECT_TRUE(t.FitFixed(1, 1));
  t.SetSize(2, 2);
  EXPECT_EQ(t.Text(2, 2), "");
  t.SetText(-1, 7, "x");
  t.SetSelected(9, 9, true);
  t.PressCell(5, -3, true, true);
  t.DragToCell(100, 100);
  t.PasteSelected("\t\t\n\n");
  EXPECT_EQ(t.Flags(-1, 0), 0u);
  EXPECT_EQ(t.CopySelected(false), "\t\n\t\n");
  t.SetSize(0, -4);
  EXPECT_EQ(t.ColCount(), 1);
  EXPECT_EQ(t.RowCount(), 1);
}

}  // namespace
}  // namespace delvorin
