// The graph pop-up menu on the window's graphs: opened with a right click after a rubber
// band drawn with the mouse, its items' states, and what its commands do.
#include "ui/plot/plot_popup.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QTest>
#include <cmath>

#include "core/scheme.h"
#include "core/stages/bound.h"
#include "core/stages/zero_crop.h"
#include "core/undo/undo_buttons.h"
#include "support/qt_test_app.h"
#include "support/synthetic_run.h"
#include "ui/main_form.h"
#include "ui/plot/t_plot.h"
#include "ui/stage_tab_bar.h"

namespace delvorin {
namespace {

class PlotPopupTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureQtApplication(); }

  void SetUp() override {
    form.host().recordMessages = true;
    form.host().autoAnswer = true;
    form.resize(1000, 700);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Injection 1 on flow cells 1 and 2 (y = t and y = t + 50), injection 2 on flow cell 1
    // (y = 100 - t), every second from 0 to 100 s.
    ASSERT_TRUE(testing::LoadCurves(
        form.analysis(),
        {testing::SampledCurve(1, 1, 0, 1, 101, [](double t) { return t; }),
         testing::SampledCurve(2, 1, 0, 1, 101, [](double t) { return t + 50; }),
         testing::SampledCurve(1, 2, 0, 1, 101, [](double t) { return 100 - t; })}));
    LayoutScheme(form.analysis());
    form.analysis().RunPipeline(StageRaw);
    form.analysis().RefreshActivePage();
    data = form.findChild<TPlot*>("DataPlot");
    popup = form.GraphPopup();
    ASSERT_TRUE(data && popup);
    Draw(data);
  }
  void TearDown() override { popup->hide(); }

  static void Draw(TPlot* plot) {
    plot->Paint();
    plot->update();
    QApplication::processEvents();
  }
  static QPoint At(const TPlot* plot, double x, double y) {
    return {static_cast<int>(std::lround((x - plot->XMin) * plot->XScale + plot->AreaLeft)),
            static_cast<int>(std::lround((y - plot->YMin) * plot->YScale + plot->AreaBottom))};
  }
  // A rubber band drawn with the mouse from one data point to another.
  static void Band(TPlot* plot, QPointF from, QPointF to) {
    const QPoint a = At(plot, from.x(), from.y());
    const QPoint b = At(plot, to.x(), to.y());
    QTest::mousePress(plot, Qt::LeftButton, {}, a);
    QTest::mouseMove(plot, (a + b) / 2);
    QTest::mouseMove(plot, b);
    QTest::mouseRelease(plot, Qt::LeftButton, {}, b);
  }
  // A right click on the graph opens the menu there.
  void RightClick(TPlot* plot, QPoint at) {
    popup->hide();
    QTest::mouseClick(plot, Qt::RightButton, {}, at);
    if (!popup->isVisible()) {
      QContextMenuEvent event(QContextMenuEvent::Mouse, at, plot->mapToGlobal(at));
      QApplication::sendEvent(plot, &event);
    }
    ASSERT_TRUE(popup->isVisible());
    ASSERT_EQ(popup->Graph(), plot);
  }
  QAction* Item(const char* name) const { return popup->findChild<QAction*>(name); }
  int RawLevel(int c, int j) {
    return HideLevel(form.analysis().Store.Raw().PointFlags(c)[static_cast<size_t>(j)]);
  }

  TMainForm form;
  TPlot* data = nullptr;
  PlotPopup* popup = nullptr;
};

// "Colour by" stores the choice in the graph's record, shows its legend, and the page binds
// the graph again with a colour per curve (flow cells 1 and 2: two colours); None undoes it.
TEST_F(PlotPopupTest, ColourByFlowCellColoursTheCurvesAndShowsTheirLegend) {
  RightClick(data, At(data, 50, 50));
  EXPECT_TRUE(Item("ColourByItem0")->isChecked());
  Item("ColourByItem3")->trigger();
  const TGraphPropData& record = form.analysis().GraphProps.StageProps[StageRaw];
  EXPECT_EQ(record.ColourBy, 3);
  EXPECT_EQ(record.LabelMode, 2);
  ASSERT_EQ(data->CurveColours.size(), 3u);
  EXPECT_EQ(data->ColourLegend.size(), 2u);
  EXPECT_EQ(data->CurveColours[0], data->CurveColours[2]);
  EXPECT_NE(data->CurveColours[0], data->CurveColours[1]);
  RightClick(data, At(data, 50, 50));
  EXPECT_TRUE(Item("ColourByItem3")->isChecked());
  Item("ColourByItem0")->trigger();
  EXPECT_EQ(record.ColourBy, 0);
  EXPECT_TRUE(data->CurveColours.empty());
}

TEST_F(PlotPopupTest, ItemsInOrderWithTheirStatesAfterARubberBand) {
  QStringList captions;
  int separators = 0;
  for (QAction* action : popup->actions()) {
    if (action->isSeparator())
      ++separators;
    else
      captions << action->text();
  }
  EXPECT_EQ(captions,
            (QStringList{"Zoom in", "Zoom out", "Legend", "Labels", "Log scale", "Colour by",
                         "Label points", "Unlabel points", "Copy graph", "Copy data", "Hide points",
                         "Unhide points", "Exclude Line", "Properties..."}));
  EXPECT_EQ(separators, 4);

  // Without a rectangle only the always-on items are usable.
  RightClick(data, At(data, 50, 50));
  EXPECT_FALSE(Item("ZoomInItem")->isEnabled());
  EXPECT_FALSE(Item("ExcludeItem")->isEnabled());
  EXPECT_TRUE(Item("CopyGraphItem")->isEnabled());
  EXPECT_TRUE(Item("PropertiesItem")->isEnabled());
  popup->hide();

  Band(data, {20, 80}, {40, 10});
  EXPECT_TRUE(data->CanZoom());
  RightClick(data, At(data, 30, 30));
  EXPECT_TRUE(Item("ZoomInItem")->isEnabled());
  EXPECT_FALSE(Item("ZoomOutItem")->isEnabled());
  EXPECT_TRUE(Item("LabelPointsItem")->isEnabled());
  EXPECT_TRUE(Item("ExcludeItem")->isEnabled());
  EXPECT_TRUE(Item("IncludeItem")->isEnabled());
  EXPECT_FALSE(Item("LogItem")->isEnabled());
  EXPECT_FALSE(Item("CopyDataItem")->isEnabled());
  EXPECT_FALSE(Item("ExcludeLineItem")->isEnabled());
  EXPECT_EQ(Item("ExcludeLineItem")->text(), "Exclude Line");
  EXPECT_EQ(Item("LegendItem")->isChecked(), data->ShowLegend);

  // A band of 3 pixels in one direction zooms nothing and hides nothing.
  popup->hide();
  const QPoint a = At(data, 30, 50);
  QTest::mousePress(data, Qt::LeftButton, {}, a);
  QTest::mouseMove(data, a + QPoint(40, 3));
  QTest::mouseRelease(data, Qt::LeftButton, {}, a + QPoint(40, 3));
  RightClick(data, a);
  EXPECT_FALSE(Item("ZoomInItem")->isEnabled());
  EXPECT_FALSE(Item("ExcludeItem")->isEnabled());
}

TEST_F(PlotPopupTest, HidePointsOnTheDataGraphAndUnhideThem) {
  // The band covers t = 20..40 of the rising curves below y = 45: curve 0 only.
  Band(data, {19.5, 45}, {40.5, 0});
  RightClick(data, At(data, 30, 30));
  Item("ExcludeItem")->trigger();
  EXPECT_EQ(RawLevel(0, 30), 14);
  EXPECT_EQ(RawLevel(0, 19), 0);
  EXPECT_EQ(RawLevel(1, 30), 0);  // y = 80 there: outside the band
  EXPECT_EQ(RawLevel(2, 30), 0);  // y = 70 there
  EXPECT_EQ(form.analysis().Store.Slot(StageCut).PointCount[0], 101 - 21);

  Draw(data);
  Band(data, {10, 5}, {50, 60});
  RightClick(data, At(data, 30, 30));
  Item("IncludeItem")->trigger();
  EXPECT_EQ(RawLevel(0, 30), 0);
  EXPECT_EQ(form.analysis().Store.Slot(StageCut).PointCount[0], 101);
}

TEST_F(PlotPopupTest, ZoomInIsStoredInTheGraphRecordAndSurvivesARebind) {
  Band(data, {20, 90}, {60, 10});
  RightClick(data, At(data, 30, 30));
  Item("ZoomInItem")->trigger();
  EXPECT_TRUE(data->IsZoomed());
  EXPECT_NEAR(data->XMin, 20, 0.5);
  const TGraphPropData& record = form.analysis().GraphProps.StageProps[StageRaw];
  EXPECT_FALSE(record.AutoScaleX);
  form.analysis().RefreshActivePage();
  Draw(data);
  EXPECT_TRUE(data->IsZoomed());
  EXPECT_NEAR(data->XMin, 20, 0.5);
  EXPECT_NEAR(data->XMax, 60, 0.5);

  RightClick(data, At(data, 30, 30));
  EXPECT_TRUE(Item("ZoomOutItem")->isEnabled());
  const bool legend = data->ShowLegend;
  Item("LegendItem")->trigger();
  EXPECT_NE(data->ShowLegend, legend);
  EXPECT_TRUE(data->IsZoomed());  // storing the record kept the zoom
  RightClick(data, At(data, 30, 30));
  Item("ZoomOutItem")->trigger();
  EXPECT_FALSE(data->IsZoomed());
  EXPECT_TRUE(form.analysis().GraphProps.StageProps[StageRaw].AutoScaleX);
}

TEST_F(PlotPopupTest, CopyGraphGivesAWhiteBackedPictureOfTheCopySize) {
  form.resize(500, 400);
  Draw(data);
  RightClick(data, At(data, 50, 50));
  Item("CopyGraphItem")->trigger();
  const QImage picture = QApplication::clipboard()->image();
  ASSERT_EQ(picture.size(), QSize(1000, 600));
  for (const QPoint corner : {QPoint(0, 0), QPoint(999, 0), QPoint(0, 599), QPoint(999, 599)})
    EXPECT_EQ(picture.pixelColor(corner), QColor(Qt::white)) << corner.x() << "," << corner.y();
  // The curves are drawn: not everything is white.
  int coloured = 0;
  for (int y = 0; y < picture.height(); y += 3)
    for (int x = 0; x < picture.width(); x += 3)
      coloured += picture.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
  EXPECT_GT(coloured, 100);
}

TEST_F(PlotPopupTest, ExcludeLineHidesTheInjectionCellWithItsLastCurveAndIncludesIt) {
  const CellTable& conc = form.analysis().Page.Data.SchemeGrid;
  const CellPos cell = InjectionCell(2, form.analysis().Page.Data.Rows());
  // Injection 2 has one curve: pick it with a double click, exclude it.
  data->DblClick(At(data, 10, 90));
  ASSERT_EQ(data->GetOriginal(), 2);
  RightClick(data, At(data, 10, 90));
  ASSERT_TRUE(Item("ExcludeLineItem")->isEnabled());
  EXPECT_EQ(Item("ExcludeLineItem")->text(), "Exclude Line");
  Item("ExcludeLineItem")->trigger();
  EXPECT_TRUE(IsHidden(form.analysis().Store.Raw().CurveFlags[2]));
  EXPECT_TRUE(conc.Hidden(cell.col, cell.row));
  EXPECT_EQ(data->CurrCurve, -1);

  Draw(data);
  data->DblClick(At(data, 10, 90));
  ASSERT_EQ(data->GetOriginal(), 2);
  RightClick(data, At(data, 10, 90));
  EXPECT_EQ(Item("ExcludeLineItem")->text(), "Include Line");
  Item("ExcludeLineItem")->trigger();
  EXPECT_FALSE(IsHidden(form.analysis().Store.Raw().CurveFlags[2]));
  EXPECT_FALSE(conc.Hidden(cell.col, cell.row));
}

TEST_F(PlotPopupTest, ZeroPageOutputGraphLabelsAndHidesAtItsLevel) {
  Analysis& a = form.analysis();
  a.Page.Zero.StartZeroBox.Text = "0";
  a.Page.Zero.StopZeroBox.Text = "0";
  a.Page.Zero.ZeroCheck.Checked = true;
  ZeroCheckClick(a);
  ASSERT_TRUE(form.PageControl()->RequestPage(static_cast<int>(PageId::Zero)));
  auto* to = form.findChild<TPlot*>("ToPlot");
  ASSERT_TRUE(to);
  Draw(to);
  ASSERT_EQ(to->Data().Y, a.Store.Slot(StageZero).YData.data());
  Band(to, {9.5, 12}, {12.5, 8});
  RightClick(to, At(to, 10, 10));
  Item("LabelPointsItem")->trigger();
  const StageBuffer& zero = a.Store.Slot(StageZero);
  EXPECT_TRUE(zero.PointFlags(0)[10] & PointLabelled);
  EXPECT_FALSE(zero.PointFlags(0)[13] & PointLabelled);
  EXPECT_FALSE(a.Store.Raw().PointFlags(0)[10] & PointLabelled);

  Draw(to);
  Band(to, {9.5, 14}, {12.5, 6});
  RightClick(to, At(to, 10, 10));
  Item("ExcludeItem")->trigger();
  EXPECT_EQ(RawLevel(0, 10), 12);
  EXPECT_EQ(a.Store.Slot(StageCut).PointCount[0], 101);
  EXPECT_EQ(a.Store.Slot(StageZero).PointCount[0], 101 - 3);
}

TEST_F(PlotPopupTest, TrendAndAffinityGraphsEnableTheirOwnItems) {
  TPlot trend;
  trend.resize(400, 300);
  trend.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&trend));
  trend.SetDataPtrs(form.analysis().Store.Raw());
  Draw(&trend);
  // The kind of graph decides the items; the rectangle is the same.
  trend.IsTrendPlot = true;
  trend.SelCorner1 =
      QPoint(static_cast<int>(trend.AreaLeft) + 5, static_cast<int>(trend.AreaTop) + 5);
  trend.SelCorner2 = trend.SelCorner1 + QPoint(60, 60);
  popup->PlotPopupPopup(&trend);
  EXPECT_TRUE(Item("ZoomInItem")->isEnabled());
  EXPECT_TRUE(Item("LabelPointsItem")->isEnabled());
  EXPECT_FALSE(Item("ExcludeItem")->isEnabled());
  EXPECT_FALSE(Item("IncludeItem")->isEnabled());
  EXPECT_FALSE(Item("LogItem")->isEnabled());
  trend.IsTrendPlot = false;
  trend.IsKdPlot = true;
  trend.IsLogPlot = true;
  popup->PlotPopupPopup(&trend);
  EXPECT_TRUE(Item("LogItem")->isEnabled());
  EXPECT_TRUE(Item("LogItem")->isChecked());
  EXPECT_TRUE(Item("ExcludeItem")->isEnabled());
}

}  // namespace
}  // namespace delvorin

namespace delvorin {
namespace {

// A time line dragged with the mouse on a window graph goes through the page's handler:
// the box follows the line (and the handler records the step for undo).
TEST_F(PlotPopupTest, DraggingTheZeroStartLineWritesItsBox) {
  Analysis& a = form.analysis();
  a.Page.Zero.StartZeroBox.Text = "20";
  a.Page.Zero.StopZeroBox.Text = "40";
  a.Page.Zero.ZeroCheck.Checked = true;
  ZeroCheckClick(a);
  ASSERT_TRUE(form.PageControl()->RequestPage(static_cast<int>(PageId::Zero)));
  auto* from = form.findChild<TPlot*>("FromPlot");
  ASSERT_TRUE(from);
  Draw(from);
  ASSERT_TRUE(from->ShowStartLine());
  const int row = static_cast<int>((from->AreaTop + from->AreaBottom) / 2);
  // 5 pixels away the line is not grabbed: a rubber band starts instead.
  QTest::mousePress(from, Qt::LeftButton, {}, QPoint(from->StartLinePx - 5, row));
  EXPECT_FALSE(from->DraggingStart);
  QTest::mouseRelease(from, Qt::LeftButton, {}, QPoint(from->StartLinePx - 5, row));
  Draw(from);
  const int steps = a.Undo.Steps();
  QTest::mousePress(from, Qt::LeftButton, {}, QPoint(from->StartLinePx + 4, row));
  ASSERT_TRUE(from->DraggingStart);
  const QPoint to = At(from, 10, 0);
  QTest::mouseMove(from, QPoint(to.x(), row));
  QTest::mouseRelease(from, Qt::LeftButton, {}, QPoint(to.x(), row));
  EXPECT_NEAR(std::stod(a.Page.Zero.StartZeroBox.Text), 10.0, 1.0);
  EXPECT_EQ(a.Page.Zero.StopZeroBox.Text, "40");
  // The drag is one undo step of the Zero page that recomputes from the zero stage, and
  // undoing it puts the box back.
  ASSERT_EQ(a.Undo.Steps(), steps + 1);
  EXPECT_EQ(a.Undo.Item(steps).control, "StartZeroBox");
  EXPECT_EQ(a.Undo.Item(steps).stage, StageZero);
  EXPECT_EQ(a.Undo.Item(steps).oldText, "20");
  UndoButtonClick(a);
  EXPECT_EQ(a.Page.Zero.StartZeroBox.Text, "20");
}

}  // namespace
}  // namespace delvorin

namespace delvorin {
namespace {

// On the Bound page's record graph the mouse passing over a record highlights it without
// wiping the rectangle, and "Hide points" excludes the curves of the records inside it.
TEST_F(PlotPopupTest, BoundGraphKeepsTheRectangleUnderTheMouseAndExcludesItsRecords) {
  Analysis& a = form.analysis();
  const int rows = a.Page.Data.Rows();
  for (int n : {1, 2}) {
    const CellPos cell = InjectionCell(n, rows);
    a.Page.Data.SchemeGrid.SetText(cell.col, cell.row, n == 1 ? "10n" : "20n");
  }
  a.Page.Bound.StartBoundBox.Text = "20";
  a.Page.Bound.StopBoundBox.Text = "40";
  a.Page.Bound.BoundCheck.Checked = true;
  BoundCheckClick(a);
  ASSERT_TRUE(form.PageControl()->RequestPage(static_cast<int>(PageId::Bound)));
  auto* to = form.findChild<TPlot*>("ToPlot");
  ASSERT_TRUE(to);
  Draw(to);
  ASSERT_EQ(to->Mode(), PlotMode::Affinity);
  auto x = [to](double c) { return to->IsLogPlot ? std::log10(c) : c; };
  // A band around injection 2's record (20 nM), then the mouse over injection 1's.
  const PlotData& records = to->Data();
  ASSERT_EQ(records.CurveCount, 3);
  ASSERT_EQ(records.Raw(2), 2);
  const double r2 = records.y(2, 0);
  Band(to, {x(1.8e-8), r2 + 5}, {x(2.2e-8), r2 - 5});
  ASSERT_TRUE(to->CanZoom());
  ASSERT_TRUE(to->toolTip().isEmpty());
  QTest::mouseMove(to, At(to, x(1e-8), records.y(0, 0)));
  QApplication::processEvents();
  EXPECT_FALSE(to->toolTip().isEmpty());
  EXPECT_TRUE(to->CanZoom());
  RightClick(to, At(to, x(2e-8), r2));
  ASSERT_TRUE(Item("ExcludeItem")->isEnabled());
  Item("ExcludeItem")->trigger();
  EXPECT_TRUE(IsExcluded(a.Store.Raw().CurveFlags[2]));
  EXPECT_FALSE(IsExcluded(a.Store.Raw().CurveFlags[0]));
  EXPECT_FALSE(IsExcluded(a.Store.Raw().CurveFlags[1]));
}

}  // namespace
}  // namespace delvorin
