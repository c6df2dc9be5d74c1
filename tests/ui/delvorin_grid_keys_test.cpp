// The keyboard paths of the table component, driven as a user's keys arrive: through the
// window, to whichever widget has the focus (the grid or its in-place editor). Each test runs
// with the grid's window active and with another window active: a window without a window
// manager (or with focus following the mouse) takes keys without being Qt's active window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "support/qt_test_app.h"
#include "ui/grid/delvorin_grid.h"

namespace delvorin {
namespace {

class GridKeysTest : public testing::QtAppTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    table.SetSize(3, 9);  // columns A and B, eight rows
    table.SetText(2, 1, "old");
    grid = std::make_unique<TDelvorinGrid>();
    grid->SetTable(&table);
    grid->resize(300, 260);
    grid->show();
    grid->setFocus();
    QApplication::setActiveWindow(grid.get());
    if (!GetParam()) {
      other = std::make_unique<QWidget>();
      other->show();
      QApplication::setActiveWindow(other.get());
    }
    table.OnWordChange = [this](CellTable&) { ++words; };
  }
  void TearDown() override {
    grid.reset();
    other.reset();
  }

  // Keys go to the window, which hands them to its focus widget, as the user's keys do.
  void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(grid->windowHandle(), key, mods);
  }
  void Type(const std::string& text) {
    for (const char c : text) QTest::keyClick(grid->windowHandle(), c);
  }
  void Click(int col, int row) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(col, row).center());
  }
  std::vector<std::string> Column(int col) const {
    std::vector<std::string> texts;
    for (int row = 1; row < table.RowCount(); ++row) texts.push_back(table.Text(col, row));
    return texts;
  }

  CellTable table;
  std::unique_ptr<TDelvorinGrid> grid;
  std::unique_ptr<QWidget> other;  // the active window when the grid's is not
  int words = 0;
};

// A dilution series typed down a column (Return, Down, next value) gives one value a cell:
// each move starts a fresh edit in the cell reached.
TEST_P(GridKeysTest, SeriesTypedWithReturnAndDownGivesOneValuePerCell) {
  const std::vector<std::string> series = {"27.71n", "55.43n", "110.9n", "221.7n",
                                           "443.4n", "886.8n", "1.774u", "3.547u"};
  Click(1, 1);
  for (const std::string& value : series) {
    Type(value);
    Press(Qt::Key_Return);
    Press(Qt::Key_Down);
  }
  EXPECT_EQ(Column(1), series);
  EXPECT_EQ(words, 8);  // one finished edit a cell
  EXPECT_FALSE(grid->IsEditing());
}

// Tab commits the edit and moves right, Shift+Tab left, each starting afresh; Up and Down
// from inside the editor commit and move too.
TEST_P(GridKeysTest, TabAndArrowsCommitAndStartAFreshEdit) {
  Click(1, 1);
  Type("31n");
  Press(Qt::Key_Tab);
  EXPECT_TRUE(table.Selected(2, 1));
  EXPECT_FALSE(table.Selected(1, 1));
  Type("32n");
  Press(Qt::Key_Down);  // straight from the editor
  Type("33n");
  Press(Qt::Key_Backtab, Qt::ShiftModifier);
  Type("34n");
  Press(Qt::Key_Up);
  Press(Qt::Key_Return);
  EXPECT_EQ(table.Text(1, 1), "31n");
  EXPECT_EQ(table.Text(2, 1), "32n");  // typing over replaced "old"
  EXPECT_EQ(table.Text(2, 2), "33n");
  EXPECT_EQ(table.Text(1, 2), "34n");
  EXPECT_TRUE(table.Selected(1, 1));
  EXPECT_EQ(grid->focusWidget(), grid.get());  // the keys go to the grid again
}

// Escape puts back what the cell held and leaves the editor; F2 edits the text in place,
// appending to it; typing over a cell replaces its text.
TEST_P(GridKeysTest, EscapeRevertsF2AppendsTypingReplaces) {
  Click(2, 1);
  Type("new");
  EXPECT_EQ(table.Text(2, 1), "new");
  Press(Qt::Key_Escape);
  EXPECT_EQ(table.Text(2, 1), "old");
  EXPECT_FALSE(grid->IsEditing());
  Type("9");  // a fresh edit after Escape: typing over
  Press(Qt::Key_Return);
  EXPECT_EQ(table.Text(2, 1), "9");
  Press(Qt::Key_F2);
  EXPECT_TRUE(grid->IsEditing());
  Type("0n");
  Press(Qt::Key_Return);
  EXPECT_EQ(table.Text(2, 1), "90n");
  Press(Qt::Key_Down);
  Press(Qt::Key_F2);
  Type("5");
  Press(Qt::Key_Return);
  EXPECT_EQ(table.Text(2, 2), "5");
  EXPECT_EQ(table.Text(2, 1), "90n");
}

INSTANTIATE_TEST_SUITE_P(WindowActive, GridKeysTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Active" : "Inactive";
                         });

}  // namespace
}  // namespace delvorin
