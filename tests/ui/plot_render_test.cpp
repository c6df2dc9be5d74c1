// Graphs drawn into offscreen images: the pixels that matter are where they belong.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "core/plot/palette.h"
#include "support/hand_slot.h"
#include "support/qt_test_app.h"
#include "ui/plot/plot_graph.h"

namespace delvorin {
namespace {

class PlotImageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureQtApplication(); }

  // A slot of sensorgrams filled by hand.
  void Make(int curves, int capacity) {
    testing::SizeSlot(slot, curves, capacity, 0, 1);
    for (int c = 0; c < curves; ++c) slot.RawCurve[static_cast<size_t>(c)] = c;
  }
  void Curve(int c, int colour, int n, const std::function<double(int)>& x,
             const std::function<double(int)>& y) {
    for (int j = 0; j < n; ++j) {
      slot.X(c)[static_cast<size_t>(j)] = x(j);
      slot.Y(c)[static_cast<size_t>(j)] = y(j);
    }
    slot.PointCount[static_cast<size_t>(c)] = n;
    slot.CurveFlags[static_cast<size_t>(c)] = colour;
  }
  QImage Render(int w, int h, unsigned options = 0) {
    graph.SetDataPtrs(slot, models);
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    graph.Plot(painter, 0, 0, w, h, options);
    // DELVORIN_PLOT_DUMP=folder keeps every image for a look.
    if (const char* dump = std::getenv("DELVORIN_PLOT_DUMP")) {
      const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
      image.save(QString("%1/%2_%3.png").arg(dump, test->name()).arg(++dumps_));
    }
    return image;
  }
  // Rows of the frame's top and bottom edges: the rows that are black over half the width.
  static std::pair<int, int> FrameRows(const QImage& image) {
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
      int black = 0;
      for (int x = 0; x < image.width(); ++x) black += image.pixel(x, y) == qRgb(0, 0, 0) ? 1 : 0;
      if (black > image.width() / 2) {
        if (top < 0) top = y;
        bottom = y;
      }
    }
    return {top, bottom};
  }
  static int CountColour(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour ? 1 : 0;
    return n;
  }
  // Whether the colour lies within `radius` pixels of p. Lines are probed this way, never by
  // one pixel: where a line's pixels fall depends on the plot area, whose left edge follows
  // the width of the tick labels in the fonts of the machine.
  static bool Near(const QImage& image, QPoint p, QRgb colour, int radius = 2) {
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx) {
        const QPoint q(p.x() + dx, p.y() + dy);
        if (image.rect().contains(q) && image.pixel(q) == colour) return true;
      }
    return false;
  }
  // The pixel of a data point, as the graph maps it.
  QPoint PixelOf(double x, double y) const {
    return QPoint(static_cast<int>(graph.AreaLeft + (x - graph.XMin) * graph.XScale + 0.5),
                  static_cast<int>(graph.AreaBottom + (y - graph.YMin) * graph.YScale + 0.5));
  }
  // Rows in column x that have the colour.
  static std::vector<int> RowsOf(const QImage& image, int x, QRgb colour) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
      if (image.pixel(x, y) == colour) rows.push_back(y);
    return rows;
  }

  StageBuffer slot;
  PlotGraph graph;
  int dumps_ = 0;
  const ModelSource* models = nullptr;
  static constexpr QRgb kRed = 0xffff0000, kBlue = 0xff0000ff, kGreen = 0xff00ff00;
  static constexpr QRgb kGrey = 0xffc0c0c0, kMagenta = 0xffff00ff, kOrange = 0xffff6305;
};

TEST_F(PlotImageTest, CurvesSitAtTheirValuesInTheirPaletteColours) {
  Make(2, 50);
  Curve(
      0, 3, 50, [](int j) { return j; }, [](int) { return 2.0; });  // red
  Curve(
      1, 2, 50, [](int j) { return j; }, [](int) { return 8.0; });  // blue
  graph.XTitle = "Time";
  graph.YTitle = "Response";
  const QImage image = Render(400, 300);
  const int column = 200;
  const auto [top, bottom] = FrameRows(image);
  ASSERT_GT(bottom - top, 100);
  // The y axis runs from 2 - 0.2 to 8 + 0.8 between the frame's edges.
  auto expectedRow = [&](double v) { return bottom - (v - 1.8) / (8.8 - 1.8) * (bottom - top); };
  const std::vector<int> red = RowsOf(image, column, kRed);
  const std::vector<int> blue = RowsOf(image, column, kBlue);
  ASSERT_EQ(red.size(), 1u);
  ASSERT_EQ(blue.size(), 1u);
  EXPECT_NEAR(red[0], expectedRow(2.0), 2.0);
  EXPECT_NEAR(blue[0], expectedRow(8.0), 2.0);
  // Nothing of the data strays outside the frame.
  EXPECT_TRUE(RowsOf(image, 5, kRed).empty());
}

TEST_F(PlotImageTest, ZeroLinesCrossTheAreaInColourButNotInMonochrome) {
  Make(1, 20);
  Curve(
      0, 3, 20, [](int j) { return j - 5.0; }, [](int j) { return (j - 10) * 0.5; });
  const QImage image = Render(400, 300);
  // y from -5.5 to 4.95: the grey zero row sits 5.5 / 10.45 of the way up the frame.
  const int column = 320;  // where the curve is well above zero
  const auto [top, bottom] = FrameRows(image);
  const std::vector<int> grey = RowsOf(image, column, kGrey);
  ASSERT_FALSE(grey.empty());
  EXPECT_NEAR(grey[0], bottom - 5.5 / 10.45 * (bottom - top), 2.0);
  // x runs from -5 to 14: the vertical zero line stands 5/19 of the way across.
  int greyColumn = -1;
  const int row = top + 10;
  for (int x = 0; x < image.width(); ++x)
    if (image.pixel(x, row) == kGrey) greyColumn = x;
  ASSERT_GE(greyColumn, 0);

  const QImage mono = Render(400, 300, PlotMonochrome);
  EXPECT_EQ(mono.pixel(column, grey[0]), qRgb(255, 255, 255));
  EXPECT_EQ(CountColour(mono, kRed), 0);
  for (int y = 0; y < mono.height(); ++y)
    for (int x = 0; x < mono.width(); ++x) {
      const QRgb p = mono.pixel(x, y);
      ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << "," << y;
    }
}

TEST_F(PlotImageTest, HiddenPointsTurnTheirSegmentsRedAndMagentaOnRedCurves) {
  Make(2, 21);
  Curve(
      0, 2, 21, [](int j) { return j; }, [](int) { return 1.0; });
  Curve(
      1, 3, 21, [](int j) { return j; }, [](int) { return 3.0; });
  slot.PointFlags(0)[10] = WithHideLevel(0, 14);
  slot.PointFlags(1)[10] = WithHideLevel(0, 14);
  graph.SetAllPoints(true);
  const QImage image = Render(420, 300);
  // Columns of points 9..11 hold the hidden colour, columns far away the curve's own.
  auto column = [&](double x) {
    return static_cast<int>(graph.AreaLeft + (x - graph.XMin) * graph.XScale + 0.5);
  };
  EXPECT_FALSE(RowsOf(image, column(9.5), kRed).empty());
  EXPECT_FALSE(RowsOf(image, column(10.5), kRed).empty());
  EXPECT_FALSE(RowsOf(image, column(9.5), kMagenta).empty());
  EXPECT_FALSE(RowsOf(image, column(3), kBlue).empty());
  EXPECT_TRUE(RowsOf(image, column(3), kMagenta).empty());
  EXPECT_EQ(RowsOf(image, column(3), kRed).size(), 1u);  // only the red curve
}

TEST_F(PlotImageTest, NotShownAndColourlessCurvesAreNotDrawn) {
  Make(3, 10);
  Curve(
      0, 4, 10, [](int j) { return j; }, [](int j) { return j; });
  Curve(
      1, 4 | CurveNotShown, 10, [](int j) { return j; }, [](int j) { return 9 - j; });
  Curve(
      2, 0, 10, [](int j) { return j; }, [](int) { return 4.0; });
  const QImage image = Render(300, 300);
  // Only the rising line is green: at the middle column there is one green run.
  auto column = [&](double x) {
    return static_cast<int>(graph.AreaLeft + (x - graph.XMin) * graph.XScale + 0.5);
  };
  const std::vector<int> rows = RowsOf(image, column(2), kGreen);
  ASSERT_FALSE(rows.empty());
  const int risingRow = static_cast<int>(graph.AreaBottom + (2 - graph.YMin) * graph.YScale);
  for (int r : rows) EXPECT_NEAR(r, risingRow, 3);
  // Nothing at all where the colourless curve would be (y = 4, away from the green line).
  const int flatRow = static_cast<int>(graph.AreaBottom + (4 - graph.YMin) * graph.YScale + 0.5);
  EXPECT_EQ(image.pixel(column(8), flatRow), qRgb(255, 255, 255));

  // With nothing shown there are no ranges and Plot draws nothing at all.
  slot.CurveFlags[0] |= CurveNotShown;
  slot.CurveFlags[2] |= CurveNotShown;
  const QImage empty = Render(300, 300);
  EXPECT_EQ(CountColour(empty, qRgb(255, 255, 255)), 300 * 300);
}

TEST_F(PlotImageTest, ThinnedLongCurveKeepsASinglePointSpike) {
  Make(1, 3000);
  Curve(
      0, 2, 3000, [](int j) { return j * 0.1; },
      [](int j) { return j == 1502 ? 100.0 : j / 300.0; });
  const QImage image = Render(300, 200);
  ASSERT_GT(graph.CalcPinc(0, 0, 299.9), 1);
  // The spike reaches the top tenth of the plot area.
  int highest = image.height();
  for (int x = 0; x < image.width(); ++x) {
    const std::vector<int> rows = RowsOf(image, x, kBlue);
    if (!rows.empty()) highest = std::min(highest, rows.front());
  }
  EXPECT_LT(highest, graph.AreaTop + (graph.AreaBottom - graph.AreaTop) * 0.15);
  // The last point is drawn: blue reaches the right end of the data.
  const int lastColumn = static_cast<int>(graph.AreaLeft + (299.9 - graph.XMin) * graph.XScale);
  EXPECT_FALSE(RowsOf(image, lastColumn, kBlue).empty());
}

TEST_F(PlotImageTest, ModelsAreDrawnThroughTheHookWithinTheCurveTimes) {
  Make(1, 101);
  Curve(
      0, 2, 101, [](int j) { return j; }, [](int j) { return j * 0.1; });
  ModelSource hook;
  int evaluations = 0;
  hook.Describe = [](int raw, ModelParameters& m) {
    if (raw != 0) return false;
    m.Type = 2;
    m.InjectionStart = 10;
    m.InjectionEnd = 60;
    m.Rmax = 20;
    return true;
  };
  hook.Evaluate = [&](int, const ModelParameters&, std::span<const double> t,
                      std::span<double> out) {
    ++evaluations;
    for (size_t k = 0; k < t.size(); ++k) out[k] = 5.0;
    return 0;
  };
  graph.SetShowModels(true);
  models = &hook;
  QImage image = Render(400, 300);
  EXPECT_TRUE(graph.HasSim());
  EXPECT_GT(evaluations, 0);
  // The model at 5 runs across the plot area (probed on the rows next to its own too).
  const int row = PixelOf(0, 5).y();
  int orange = 0;
  for (int x = 0; x < image.width(); ++x) orange += Near(image, QPoint(x, row), kOrange, 1);
  EXPECT_GT(orange, (graph.AreaRight - graph.AreaLeft) * 0.8);

  // Normalised models are in percent of Rmax: 5 of 20 is 25 %, off this axis (max 11).
  graph.SetNormModel(true);
  image = Render(400, 300);
  EXPECT_EQ(CountColour(image, kOrange), 0);
  graph.SetNormModel(false);

  // A failed evaluation draws nothing; a curve that is not shown has no simulation.
  hook.Evaluate = [](int, const ModelParameters&, std::span<const double>, std::span<double>) {
    return 3;
  };
  image = Render(400, 300);
  EXPECT_EQ(CountColour(image, kOrange), 0);
  slot.CurveFlags[0] |= CurveNotShown;
  EXPECT_FALSE(graph.HasSim());
}

// Responses at the top of the doubles are drawn on a finite axis with ticks.
TEST_F(PlotImageTest, HugeResponsesStillGiveAnAxisAndTheCurve) {
  Make(1, 40);
  Curve(
      0, 2, 40, [](int j) { return j; }, [](int j) { return 1.2e308 + j * 1.5e306; });
  const QImage image = Render(400, 300);
  EXPECT_TRUE(std::isfinite(graph.YMax) && std::isfinite(graph.YMin));
  EXPECT_TRUE(std::isfinite(graph.YScale) && graph.YScale < 0);
  EXPECT_GE(graph.YMax, 1.2e308 + 39 * 1.5e306);  // 10 % above it would overflow
  EXPECT_GT(graph.YTick, 0);
  EXPECT_GE(TickValues(graph.YMin, graph.YMax, graph.YTick).size(), 2u);
  // The rising line is drawn from end to end.
  EXPECT_TRUE(Near(image, PixelOf(2, 1.2e308 + 2 * 1.5e306), kBlue));
  EXPECT_TRUE(Near(image, PixelOf(37, 1.2e308 + 37 * 1.5e306), kBlue));
}

TEST_F(PlotImageTest, TrendSeriesJoinsEachPointToTheNextOnly) {
  Make(3, 9);
  const int injections[] = {2, 5, 9};
  const double responses[] = {0, 10, 0};
  for (int c = 0; c < 3; ++c) {
    slot.X(c)[0] = 1e-6;
    slot.Y(c)[0] = responses[c];
    slot.PointFlags(c)[kSlotInjection] = injections[c];
    slot.PointCount[static_cast<size_t>(c)] = 9;
    slot.CurveFlags[static_cast<size_t>(c)] = 2;
  }
  graph.SetTrendPlot(true);
  // The same at several sizes, so that the segments cross the pixel grid differently.
  for (const QSize size : {QSize(400, 300), QSize(333, 251), QSize(520, 410)}) {
    const QImage image = Render(size.width(), size.height());
    EXPECT_TRUE(Near(image, PixelOf(3.5, 5), kBlue)) << size.width();   // on the segment 2-5
    EXPECT_TRUE(Near(image, PixelOf(7, 5), kBlue)) << size.width();     // on the segment 5-9
    EXPECT_FALSE(Near(image, PixelOf(5.5, 0), kBlue)) << size.width();  // no segment 2-9
  }
}

TEST_F(PlotImageTest, AffinitySeriesJoinsTheMeansOfReplicates) {
  Make(12, 9);
  const double conc[] = {1, 2, 3, 4};
  for (int c = 0; c < 12; ++c) {
    slot.X(c)[0] = conc[c / 3];
    slot.Y(c)[0] = 10.0 * (c / 3 + 1) + (c % 3 - 1) * 2.0;  // means 10, 20, 30, 40
    slot.PointCount[static_cast<size_t>(c)] = 9;
    slot.CurveFlags[static_cast<size_t>(c)] = 3;
  }
  graph.SetKdPlot(true);
  graph.ErrorBars = 3;
  const QImage image = Render(400, 300);
  // Half way between the means at 1 and 2 lies on the line.
  EXPECT_TRUE(Near(image, PixelOf(1.5, 15), kRed));
  // The standard deviation of 8, 10, 12 is 2: the bar reaches from 8 to 12 at x = 1.
  EXPECT_TRUE(Near(image, PixelOf(1, 12) + QPoint(0, 1), kRed, 1));
  EXPECT_TRUE(Near(image, PixelOf(1, 8) - QPoint(0, 1), kRed, 1));
  EXPECT_FALSE(Near(image, PixelOf(1, 13.5), kRed, 1));
}

TEST_F(PlotImageTest, VerticalLinesAtTheirTimes) {
  Make(1, 11);
  Curve(
      0, 1, 11, [](int j) { return j * 10.0; }, [](int j) { return j; });
  graph.SetTimeLines(true);
  graph.StartLineTime = 20;
  graph.StopLineTime = 60;
  graph.SetDataPtrs(slot);
  const QImage image = Render(400, 300);
  auto column = [&](double t) {
    return static_cast<int>(std::floor((t - graph.XMin) * graph.XScale + graph.AreaLeft + 0.5));
  };
  EXPECT_EQ(graph.StartLinePx, column(20));
  EXPECT_EQ(graph.StopLinePx, column(60));
  const int row = static_cast<int>(graph.AreaTop + 5);
  EXPECT_EQ(image.pixel(graph.StartLinePx, row), kGreen);
  EXPECT_EQ(image.pixel(graph.StopLinePx, row), kRed);
}

}  // namespace
}  // namespace delvorin

namespace delvorin {
namespace {

// A fitted series on the logarithmic axis with a legend, an inset, and labelled points.
TEST_F(PlotImageTest, FittedIsothermLegendInsetAndLabelsOnALogAxis) {
  const double conc[] = {1e-9, 3e-9, 1e-8, 3e-8, 1e-7, 3e-7};
  const double kd = 2e-8, rmax = 100;
  Make(6, 9);
  for (int c = 0; c < 6; ++c) {
    slot.X(c)[0] = conc[c];
    slot.X(c)[3] = std::log10(conc[c]);
    slot.X(c)[1] = kd;
    slot.Y(c)[1] = rmax;
    slot.Y(c)[0] = rmax * conc[c] / (kd + conc[c]) + (c % 2 ? 2.0 : -2.0);
    slot.PointFlags(c)[kSlotFitFlags] = 1;
    slot.PointFlags(c)[kSlotLabels] = c == 3 ? kLabelMarkA : 0;
    slot.PointCount[static_cast<size_t>(c)] = 9;
    slot.CurveFlags[static_cast<size_t>(c)] = 2 | (3 << 4);  // blue squares
  }
  graph.SetProperties(DefaultGraphProperties(gtBound));
  graph.SetKdPlot(true);
  graph.SetLogPlot(true);
  graph.ShowPoints = true;
  graph.PointLabelFormat = "y";
  graph.LegendItems = {{"Analyte [2]", {0, qRgb(0, 0, 255), 1}}};
  graph.InsetLines = {"KD = 20 nM"};
  const QImage image = Render(500, 350);
  // The isotherm passes through its value at KD, half of Rmax, between the data points.
  EXPECT_TRUE(Near(image, PixelOf(std::log10(kd), rmax / 2), kBlue));
  // The legend and the inset each cast a grey shadow; the log axis has no vertical zero line.
  EXPECT_GT(CountColour(image, kGrey), 20);
  EXPECT_EQ(graph.ShownTitle, "");
}

}  // namespace
}  // namespace delvorin
