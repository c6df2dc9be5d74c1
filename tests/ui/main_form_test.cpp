#include "ui/main_form.h"
#include "support/qt_test_app.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFontInfo>
#include <QImage>
#include <QTest>

#include "support/scratch_folder.h"
#include "support/synthetic_run.h"
#include "ui/load_dialog.h"
#include "ui/stage_tab_bar.h"

namespace delvorin {
namespace {

class MainFormTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureQtApplication(); }
};

QPoint TabCentre(StagePageControl* pc, int i) {
  return pc->stageTabBar()->tabRect(i).center();
}

TEST_F(MainFormTest, TwelvePagesInOrderAndNoPageChangeWithoutData) {
  TMainForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(form.windowTitle(), "Delvorin");
  StagePageControl* pc = form.PageControl();
  QStringList captions;
  for (int i = 0; i < pc->count(); ++i) captions << pc->tabText(i);
  EXPECT_EQ(captions, (QStringList{"Data", "Zero", "Crop", "Align", "Ref", "Dmso", "Blank",
                                   "Compound", "Bound", "Affinity", "Kinetics", "Result"}));
  QTest::mouseClick(pc->stageTabBar(), Qt::LeftButton, {}, TabCentre(pc, 3));
  EXPECT_EQ(pc->currentIndex(), 0);
  EXPECT_FALSE(pc->RequestPage(5));
  EXPECT_EQ(pc->currentIndex(), 0);

  // With data the same click changes page, and the stage pages show the bottom panel.
  ASSERT_TRUE(testing::LoadCurves(form.analysis(), {testing::TestCurve{1, 1, 0, {0, 1}, {0, 1}}}));
  QTest::mouseClick(pc->stageTabBar(), Qt::LeftButton, {}, TabCentre(pc, 3));
  EXPECT_EQ(pc->currentIndex(), 3);
  EXPECT_TRUE(form.BottomPanel()->isVisible());
  EXPECT_FALSE(form.Action("LoadButton")->isEnabled());
  QTest::mouseClick(pc->stageTabBar(), Qt::LeftButton, {}, TabCentre(pc, 7));
  EXPECT_FALSE(form.BottomPanel()->isVisible());
  form.host().autoAnswer = true;
}

TEST_F(MainFormTest, SwitchedOnCaptionDrawsBold) {
  EXPECT_EQ(TabDisplayText("ZERO"), "Zero");
  EXPECT_EQ(TabDisplayText("Zero"), "Zero");
  EXPECT_TRUE(TabIsBold("ZERO"));
  EXPECT_FALSE(TabIsBold("Zero"));

  TMainForm form;
  form.resize(900, 600);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  StageTabBar* bar = form.PageControl()->stageTabBar();
  auto darkPixels = [&] {
    const QImage image = bar->grab(bar->tabRect(1)).toImage();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 96 ? 1 : 0;
    return dark;
  };
  const int normal = darkPixels();
  EXPECT_FALSE(bar->TabFont(1).bold());
  form.analysis().Switch.Zero = true;
  form.RefreshFromAnalysis();
  EXPECT_EQ(form.PageControl()->tabText(1), "ZERO");
  EXPECT_TRUE(bar->TabFont(1).bold());
  // Heavier text shows where the machine has a bold face to draw it with (a machine
  // without fonts draws the same boxes either way).
  if (QFontInfo(bar->TabFont(1)).bold()) {
    const int bold = darkPixels();
    EXPECT_GT(bold, normal) << "the ZERO tab should be drawn with heavier text";
  }
  // All tabs share the width of the page control.
  EXPECT_EQ(bar->tabRect(0).width(), bar->tabRect(11).width());
  form.host().autoAnswer = true;
}

// The open dialog starts on the text tables in the program's folder, and after a load it
// opens again in the folder of the file chosen, with that file and type preselected.
TEST_F(MainFormTest, LoadDialogOpensWhereTheLastFileWas) {
  testing::ScratchFolder folder("load_dialog");
  const std::string text =
      "Vers 3.41 Data\nConc1\t1.00e-7\nStart1\t0\nStop1\t2\nFlow\t30\n"
      "Time1\tData1\n0\t1.5\n1\t1.7\n2\t1.9\n";
  const QString path = QString::fromStdString(folder.Write("run.txt", text));
  TMainForm form;
  std::unique_ptr<LoadDialog> first = form.CreateLoadDialog();
  EXPECT_EQ(first->FileType(), 2);
  EXPECT_EQ(first->selectedNameFilter(), "Data files (*.txt *.csv *.blr *.ble *.frd *.xml)");
  EXPECT_EQ(first->directory().absolutePath(), QCoreApplication::applicationDirPath());

  first->setDirectory(QFileInfo(path).absolutePath());
  first->selectFile(path);
  form.LoadDialogAccepted(*first);
  EXPECT_TRUE(form.analysis().DataLoaded);

  std::unique_ptr<LoadDialog> second = form.CreateLoadDialog();
  EXPECT_EQ(second->directory().absolutePath(), QFileInfo(path).absolutePath());
  EXPECT_EQ(second->selectedFiles(), QStringList{QFileInfo(path).absoluteFilePath()});
  EXPECT_EQ(second->FileType(), 2);

  // A folder is taken as it is; a path that has gone opens in the nearest folder above it.
  EXPECT_EQ(LoadDialog::StartFolder(QFileInfo(path).absolutePath()),
            QFileInfo(path).absolutePath());
  EXPECT_EQ(LoadDialog::StartFolder(QFileInfo(path).absolutePath() + "/gone/run.txt"),
            QFileInfo(path).absolutePath());
  form.host().autoAnswer = true;
}

TEST_F(MainFormTest, CloseAsksAndNoKeepsTheWindow) {
  TMainForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.host().autoAnswer = false;
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.isVisible());
  form.host().autoAnswer = true;
  EXPECT_TRUE(form.close());
}

TEST_F(MainFormTest, SelectorsAndToolBar) {
  TMainForm form;
  EXPECT_EQ(form.FcListBox()->count(), 5);
  EXPECT_EQ(form.FcListBox()->itemText(0), "All Fc");
  EXPECT_EQ(form.AnalyteListBox()->itemText(0), "All analytes");
  EXPECT_EQ(form.Action("HideButton")->toolTip(), "Hide injection");
  EXPECT_FALSE(form.Action("AllPointAction")->isEnabled());
  EXPECT_FALSE(form.Action("DespikeAction")->isEnabled());
  EXPECT_TRUE(form.Action("LoadButton")->isEnabled());
  form.host().autoAnswer = true;
}

}  // namespace
}  // namespace delvorin
