// The Data page and the load dialog in the window, on Qt's offscreen platform.
#include "ui/data_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolTip>

#include "core/scheme.h"
#include "support/qt_test_app.h"
#include "support/scratch_folder.h"
#include "ui/grid/delvorin_grid.h"
#include "ui/load_dialog.h"
#include "ui/main_form.h"
#include "ui/progress_window.h"

namespace delvorin {
namespace {

// Fixture giving each test a text file of twelve curves, written afresh into a scratch folder
// before the test runs.
class DataPageTest : public testing::QtAppTest {
 protected:
  // The file has one header line of 24 tab-separated titles, an X and a Y column for each cycle,
  // then four data lines; every line ends in CR LF.
  void SetUp() override {
    std::string text;
    for (int cycle = 1; cycle <= 12; ++cycle) {
      const std::string title = "081208a Fc=2 - " + std::to_string(cycle);
      // Cycle 1 adds "081208a Fc=2 - 1_X", a tab and "081208a Fc=2 - 1_Y"; cycles 2 to 12 put a
      // tab before their pair, so no line starts with a tab.
      text += (cycle > 1 ? "\t" : "") + title + "_X\t" + title + "_Y";
    }
    text += "\r\n";
    for (int j = 0; j < 4; ++j) {
      for (int cycle = 1; cycle <= 12; ++cycle)
        text += (cycle > 1 ? "\t" : "") + std::to_string(j) + "\t" + std::to_string(cycle);
      text += "\r\n";
    }
    path_ = folder_.Write("run.txt", text);
  }

  testing::ScratchFolder folder_{"delvorin_data_page"};
  std::string path_;
};

TEST_F(DataPageTest, ALoadShowsTheInjectionTableAndTheFileInTheCaption) {
  TMainForm form;
  form.host().recordMessages = true;
  DataPageView* page = form.DataPage();
  // Before any load the injection table stays hidden in the page.
  EXPECT_FALSE(page->SchemeGrid()->isVisibleTo(page));
  ASSERT_TRUE(form.LoadChosen(path_));
  EXPECT_TRUE(form.host().shownMessages.empty());
  EXPECT_EQ(form.windowTitle(), "Delvorin - run");
  EXPECT_TRUE(page->SchemeGrid()->isVisibleTo(page));
  // Ten injections fill column A, the last two go to column B, and column 0 holds the row headers:
  // three columns in all.
  EXPECT_EQ(page->SchemeGrid()->Table().ColCount(), 3);  // 12 injections, 10 rows
  // B3 is past injection 12 (B2), so the cell is blocked.
  EXPECT_TRUE(page->SchemeGrid()->Table().Blocked(2, 3));
  EXPECT_FALSE(form.host().Progress()->isVisible());
}

TEST_F(DataPageTest, RowsAndBoxesActOnTheScheme) {
  TMainForm form;
  form.host().recordMessages = true;
  ASSERT_TRUE(form.LoadChosen(path_));
  Analysis& a = form.analysis();
  DataPageView* page = form.DataPage();
  page->SchemeGrid()->Table().UserWrite(2, 1, "3");  // B1: injection 11
  // Four rows per column need three columns for 12 injections, plus the header column, which gives
  // the count of 4 checked below.
  page->RowCountBox()->setValue(4);
  EXPECT_EQ(a.Page.Data.RowUpDown.Position, 4);
  EXPECT_EQ(page->SchemeGrid()->Table().ColCount(), 4);
  // The "3" written for injection 11 moves with it to its cell in the new layout.
  const CellPos cell = InjectionCell(11, 4);
  EXPECT_EQ(page->SchemeGrid()->Table().Text(cell.col, cell.row), "3");

  // Cleared so that the key clicks below are the only thing that can set it again.
  a.SchemeEdited = false;
  QTest::keyClicks(page->StockConcBox(), "9u");
  QTest::keyClicks(page->DilutionBox(), "3");
  EXPECT_EQ(a.Page.Data.StockConcBox.Text, "9u");
  EXPECT_TRUE(a.SchemeEdited);
  // Curve index 10 is injection 11, whose cell holds the "3" typed above; its concentration
  // follows from that cell and the two boxes.
  EXPECT_DOUBLE_EQ(ConcentrationOfCurve(a, 10), 1e-6);
}

TEST_F(DataPageTest, LoadDialogOptionsFollowTheFileType) {
  LoadOptions options;
  options.ClearMethod = true;
  // File type 2 is chosen first; the last argument false leaves the merge box disabled.
  LoadDialog dialog(nullptr, {}, 2, options, false);
  EXPECT_EQ(dialog.FileType(), 2);
  EXPECT_TRUE(dialog.ClearMethodBox()->isChecked());
  EXPECT_TRUE(dialog.ClearMethodBox()->isEnabled());
  EXPECT_FALSE(dialog.AssociatedDataBox()->isEnabled());
  EXPECT_FALSE(dialog.MergeBox()->isEnabled());  // nothing loaded to merge with
  dialog.selectNameFilter("Delvorin files (*.dlv)");
  // The dialog reacts to filterSelected; selectNameFilter does not raise that signal, so the test
  // raises it as a user's choice would.
  emit dialog.filterSelected("Delvorin files (*.dlv)");
  EXPECT_EQ(dialog.FileType(), LoadDialog::kMethodFileType);
  EXPECT_FALSE(dialog.ClearMethodBox()->isEnabled());
  EXPECT_TRUE(dialog.AssociatedDataBox()->isEnabled());

  LoadOptions loaded;
  loaded.Merge = true;
  // With true, merging is offered; the ticked Merge in the options is not carried into the box.
  LoadDialog again(nullptr, {}, 1, loaded, true);
  EXPECT_FALSE(again.MergeBox()->isChecked());  // always offered unticked
  EXPECT_TRUE(again.MergeBox()->isEnabled());
  again.MergeBox()->setChecked(true);
  // CopyOptions writes the box states back into the options, so the tick made by hand reaches
  // Merge.
  again.CopyOptions(loaded);
  EXPECT_TRUE(loaded.Merge);
}

// A cell in error is marked where it is and named in the page's warning panel, which
// follows every change of the table.
TEST_F(DataPageTest, TheWarningPanelListsTheCellsInError) {
  TMainForm form;
  form.host().recordMessages = true;
  // The window is sized and shown so the grid has real cells to grab and hover over.
  form.resize(900, 640);
  form.show();
  ASSERT_TRUE(form.LoadChosen(path_));
  DataPageView* page = form.DataPage();
  QLabel* warning = page->SchemeWarningLabel();
  EXPECT_FALSE(warning->isVisibleTo(page));
  CellTable& table = page->SchemeGrid()->Table();
  // Two amounts run together in A2 make it a cell in error; A3 gets a valid amount.
  table.UserWrite(1, 2, "31n32n");
  table.UserWrite(1, 3, "250n");
  EXPECT_TRUE(warning->isVisibleTo(page));
  EXPECT_TRUE(warning->text().startsWith("A2: '31n32n' is not a concentration\n"));
  // Only A2 is named; a valid cell never enters the panel.
  EXPECT_FALSE(warning->text().contains("A3"));
  // The cell shows its error: a red frame inside it, the tool tip's text in the table.
  const QImage image = page->SchemeGrid()->viewport()->grab().toImage();
  const QRect cell = page->SchemeGrid()->CellRect(1, 2);
  int red = 0;
  // Counts the strongly red pixels (red above 200, green and blue below 60) across the whole cell
  // rectangle.
  for (int x = cell.left(); x <= cell.right(); ++x)
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
      const QColor c = image.pixelColor(x, y);
      red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
    }
  // More than 20 such pixels means a drawn frame rather than a stray pixel.
  EXPECT_GT(red, 20);
  // Hovering the cell tells what is wrong and what the cell accepts.
  QHelpEvent help(QEvent::ToolTip, cell.center(),
                  page->SchemeGrid()->viewport()->mapToGlobal(cell.center()));
  QApplication::sendEvent(page->SchemeGrid()->viewport(), &help);
  EXPECT_TRUE(QToolTip::text().startsWith("'31n32n' is not a concentration\nType an amount"));
  // Hides the tip so it cannot linger over later tests.
  QToolTip::hideText();
  // A valid amount in A2 leaves no error, so the panel hides again.
  table.UserWrite(1, 2, "32n");
  EXPECT_FALSE(warning->isVisibleTo(page));
}

}  // namespace
}  // namespace delvorin
