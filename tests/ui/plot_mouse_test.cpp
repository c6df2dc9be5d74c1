// The graph under the mouse: selection rectangle, dragged time lines, double click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cmath>

#include "support/qt_test_app.h"
#include "support/synthetic_run.h"
#include "ui/plot/t_plot.h"

namespace delvorin {
namespace {

// Show must run before any mouse call: painting fixes XScale, XMin and the plot area that Column
// and MidRow use.
class PlotMouseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureQtApplication(); }

  void Show(int w, int h) {
    // Two curves of 101 points at times 0 to 100, one rising as t and one falling as 100 - t,
    // crossing at 50.
    testing::FillRaw(store,
                     {testing::SampledCurve(1, 1, 0, 1, 101, [](double t) { return t; }),
                      testing::SampledCurve(1, 2, 0, 1, 101, [](double t) { return 100 - t; })});
    store.Raw().CurveFlags = {2, 3};
    plot.resize(w, h);
    plot.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
    plot.SetDataPtrs(store.Raw());
    plot.Paint();
  }
  int Column(double t) const {
    // This converts a time to its nearest pixel column using the scale from the last paint.
    return static_cast<int>(std::floor(plot.XScale * (t - plot.XMin) + plot.AreaLeft + 0.5));
  }
  int MidRow() const { return static_cast<int>((plot.AreaTop + plot.AreaBottom) / 2); }

  CurveStore store;
  TPlot plot;
};

TEST_F(PlotMouseTest, SelectionRectangleOnlyOnGraphsWiderThan200Pixels) {
  Show(400, 300);
  // Pressing inside the area starts the rubber band and fills the coordinate readout.
  plot.MouseDown(Qt::LeftButton, Column(20), MidRow());
  EXPECT_TRUE(plot.RubberBanding);
  EXPECT_FALSE(plot.CoordText1.isEmpty());
  plot.MouseMove(Column(60), MidRow() + 40);
  plot.MouseUp(Qt::LeftButton);
  EXPECT_FALSE(plot.RubberBanding);
  // The tolerance is one pixel's worth of time, 1/XScale.
  EXPECT_NEAR(plot.SelX1(), 20, 1.0 / plot.XScale + 1e-9);
  EXPECT_NEAR(plot.SelX2(), 60, 1.0 / plot.XScale + 1e-9);
  EXPECT_TRUE(plot.CanZoom());
  const double yTop = plot.SelY1();
  // Zooming turns autoscale off and adopts the selection as the axis ranges.
  plot.SetZoomed(true);
  EXPECT_FALSE(plot.AutoScaleX);
  EXPECT_NEAR(plot.XMin, 20, 0.5);
  EXPECT_NEAR(plot.YMax, yTop, 1.0);
  plot.SetZoomed(false);
  EXPECT_TRUE(plot.AutoScaleX && plot.AutoScaleY);

  TPlot narrow;
  // At exactly 200 pixels wide the graph is not wider than 200, so pressing starts no rubber band
  // and shows no readout.
  narrow.resize(200, 300);
  narrow.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&narrow));
  narrow.SetDataPtrs(store.Raw());
  narrow.Paint();
  narrow.MouseDown(Qt::LeftButton, static_cast<int>(narrow.AreaLeft) + 20,
                   static_cast<int>(narrow.AreaTop) + 20);
  EXPECT_FALSE(narrow.RubberBanding);
  EXPECT_TRUE(narrow.CoordText1.isEmpty());
}

TEST_F(PlotMouseTest, TimeLinesAreGrabbedWithinFourPixelsAndKeepTheirOrder) {
  Show(400, 300);
  plot.SetTimeLines(true);
  plot.StartLineTime = 20;
  plot.StopLineTime = 50;
  plot.repaint();  // the lines get their columns when they are drawn
  ASSERT_EQ(plot.StartLinePx, Column(20));
  std::vector<double> starts;
  plot.OnStartChange = [&](PlotGraph*, double t) { starts.push_back(t); };

  // A press 5 pixels from the line misses it, while 4 pixels grabs it.
  plot.MouseDown(Qt::LeftButton, plot.StartLinePx + 5, MidRow());
  EXPECT_FALSE(plot.DraggingStart);
  plot.MouseUp(Qt::LeftButton);
  plot.MouseDown(Qt::LeftButton, plot.StartLinePx + 4, MidRow());
  EXPECT_TRUE(plot.DraggingStart);

  // Dragged beyond the stop line it halts one pixel before it, never past the stop time.
  plot.MouseMove(Column(80), MidRow());
  // The start line halts at the column just left of the stop line. The reported time never passes
  // the stop time of 50 and matches StartLineTime.
  EXPECT_EQ(plot.StartLinePx, plot.StopLinePx - 1);
  ASSERT_FALSE(starts.empty());
  EXPECT_LE(starts.back(), 50.0);
  EXPECT_EQ(plot.StartLineTime, starts.back());
  plot.MouseUp(Qt::LeftButton);
  EXPECT_FALSE(plot.DraggingStart);

  // The end line stays right of the stop line.
  plot.SetEndLine(true);
  plot.EndLineTime = 90;
  plot.repaint();
  plot.MouseDown(Qt::LeftButton, plot.EndLinePx, MidRow());
  ASSERT_TRUE(plot.DraggingEnd);
  plot.MouseMove(Column(10), MidRow());
  // Dragged left past the stop line, the end line halts one column to its right.
  EXPECT_EQ(plot.EndLinePx, plot.StopLinePx + 1);
  EXPECT_GE(plot.EndLineTime, plot.StopLineTime);
  plot.MouseUp(Qt::LeftButton);
}

TEST_F(PlotMouseTest, DoubleClickTogglesOneCurveAndAllCurves) {
  Show(400, 300);
  int reported = -2;
  plot.OnMouseOver = [&](PlotGraph*, int c) { reported = c; };
  // Near the rising line (curve 0) at t = 20.
  const int row = static_cast<int>(plot.AreaBottom + (20 - plot.YMin) * plot.YScale);
  plot.DblClick(QPoint(Column(20), row));
  EXPECT_EQ(plot.CurrCurve, 0);
  plot.MouseMove(Column(80), row);  // with a curve selected, that curve wherever the pointer is
  EXPECT_EQ(reported, 0);
  // Double-clicking again while a curve is selected returns to all curves, giving -1.
  plot.DblClick(QPoint(Column(80), row));
  EXPECT_EQ(plot.CurrCurve, -1);
  // At t = 80 the falling curve has the value 20, so this picks curve 1.
  plot.DblClick(QPoint(Column(80), static_cast<int>(plot.AreaBottom + 20 * plot.YScale)));
  EXPECT_EQ(plot.CurrCurve, 1);  // near the falling line there

  // A handler that returns false vetoes the double click, so the current curve stays 1.
  plot.OnDoubleClick = [](PlotGraph*, int) { return false; };
  plot.DblClick(QPoint(Column(20), row));
  EXPECT_EQ(plot.CurrCurve, 1);  // the handler cancelled it
}

}  // namespace
}  // namespace delvorin
