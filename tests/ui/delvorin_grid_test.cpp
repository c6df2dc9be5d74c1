/*
 * Drives TDelvorinGrid with mouse and key events sent straight to its viewport or in-place editor,
 * and checks the results in the bound CellTable, the clipboard and the pixels of a grab of the
 * viewport. The fixture gives a 4 by 4 table in which row 0 and column 0 are headers and each cell
 * (c, r) from 1 to 3 holds the two digits "cr". A changed text thus shows at once which cell was
 * written. The tests cover selection by click, Ctrl+click and header drag, typing into every
 * selected cell and the word-change callback, Delete inside and outside the editor, Ctrl+C and
 * Ctrl+V with and without an OnControlKey handler, and the colours of read-only, blocked and
 * disabled cells.
 */
#include "ui/grid/delvorin_grid.h"
#include "support/qt_test_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <memory>
#include <string>

namespace delvorin {
namespace {

class DelvorinGridTest : public testing::QtAppTest {
 protected:
  void SetUp() override {
    grid = std::make_unique<TDelvorinGrid>();
    table.SetSize(4, 4);
    for (int c = 1; c < 4; ++c) {
      // For example, cell (2, 3) holds "23".
      for (int r = 1; r < 4; ++r) table.SetText(c, r, std::to_string(c) + std::to_string(r));
    }
    grid->SetTable(&table);
    grid->resize(300, 200);
    grid->show();
    // The grid takes focus so that key events sent to it open the editor.
    grid->setFocus();
  }
  void TearDown() override { grid.reset(); }

  // Sends one mouse event at the centre of a cell; sendEvent delivers it before returning, so the
  // test can check state right after.
  void Mouse(QEvent::Type type, int col, int row, Qt::KeyboardModifiers mods = {}) {
    const QPointF at = grid->CellRect(col, row).center();
    // A release reports no buttons still held, while a press or move holds the left button.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton, held, mods);
    QCoreApplication::sendEvent(grid->viewport(), &event);
  }
  // A click is a press followed by a release on the same cell, both with the given modifiers.
  void Click(int col, int row, Qt::KeyboardModifiers mods = {}) {
    Mouse(QEvent::MouseButtonPress, col, row, mods);
    Mouse(QEvent::MouseButtonRelease, col, row, mods);
  }
  static void Key(QWidget* to, int key, const QString& text = {}, Qt::KeyboardModifiers mods = {}) {
    QKeyEvent event(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(to, &event);
  }
  // Reads 4 pixels in from the cell's top-left corner, which keeps clear of grid lines at the
  // cell's edge.
  QColor PixelAt(int col, int row) {
    const QRect cell = grid->CellRect(col, row);
    return grid->viewport()->grab().toImage().pixelColor(cell.left() + 4, cell.top() + 4);
  }

  CellTable table;
  std::unique_ptr<TDelvorinGrid> grid;
};

TEST_F(DelvorinGridTest, ClicksSelectAndTypingWritesEverySelectedCell) {
  int changes = 0, words = 0;
  table.OnCellChange = [&](CellTable&, int, int, const std::string&, const std::string&) {
    ++changes;
  };
  table.OnWordChange = [&](CellTable&) { ++words; };
  Click(2, 1);
  // Ctrl+click adds B3 to the selection made by clicking B1, without taking in B2 between them.
  Click(2, 3, Qt::ControlModifier);
  EXPECT_TRUE(table.Selected(2, 1) && table.Selected(2, 3));
  EXPECT_FALSE(table.Selected(2, 2));
  // Selected cells are filled pure blue; unselected ones keep the palette's Base colour.
  EXPECT_EQ(PixelAt(2, 1), QColor(0, 0, 255));  // selected fill
  EXPECT_EQ(PixelAt(2, 2), grid->palette().color(QPalette::Base));

  Key(grid.get(), Qt::Key_7, "7");  // a printable key opens the editor over the cell
  auto* editor = grid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(grid->IsEditing());
  // over the focus cell, the one clicked last
  EXPECT_TRUE(grid->CellRect(2, 3).contains(editor->geometry()));
  // Each key goes to every selected cell: 7 then 5 gives "75" in B1 and B3, while B2 stays
  // untouched.
  Key(editor, Qt::Key_5, "5");
  EXPECT_EQ(table.Text(2, 1), "75");
  EXPECT_EQ(table.Text(2, 3), "75");
  EXPECT_EQ(table.Text(2, 2), "22");
  EXPECT_EQ(changes, 4);  // two cells, two keys
  Key(editor, Qt::Key_Return);
  EXPECT_FALSE(grid->IsEditing());
  // The two cells and two keys end as one finished edit, so OnWordChange fires once on Return.
  EXPECT_EQ(words, 1);

  // Dragging from a column header takes the whole column.
  Mouse(QEvent::MouseButtonPress, 3, 0);
  // Press on the header of column C, then drag into row 1: the whole column is taken and the
  // earlier B selection is dropped.
  Mouse(QEvent::MouseMove, 3, 1);
  Mouse(QEvent::MouseButtonRelease, 3, 1);
  EXPECT_TRUE(table.Selected(3, 1) && table.Selected(3, 3));
  EXPECT_FALSE(table.Selected(2, 1));
}

// Delete in the editor restores what the edited cells held when the edit began.
TEST_F(DelvorinGridTest, DeleteWhileEditingRestoresTheStartText) {
  Click(2, 2);
  // B2 and C2 are selected; C2, clicked last, is the focus cell the editor covers.
  Click(3, 2, Qt::ControlModifier);
  Key(grid.get(), Qt::Key_4, "4");
  auto* editor = grid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  Key(editor, Qt::Key_2, "2");
  EXPECT_EQ(table.Text(3, 2), "42");
  EXPECT_EQ(table.Text(2, 2), "42");
  editor->setCursorPosition(0);
  // With the cursor at the start of "42", Delete does not remove a character: it puts back "22"
  // and "32", the texts the cells held when the edit began.
  Key(editor, Qt::Key_Delete);
  EXPECT_EQ(table.Text(3, 2), "32");
  EXPECT_EQ(table.Text(2, 2), "22");
  // The editor shows the start text of C2, the focus cell, and editing goes on.
  EXPECT_EQ(editor->text(), QString("32"));
  EXPECT_TRUE(grid->IsEditing());
  // Outside the editor, Delete clears the selected cells.
  Key(editor, Qt::Key_Return);
  // After Return has closed the editor, Delete empties both selected cells.
  Key(grid.get(), Qt::Key_Delete);
  EXPECT_EQ(table.Text(3, 2), "");
  EXPECT_EQ(table.Text(2, 2), "");
}

TEST_F(DelvorinGridTest, CtrlKeysUseTheClipboardUnlessTheOwnerTakesThem) {
  Mouse(QEvent::MouseButtonPress, 1, 1);
  Mouse(QEvent::MouseMove, 2, 2);
  // Dragging from A1 to B2 selects a 2 by 2 block.
  Mouse(QEvent::MouseButtonRelease, 2, 2);
  Key(grid.get(), Qt::Key_C, {}, Qt::ControlModifier);
  // The copy is one line per row, each ending in a newline, with cells split by tabs: row 1 gives
  // "11\t21", row 2 gives "12\t22".
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("11\t21\n12\t22\n"));

  Click(3, 3);
  Key(grid.get(), Qt::Key_V, {}, Qt::ControlModifier);
  // The 2 by 2 block pasted at C3 has room only for its top-left value, because the table ends at
  // column 3 and row 3.
  EXPECT_EQ(table.Text(3, 3), "11");  // clipped at the table's edge

  int seen = 0;
  // Once a handler is set, Ctrl keys reach it with the key passed by reference, and the grid does
  // not copy.
  grid->OnControlKey = [&](TDelvorinGrid& sender, int& key, Qt::KeyboardModifiers) {
    EXPECT_EQ(&sender, grid.get());
    seen = key;
  };
  // A known text shows whether the Ctrl+C below reached the clipboard.
  QGuiApplication::clipboard()->setText("untouched");
  Key(grid.get(), Qt::Key_C, {}, Qt::ControlModifier);
  EXPECT_EQ(seen, Qt::Key_C);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("untouched"));
}

TEST_F(DelvorinGridTest, ReadOnlyColumnsAreShadedAndNotEditable) {
  table.SetReadOnlyCol(1, true);
  // A read-only column is shaded the light yellow 0xfffff0.
  EXPECT_EQ(PixelAt(1, 2), QColor(0xff, 0xff, 0xf0));
  Click(1, 2);
  Key(grid.get(), Qt::Key_9, "9");
  EXPECT_FALSE(grid->IsEditing());
  // The key on the read-only cell opens no editor and leaves "12".
  EXPECT_EQ(table.Text(1, 2), "12");
}

TEST_F(DelvorinGridTest, CellsTheUserCannotEditTakeTheHeaderStyle) {
  // Cells the user cannot edit are painted in the palette's Button colour, the same face as the
  // headers.
  const QColor face = grid->palette().color(QPalette::Button);
  // Row 1 gets a blocked cell (A1), a hidden cell (B1) and a cell in a radio column (C1); column B
  // is also a tick column.
  table.SetBlocked(1, 1, true);
  table.SetHidden(2, 1, true);
  table.SetRadioCol(3, true);
  table.SetTickCol(2, true);
  table.SetText(1, 2, "K^D");
  table.SetText(2, 2, "\bk|son|p2");
  table.SetText(3, 2, "!grey");
  // Row 2 gets special texts and auto width is on, so the colours checked below are also checked
  // with the columns sized by their content.
  grid->SetAutoWidth(true);
  EXPECT_EQ(PixelAt(1, 1), face);
  EXPECT_EQ(PixelAt(2, 1), face);
  EXPECT_EQ(PixelAt(3, 1), face);
  // A3 has none of these flags and keeps the Base colour.
  EXPECT_EQ(PixelAt(1, 3), grid->palette().color(QPalette::Base));
  grid->setEnabled(false);
  // A disabled grid paints even ordinary cells in the Button face.
  EXPECT_EQ(PixelAt(1, 3), face);
}

}  // namespace
}  // namespace delvorin
