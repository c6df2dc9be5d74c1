// The window's data export: the "Save selected" dialog, the file dialog of each graph with
// its remembered folder and file type, write failures, "Copy data" through the clipboard and
// the graph pop-up menu, and the copy and paste items of the page tables.
#include "ui/result_export.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/flags.h"
#include "core/scheme.h"
#include "io/graph_export.h"
#include "io/table_clipboard.h"
#include "support/hand_result.h"
#include "support/qt_test_app.h"
#include "support/scratch_folder.h"
#include "ui/grid/delvorin_grid.h"
#include "ui/pages/affinity_page_view.h"
#include "ui/pages/compound_page_view.h"
#include "ui/pages/kinetics_page_view.h"
#include "ui/plot/plot_popup.h"
#include "ui/plot/t_plot.h"
#include "ui/save_selected_dialog.h"
#include "ui/scheme_table_menu.h"

namespace delvorin::testing {
namespace {

class ResultExportWindow : public ResultExportTest {
 protected:
  static void SetUpTestSuite() { EnsureQtApplication(); }

  // Two graphs: the sensorgrams of loaded curve 0 and the bound records of curves 0 and 1.
  void SetUp() override {
    ResultExportTest::SetUp();
    SetAnalytes(1);
    ASSERT_TRUE(LoadCurves(a, {TestCurve{1, 1, 1e-7, {0}, {0}}, TestCurve{1, 2, 2e-7, {0}, {0}}}));
    const int s = AddSensorgram(0, {0, 1, 2}, {1, 2, 3});
    const int r0 = AddRecord(0, 1e-7, 4.0, 1, 1, 1);
    const int r1 = AddRecord(1, 2e-7, 6.0, 2, 1, 1);
    BuildResult();
    AddGraph(ResultKind::Sensorgram, {s});
    AddGraph(ResultKind::Affinity, {r0, r1});
    Graph(0).Title = "1 - Fc 1";
    Graph(1).Title = "2 - Fc 1";
  }

  // Acts on the next modal dialog of type D once it is open (polling the event loop, so a
  // dialog that is still closing is not taken for it), then finishes it so no test is left
  // waiting.
  template <typename D>
  static void OnNextDialog(std::function<void(D*)> act, int tries = 500) {
    QTimer::singleShot(10, [act, tries] {
      auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) {
        if (tries > 0) OnNextDialog<D>(act, tries - 1);
        return;
      }
      act(dialog);
      if (dialog->isVisible()) dialog->reject();
    });
  }

  ScratchFolder folder_{"delvorin_result_export"};
};

TEST_F(ResultExportWindow, SaveButtonAsksForTheCheckedGraphsInTheRememberedFolderAndType) {
  TPlot first, second;
  second.IsSelected = true;  // the page's selection starts checked
  a.Page.Result.ExportFolder = folder_.Path("");
  a.Page.Result.SensorgramFileType = 2;
  const std::string path = folder_.Path("fc1.txt");
  bool asked = false;
  OnNextDialog<SaveSelectedDialog>([&](SaveSelectedDialog* choose) {
    EXPECT_EQ(choose->windowTitle(), "Save selected");
    ASSERT_EQ(choose->GraphList()->count(), 2);
    EXPECT_EQ(choose->GraphList()->item(1)->text(), "2 - Fc 1");
    EXPECT_EQ(choose->CheckedGraphs(), (std::vector<int>{1}));
    choose->GraphList()->item(0)->setCheckState(Qt::Checked);
    choose->GraphList()->item(1)->setCheckState(Qt::Unchecked);
    // The file dialog of the sensorgram graph follows.
    OnNextDialog<QFileDialog>([&](QFileDialog* files) {
      asked = true;
      EXPECT_EQ(files->windowTitle(), "Save 1 - Fc 1 data");
      EXPECT_EQ(files->selectedNameFilter(), "Biosensor data files (*.txt)");
      EXPECT_EQ(files->directory().absolutePath().toStdString() + "/", a.Page.Result.ExportFolder);
      files->selectNameFilter("Delvorin text files (*.txt)");
      files->selectFile(QString::fromStdString(path));
      // selectFile leaves the name box alone while it has the focus: type the name there.
      if (auto* name = files->findChild<QLineEdit*>("fileNameEdit"))
        name->setText(QString::fromStdString(path));
      static_cast<QDialog*>(files)->accept();
    });
    choose->findChild<QPushButton*>("SaveButton")->click();
  });
  SaveDataButtonClick(nullptr, a, {&first, &second});
  EXPECT_TRUE(asked);
  EXPECT_EQ(FileBytes(path), GraphDataFileText(a, 0, kTextFileType, TodayYymmdd()));
  EXPECT_EQ(a.Page.Result.SensorgramFileType, kTextFileType);
  EXPECT_EQ(a.Page.Result.ExportFolder + "/", folder_.Path(""));
}

TEST_F(ResultExportWindow, WritingRemembersTheFolderAndReportsAFileThatCannotBeMade) {
  const std::string path = folder_.Path("affinity.txt");
  a.Page.Result.SensorgramFileType = 2;
  ASSERT_TRUE(WriteGraphDataFile(a, 1, path, 1));
  EXPECT_EQ(FileBytes(path), GraphDataFileText(a, 1, 1, "000000"));
  EXPECT_EQ(a.Page.Result.SensorgramFileType, 2);  // a binding graph leaves the type alone
  EXPECT_TRUE(host.messages.empty());

  EXPECT_FALSE(WriteGraphDataFile(a, 0, folder_.Path("missing/fc1.txt"), 1));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Failed to open file");
  EXPECT_EQ(host.messages[0].caption, "Save Error");
}

TEST_F(ResultExportWindow, NothingIsAskedWithoutResultData) {
  a.Store.FreeStagesFrom(StageResult);
  TPlot graph;
  // A dialog here would wait for ever; none may open.
  SaveDataButtonClick(nullptr, a, {&graph});
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ResultExportWindow, CopyDataFromTheGraphMenuOfResultGraphsOnly) {
  PlotPopup popup(a, nullptr);
  TPlot result, other;
  popup.resultGraphs = {nullptr, &result};  // the second Result graph
  QApplication::clipboard()->setText("before");
  popup.PlotPopupPopup(&other);
  EXPECT_FALSE(popup.findChild<QAction*>("CopyDataItem")->isEnabled());
  popup.CopyDataItemClick();
  EXPECT_EQ(QApplication::clipboard()->text(), "before");
  popup.PlotPopupPopup(&result);
  EXPECT_TRUE(popup.findChild<QAction*>("CopyDataItem")->isEnabled());
  popup.CopyDataItemClick();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), CopyGraphDataText(a, 1));
}

QAction* MenuItem(TDelvorinGrid* grid, const char* name) {
  return grid->PopupMenu() ? grid->PopupMenu()->findChild<QAction*>(name) : nullptr;
}

TEST_F(ResultExportWindow, TableMenusCopyAndPasteWholeTables) {
  CompoundPageView compound(a);
  QAction* paste = MenuItem(compound.CompoundGrid(), "PasteTableItem");
  ASSERT_NE(paste, nullptr);
  EXPECT_EQ(MenuItem(compound.LigandGrid(), "CopyTableItem")->text(), "Copy table");
  EXPECT_NE(MenuItem(compound.LigandGrid(), "CopyNoSdItem"), nullptr);
  QApplication::clipboard()->setText("Name\n1\tAspirin\n");
  paste->trigger();
  EXPECT_EQ(a.Page.Compound.AnalyteName(1), "Aspirin");
  EXPECT_EQ(a.AnalyteListBox.Items.at(1), "Aspirin");
  MenuItem(compound.CompoundGrid(), "CopyTableItem")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
            CopyTableText(a.Page.Compound.CompoundGrid));

  AffinityPageView affinity(a, 1.0);
  EXPECT_FALSE(MenuItem(affinity.KmGrid(), "PasteTableItem")->isEnabled());
  EXPECT_TRUE(MenuItem(affinity.KmGrid(), "CopyNoSdItem")->isEnabled());
  EXPECT_NE(MenuItem(affinity.KmGrid(), "MolarItem"), nullptr);

  KineticsPageView kinetics(a, 1.0);
  for (const char* name : {"CopyItem", "CopyNoSdItem", "PasteItem", "NoUnitsItem"})
    EXPECT_NE(MenuItem(kinetics.KineticsGrid(), name), nullptr) << name;
}

TEST_F(ResultExportWindow, BoldKeysOfTheInjectionTablesAndTheKineticsTableKeepsItsCopy) {
  LayoutScheme(a);
  SchemeTableMenu menu(a, nullptr);
  EXPECT_EQ(menu.findChild<QAction*>("BoldItem")->text(), "Bold");
  TDelvorinGrid scheme;
  scheme.SetTable(&a.Page.Compound.AnalyteSchemeGrid);
  a.Page.Compound.AnalyteSchemeGrid.SetSelected(1, 2, true);
  int key = Qt::Key_B;
  menu.RunShortcut(scheme, key);
  EXPECT_EQ(key, 0);
  EXPECT_FALSE(IsBold(a.Store.Raw().CurveFlags[0]));
  EXPECT_TRUE(IsBold(a.Store.Raw().CurveFlags[1]));  // injection 2

  // The kinetics table passes the injection keys on and still copies its own selection.
  KineticsPageView kinetics(a, 1.0);
  CellTable& table = a.Page.Kinetics.KineticsGrid;
  table.SetSize(2, 2);
  table.SetText(1, 1, "2.5(1)e5");
  table.SetSelected(1, 1, true);
  QApplication::clipboard()->setText("before");
  QTest::keyClick(kinetics.KineticsGrid(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "2.5(1)e5\n");
}

}  // namespace
}  // namespace delvorin::testing
