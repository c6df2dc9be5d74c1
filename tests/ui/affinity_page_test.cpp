// The Affinity page in the window, on the example run: the table, its drawing, the graph
// bound in affinity mode, the hint and the double-click exclusion.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTabBar>
#include <QTest>

#include "core/affinity_flags.h"
#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/settings_script.h"
#include "core/stages/affinity_page.h"
#include "support/example_settings.h"
#include "support/qt_test_app.h"
#include "ui/grid/delvorin_grid.h"
#include "ui/main_form.h"
#include "ui/pages/affinity_page_view.h"
#include "ui/plot/t_plot.h"

namespace delvorin {
namespace {

using AffinityPageTest = testing::QtAppTest;

// The example run with its chain, bound responses over 70..88 s and flow cell 2 fitted.
void LoadFittedExample(TMainForm& form) {
  ASSERT_TRUE(form.LoadChosen(testing::ExamplePath("example_run.txt")));
  const std::vector<ControlSetting> settings =
      testing::ExampleSettings({"example_run.settings", "example_run_chain.settings"},
                               {"StartBoundBox=70", "FitFcTab=1", "FitCheck=1"});
  std::string error;
  ASSERT_TRUE(ApplySettings(form.analysis(), settings, error)) << error;
}

TEST_F(AffinityPageTest, ShowsTheFitOfTheChosenFlowCellAndExcludesADoubleClickedPoint) {
  TMainForm form;
  form.resize(960, 640);
  form.host().recordMessages = true;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  LoadFittedExample(form);
  Analysis& a = form.analysis();
  ASSERT_TRUE(form.ShowPageNamed("Affinity"));
  EXPECT_FALSE(form.BottomPanel()->isVisible());
  AffinityPageView* page = form.AffinityPage();
  ASSERT_TRUE(page && page->isVisible());
  EXPECT_EQ(a.TabCaption(PageId::Affinity), "AFFINITY");
  EXPECT_EQ(page->findChild<QTabBar*>("FitFcTab")->currentIndex(), 1);

  // The graph shows slot 10 as an affinity graph titled after the ligand, flow cell 2 only.
  TPlot* plot = page->AffinityPlot();
  EXPECT_TRUE(plot->IsKdPlot);
  EXPECT_EQ(plot->PlotTitle, "Flow cell 2");
  const StageBuffer& records = a.Store.Slot(StageAffinity);
  int shown = 0;
  for (int q = 0; q < records.CurveCount; ++q) {
    const bool fc2 = records.PointFlags(q)[3] == 2;
    EXPECT_EQ(IsNotShown(records.CurveFlags[static_cast<size_t>(q)]), !fc2) << q;
    shown += fc2;
  }
  EXPECT_EQ(shown, 8);

  // The KD cell reads the fitted value and is drawn on light yellow; its title without "@".
  const CellTable& table = a.Page.Affinity.KmGrid;
  EXPECT_EQ(table.Text(2, 0), "@K^D");
  // KD 73.8 nM, sd 5.5 nM from the scatter of the injections (batch_affinity_test checks
  // the same fit against its bound responses).
  EXPECT_EQ(table.Text(2, 1), "74(6)nM");
  QApplication::processEvents();
  const QImage grid = page->KmGrid()->viewport()->grab().toImage();
  const QRect kd = page->KmGrid()->CellRect(2, 1);
  EXPECT_EQ(grid.pixel(kd.left() + 4, kd.top() + 4) & 0xffffff, 0xFFFFF0u);

  // The hint names the analyte and concentration of the point under the pointer.
  int first = -1;
  for (int q = 0; q < records.CurveCount && first < 0; ++q)
    if (records.PointFlags(q)[3] == 2) first = q;
  ASSERT_GE(first, 0);
  plot->OnMouseOver(plot, first);
  EXPECT_EQ(plot->toolTip(), "Analyte 1  [6.25nM]");

  // A double click takes the point out of the fit (7 points left) and back in.
  const double kdBefore = records.X(first)[1];
  const int raw = records.RawCurve[static_cast<size_t>(first)];
  EXPECT_FALSE(plot->OnDoubleClick(plot, first));
  EXPECT_TRUE(IsExcluded(a.Store.Raw().CurveFlags[static_cast<size_t>(raw)]));
  const StageBuffer& after = a.Store.Slot(StageAffinity);
  int point = -1;
  for (int q = 0; q < after.CurveCount; ++q)
    if (after.RawCurve[static_cast<size_t>(q)] == raw) point = q;
  ASSERT_GE(point, 0);
  EXPECT_TRUE(IsExcluded(after.CurveFlags[static_cast<size_t>(point)]));
  int other = point == 0 ? 1 : 0;
  while (after.PointFlags(other)[3] != 2) ++other;
  EXPECT_NE(after.X(other)[1], kdBefore);  // refitted without it
  plot->OnDoubleClick(plot, point);
  EXPECT_FALSE(IsExcluded(a.Store.Raw().CurveFlags[static_cast<size_t>(raw)]));
  // Back to the same minimum, from other starting values: well within the sd's digit.
  EXPECT_NEAR(a.Store.Slot(StageAffinity).X(other)[1], kdBefore, kdBefore * 1e-5);

  // A click on the "2" column of the analyte's row gives it a second site.
  SetControl(a, "IndependentCheck", "1");
  QApplication::processEvents();
  const QRect second = page->KmGrid()->CellRect(1, 1);
  QTest::mouseClick(page->KmGrid()->viewport(), Qt::LeftButton, {}, second.center());
  EXPECT_TRUE(a.Store.Info().AffinityFlags[static_cast<size_t>(raw)] & SecondSite);
  EXPECT_EQ(table.RowCount(), 3);
  form.host().autoAnswer = true;
}

}  // namespace
}  // namespace delvorin
