// The "95 % CI" choices and the fit states on the Kinetics and Affinity pages of the window,
// on the bundled example with intervals and a failed fit put into its records as a fit
// leaves them: the check boxes bring the intervals into the tables, whose columns widen to
// them, and a failed row gets its status column.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QTest>
#include <cstdlib>

#include "core/control_registry.h"
#include "core/kinetics/kinetics_page.h"
#include "core/kinetics/kinetics_row_status.h"
#include "core/stages/affinity_page.h"
#include "fit/fit_status.h"
#include "support/example_settings.h"
#include "support/qt_test_app.h"
#include "ui/grid/delvorin_grid.h"
#include "ui/main_form.h"
#include "ui/pages/affinity_page_view.h"
#include "ui/pages/kinetics_page_view.h"

namespace delvorin {
namespace {

using IntervalPagesTest = testing::QtAppTest;

ParameterInterval Around(double value) {
  return {value * 0.95, value * 1.06, 1, 1, 1};
}

// Intervals on flow cell 2's fits, and flow cell 3's kinetic fit ended at a limit.
void FillFits(Analysis& a) {
  CurveInfo& info = a.Store.Info();
  for (size_t c = 0; c < info.Kinetics.size(); ++c) {
    TCurveKinetics& r = info.Kinetics[c];
    r.GroupFitted = 1;
    r.GroupStatus = info.FlowCell[c] == 3 ? FitLimitExceeded : FitOk;
    if (info.FlowCell[c] != 2) continue;
    for (int block : {BlockKa, BlockKd, BlockRmax}) r.Block(block).Ci = Around(r.Value(block));
    r.KdCi = Around(r.Value(BlockKd) / r.Value(BlockKa));
  }
  AffinityCellSettings& cell = a.Page.Affinity.Settings(2);
  cell.AnalyteFits.assign(1, {});
  cell.AnalyteFits[0].Fitted = true;
  cell.AnalyteFits[0].Ci[0] = {4.1e-8, 9.7e-8, 1, 1, 1};
  cell.GlobalRmaxCi = Around(cell.GlobalRmax);
}

// A picture of the window for the one who looks (DELVORIN_GRAB_DIR), none otherwise.
void Grab(TMainForm& form, const char* name) {
  const char* dir = std::getenv("DELVORIN_GRAB_DIR");
  if (dir) form.grab().save(QString(dir) + "/" + name);
}

TEST_F(IntervalPagesTest, TheTablesShowIntervalsAndFailedRows) {
  TMainForm form;
  form.host().autoAnswer = true;
  form.resize(1200, 800);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  Analysis& a = form.analysis();
  a.Load.LoadAssociatedData = true;
  ASSERT_TRUE(form.LoadChosen(testing::ExamplePath("example_run.dlv")));
  FillFits(a);

  ASSERT_TRUE(form.ShowPageNamed("Kinetics"));
  ASSERT_EQ(SetControl(a, "KinFcTab", "1"), "");
  KineticsPageView* kinetics = form.KineticsPage();
  kinetics->Show();
  auto* ciCheck = kinetics->findChild<QCheckBox*>("KineticsCiCheck");
  ASSERT_NE(ciCheck, nullptr);
  CellTable& table = a.Page.Kinetics.KineticsGrid;
  const int kD = KineticsColumn(a, kKinKD);
  ASSERT_GT(kD, 0);
  const std::string value = table.Text(kD, 1);
  ciCheck->click();
  QApplication::processEvents();
  EXPECT_TRUE(a.Page.Kinetics.ShowIntervals);
  const std::string interval = table.Text(kD, 1);
  EXPECT_EQ(interval.front(), '[');
  // The table's own texts are no typing errors.
  const int ka = KineticsColumn(a, kKinKa);
  EXPECT_EQ(table.Text(ka, 1).front(), '[');
  EXPECT_EQ(table.CellError(ka, 1), "");
  // A copy carries both, whichever the cell shows.
  table.SetSelected(kD, 1, true);
  EXPECT_EQ(table.CopySelected(false), value + " " + interval + "\n");
  table.ClearSelection();
  auto* grid = kinetics->findChild<TDelvorinGrid*>("KineticsGrid");
  ASSERT_NE(grid, nullptr);
  EXPECT_GE(grid->ColWidth(kD), QFontMetrics(grid->font()).horizontalAdvance(interval.c_str()));
  Grab(form, "kinetics_intervals.png");

  ASSERT_EQ(SetControl(a, "KinFcTab", "2"), "");
  kinetics->Show();
  QApplication::processEvents();
  const int status = KineticsColumn(a, kKinStatus);
  ASSERT_GT(status, 0);
  EXPECT_EQ(table.Text(status, 1), "Limit exceeded");
  EXPECT_EQ(table.Text(KineticsColumn(a, kKinKD), 1), "!n.d.");
  Grab(form, "kinetics_failed_row.png");

  ASSERT_TRUE(form.ShowPageNamed("Affinity"));
  ASSERT_EQ(SetControl(a, "FitFcTab", "1"), "");
  AffinityPageView* affinity = form.AffinityPage();
  affinity->Refresh();
  auto* affinityCheck = affinity->findChild<QCheckBox*>("AffinityCiCheck");
  ASSERT_NE(affinityCheck, nullptr);
  affinityCheck->click();
  QApplication::processEvents();
  EXPECT_TRUE(a.Page.Affinity.ShowIntervals);
  EXPECT_EQ(a.Page.Affinity.KmGrid.Text(KmColumn(a, kKmKd), 1), "[41nM, 97nM]");
  Grab(form, "affinity_intervals.png");
}

}  // namespace
}  // namespace delvorin
