// Dragging a time line repaints the columns it left and reached over the picture of the
// data, which is not drawn again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cmath>

#include "support/qt_test_app.h"
#include "support/synthetic_run.h"
#include "ui/plot/t_plot.h"

namespace delvorin {
namespace {

class LineDragTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureQtApplication(); }

  void SetUp() override {
    testing::FillRaw(store, {testing::SampledCurve(1, 1, 0, 1, 101, [](double t) { return t; })});
    store.Raw().CurveFlags = {2};
    plot.resize(400, 300);
    plot.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
    plot.SetDataPtrs(store.Raw());
    plot.OnPainted = [this](PlotGraph*) { ++drawings; };
    plot.SetTimeLines(true);
    plot.StartLineTime = 20;
    plot.StopLineTime = 80;
    plot.repaint();
  }
  int MidRow() const { return static_cast<int>((plot.AreaTop + plot.AreaBottom) / 2); }
  // Rows of the column that show the colour, on what the widget shows now.
  int RowsWith(const QImage& shown, int column, QRgb colour) const {
    int n = 0;
    for (int y = static_cast<int>(plot.AreaTop) + 1; y < static_cast<int>(plot.AreaBottom); ++y)
      n += shown.pixel(column, y) == colour ? 1 : 0;
    return n;
  }

  CurveStore store;
  TPlot plot;
  int drawings = 0;
};

TEST_F(LineDragTest, DraggedLinesMoveOverTheDataWithoutRedrawingIt) {
  ASSERT_EQ(drawings, 1);
  const int from = plot.StartLinePx;
  const QImage data = plot.Image();
  plot.MouseDown(Qt::LeftButton, from, MidRow());
  ASSERT_TRUE(plot.DraggingStart);
  for (int x = from + 5; x <= from + 60; x += 5) {
    plot.MouseMove(x, MidRow());
    QApplication::processEvents();
  }
  plot.MouseUp(Qt::LeftButton);
  QApplication::processEvents();
  const int to = plot.StartLinePx;
  EXPECT_EQ(to, from + 60);
  // Dragging the stop line too, and a chop mark on a graph without lines.
  plot.MouseDown(Qt::LeftButton, plot.StopLinePx, MidRow());
  ASSERT_TRUE(plot.DraggingStop);
  plot.MouseMove(plot.StopLinePx - 30, MidRow());
  plot.MouseUp(Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(drawings, 1);
  EXPECT_TRUE(plot.Image() == data);

  // What the widget shows: the green line at its new column only, the old column as the
  // data's picture has it.
  const QImage shown = plot.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const int rows = static_cast<int>(plot.AreaBottom - plot.AreaTop) - 1;
  EXPECT_GE(RowsWith(shown, to, qRgb(0, 255, 0)), rows * 9 / 10);
  EXPECT_EQ(RowsWith(shown, from, qRgb(0, 255, 0)), 0);
  for (int y = static_cast<int>(plot.AreaTop) + 1; y < static_cast<int>(plot.AreaBottom); ++y)
    ASSERT_EQ(shown.pixel(from, y), data.pixel(from, y)) << y;
  EXPECT_GE(RowsWith(shown, plot.StopLinePx, qRgb(255, 0, 0)), rows * 9 / 10);
}

TEST_F(LineDragTest, AChangedGraphIsStillDrawnAgainWhileALineMoves) {
  plot.MouseDown(Qt::LeftButton, plot.StartLinePx, MidRow());
  ASSERT_TRUE(plot.DraggingStart);
  plot.Invalidate();  // the data changed meanwhile
  plot.MouseMove(plot.StartLinePx + 10, MidRow());
  QApplication::processEvents();
  plot.MouseUp(Qt::LeftButton);
  EXPECT_EQ(drawings, 2);
}

}  // namespace
}  // namespace delvorin
