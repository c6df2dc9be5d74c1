// The Data page and the load dialog in the window, on Qt's offscreen platform.
#include "ui/data_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "core/scheme.h"
#include "ui/grid/delvorin_grid.h"
#include "ui/load_dialog.h"
#include "ui/main_form.h"
#include "ui/progress_window.h"

namespace delvorin {
namespace {

class DataPageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!QApplication::instance()) app_ = new QApplication(argc_, argv_);
  }
  void SetUp() override {
    // Tests of this suite may run at once in separate processes: a file each.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = (std::filesystem::temp_directory_path() /
             ("delvorin_data_page_" + std::string(test->name()) + ".txt"))
                .string();
    std::ofstream out(path_, std::ios::binary);
    for (int cycle = 1; cycle <= 12; ++cycle)
      out << (cycle > 1 ? "\t" : "") << "081208a Fc=2 - " << cycle << "_X\t081208a Fc=2 - " << cycle
          << "_Y";
    out << "\r\n";
    for (int j = 0; j < 4; ++j) {
      for (int cycle = 1; cycle <= 12; ++cycle)
        out << (cycle > 1 ? "\t" : "") << j << '\t' << cycle;
      out << "\r\n";
    }
  }
  void TearDown() override { std::filesystem::remove(path_); }

  static inline int argc_ = 1;
  static inline char arg0_[] = "delvorin_ui_tests";
  static inline char* argv_[] = {arg0_, nullptr};
  static inline QApplication* app_ = nullptr;
  std::string path_;
};

TEST_F(DataPageTest, ALoadShowsTheInjectionTableAndTheFileInTheCaption) {
  TMainForm form;
  form.host().recordMessages = true;
  DataPageView* page = form.DataPage();
  EXPECT_FALSE(page->SchemeGrid()->isVisibleTo(page));
  ASSERT_TRUE(form.LoadChosen(path_));
  EXPECT_TRUE(form.host().shownMessages.empty());
  EXPECT_EQ(form.windowTitle(),
            "Delvorin - delvorin_data_page_ALoadShowsTheInjectionTableAndTheFileInTheCaption");
  EXPECT_TRUE(page->SchemeGrid()->isVisibleTo(page));
  EXPECT_EQ(page->SchemeGrid()->Table().ColCount(), 3);  // 12 injections, 10 rows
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
  page->RowCountBox()->setValue(4);
  EXPECT_EQ(a.Page.Data.RowUpDown.Position, 4);
  EXPECT_EQ(page->SchemeGrid()->Table().ColCount(), 4);
  const CellPos cell = InjectionCell(11, 4);
  EXPECT_EQ(page->SchemeGrid()->Table().Text(cell.col, cell.row), "3");

  a.SchemeEdited = false;
  QTest::keyClicks(page->StockConcBox(), "9u");
  QTest::keyClicks(page->DilutionBox(), "3");
  EXPECT_EQ(a.Page.Data.StockConcBox.Text, "9u");
  EXPECT_TRUE(a.SchemeEdited);
  EXPECT_DOUBLE_EQ(ConcentrationOfCurve(a, 10), 1e-6);
}

TEST_F(DataPageTest, LoadDialogOptionsFollowTheFileType) {
  LoadOptions options;
  options.ClearMethod = true;
  LoadDialog dialog(nullptr, {}, 2, options, false);
  EXPECT_EQ(dialog.FileType(), 2);
  EXPECT_TRUE(dialog.ClearMethodBox()->isChecked());
  EXPECT_TRUE(dialog.ClearMethodBox()->isEnabled());
  EXPECT_FALSE(dialog.AssociatedDataBox()->isEnabled());
  EXPECT_FALSE(dialog.MergeBox()->isEnabled());  // nothing loaded to merge with
  dialog.selectNameFilter("Delvorin files (*.dlv)");
  emit dialog.filterSelected("Delvorin files (*.dlv)");
  EXPECT_EQ(dialog.FileType(), LoadDialog::kMethodFileType);
  EXPECT_FALSE(dialog.ClearMethodBox()->isEnabled());
  EXPECT_TRUE(dialog.AssociatedDataBox()->isEnabled());

  LoadOptions loaded;
  loaded.Merge = true;
  LoadDialog again(nullptr, {}, 1, loaded, true);
  EXPECT_FALSE(again.MergeBox()->isChecked());  // always offered unticked
  EXPECT_TRUE(again.MergeBox()->isEnabled());
  again.MergeBox()->setChecked(true);
  again.CopyOptions(loaded);
  EXPECT_TRUE(loaded.Merge);
}

}  // namespace
}  // namespace delvorin
