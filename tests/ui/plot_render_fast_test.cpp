// Thin sensorgram lines written straight into the image, by one thread or several: the
// picture is the one the general painter draws, and the same whatever the thread count.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/flags.h"
#include "support/hand_slot.h"
#include "support/qt_test_app.h"
#include "ui/plot/plot_graph.h"
#include "ui/plot/plot_renderer.h"

namespace delvorin {
namespace {

class FastLinesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureQtApplication(); }
  void TearDown() override {
    PlotRenderer::Threads = 0;
    PlotRenderer::MinPointsToShare = 200000;
  }

  // Noisy binding curves in every palette colour, each with its own rise and level, so
  // that they cross and overlap.
  void Make(int curves, int points) {
    testing::SizeSlot(slot, curves, points, points, 0);
    for (int c = 0; c < curves; ++c) {
      slot.RawCurve[static_cast<size_t>(c)] = c;
      slot.CurveFlags[static_cast<size_t>(c)] = 1 + c % 15;
      for (int j = 0; j < points; ++j) {
        const double t = j * 0.5;
        const double level = 10.0 + 4.0 * c;
        slot.X(c)[static_cast<size_t>(j)] = t;
        slot.Y(c)[static_cast<size_t>(j)] = level * (1.0 - std::exp(-0.02 * (c + 1) * t)) +
                                            3.0 * std::sin(0.7 * j + c) * std::cos(0.13 * j);
      }
    }
  }
  void Hide(int c, int from, int to) {
    for (int j = from; j <= to; ++j)
      slot.PointFlags(c)[static_cast<size_t>(j)] = WithHideLevel(0, 4);
  }
  QImage Render(QImage::Format format, int threads, QSize size = QSize(360, 240)) {
    PlotRenderer::Threads = threads;
    PlotRenderer::MinPointsToShare = 0;
    graph.SetDataPtrs(slot);
    QImage image(size, format);
    image.fill(Qt::white);
    QPainter painter(&image);
    graph.Plot(painter, 0, 0, image.width(), image.height(), 0);
    if (const char* dump = std::getenv("DELVORIN_PLOT_DUMP"))
      image.save(QString("%1/fast_%2_%3.png").arg(dump).arg(threads).arg(++dumps_));
    return image;
  }
  // Every pixel of `of` inside the plot area that is not white has its colour within one
  // pixel in `in`. Returns the count of those that do not.
  int Unmatched(const QImage& of, const QImage& in) const {
    int missing = 0;
    for (int y = static_cast<int>(graph.AreaTop) + 1; y < static_cast<int>(graph.AreaBottom); ++y)
      for (int x = static_cast<int>(graph.AreaLeft) + 1; x < static_cast<int>(graph.AreaRight);
           ++x) {
        const QRgb colour = of.pixel(x, y);
        if (colour == qRgb(255, 255, 255)) continue;
        bool found = false;
        for (int dy = -1; dy <= 1 && !found; ++dy)
          for (int dx = -1; dx <= 1 && !found; ++dx) found = in.pixel(x + dx, y + dy) == colour;
        missing += found ? 0 : 1;
      }
    return missing;
  }
  int Coloured(const QImage& image) const {
    int n = 0;
    for (int y = static_cast<int>(graph.AreaTop) + 1; y < static_cast<int>(graph.AreaBottom); ++y)
      for (int x = static_cast<int>(graph.AreaLeft) + 1; x < static_cast<int>(graph.AreaRight); ++x)
        n += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    return n;
  }

  QPoint PixelOf(int c, int j) const {
    const double x = slot.X(c)[static_cast<size_t>(j)], y = slot.Y(c)[static_cast<size_t>(j)];
    return QPoint(static_cast<int>(graph.AreaLeft + (x - graph.XMin) * graph.XScale + 0.5),
                  static_cast<int>(graph.AreaBottom + (y - graph.YMin) * graph.YScale + 0.5));
  }
  int CountColour(const QImage& image, QRgb colour) const {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour ? 1 : 0;
    return n;
  }
  template <typename Check>
  void ForEachCase(Check check);

  StageBuffer slot;
  PlotGraph graph;
  int dumps_ = 0;
};

// The cases every comparison goes through: thinned and every point, hidden stretches (red,
// and magenta on a red curve), a hidden and a bold and a highlighted curve drawn on top,
// and one chosen curve.
template <typename Check>
void FastLinesTest::ForEachCase(Check check) {
  for (bool all : {false, true}) {
    graph.SetAllPoints(all);
    Make(40, 900);
    graph.CurrCurve = -1;
    check(all ? "all points" : "thinned");
    slot.CurveFlags[3] = 3;  // red
    slot.PointFlags(3)[400] = WithHideLevel(0, 2);
    slot.PointFlags(7)[100] = WithHideLevel(0, 1);
    slot.PointFlags(7)[101] = WithHideLevel(0, 1);
    slot.PointFlags(7)[102] = WithHideLevel(0, 1);
    slot.CurveFlags[9] |= CurveHidden;
    slot.CurveFlags[12] |= CurveBold;
    slot.CurveFlags[20] |= CurveHighlighted;
    slot.CurveFlags[21] |= CurveNotShown;
    slot.CurveFlags[22] = 0;  // no colour: not drawn
    check(all ? "all points, marked" : "thinned, marked");
    graph.CurrCurve = 12;
    check(all ? "all points, one curve" : "thinned, one curve");
    graph.CurrCurve = -1;
  }
}

TEST_F(FastLinesTest, SharingTheCurvesAmongThreadsDrawsTheSamePicture) {
  ForEachCase([&](const char* what) {
    const QImage one = Render(QImage::Format_RGB32, 1);
    EXPECT_EQ(PlotRenderer::LastSharedDrawing().threads, 1) << what;
    const double ymin = graph.YMin, ymax = graph.YMax, xmax = graph.XMax;
    const QImage two = Render(QImage::Format_RGB32, 2);
    EXPECT_EQ(graph.YMin, ymin) << what;  // the range read by two threads is the same
    EXPECT_EQ(graph.YMax, ymax) << what;
    EXPECT_EQ(graph.XMax, xmax) << what;
    EXPECT_EQ(PlotRenderer::LastSharedDrawing().threads, 2) << what;
    const QImage three = Render(QImage::Format_ARGB32_Premultiplied, 3);
    EXPECT_GT(Coloured(one), 500) << what;
    EXPECT_TRUE(one == two) << what;
    EXPECT_TRUE(one == three.convertToFormat(QImage::Format_RGB32)) << what;
  });
  // The overlaps come out in curve order: where the last curve lies, its colour is on top.
  Make(40, 900);
  graph.SetAllPoints(true);
  const QImage image = Render(QImage::Format_RGB32, 2);
  const QRgb last = Palette[static_cast<size_t>(ColourIndex(slot.CurveFlags[39]))] | 0xff000000u;
  int onTop = 0;
  for (int j = 100; j < 900; j += 50) onTop += image.pixel(PixelOf(39, j)) == last ? 1 : 0;
  EXPECT_GE(onTop, 14);  // a point's pixel may differ by a rounding step
}

TEST_F(FastLinesTest, DirectLinesMatchTheGeneralPainter) {
  ForEachCase([&](const char* what) {
    const QImage fast = Render(QImage::Format_RGB32, 2);
    // A 24-bit image takes no direct lines: everything goes through the painter.
    const QImage painted = Render(QImage::Format_RGB888, 1).convertToFormat(QImage::Format_RGB32);
    const int fastCount = Coloured(fast), paintedCount = Coloured(painted);
    EXPECT_GT(fastCount, 500) << what;
    EXPECT_NEAR(fastCount, paintedCount, paintedCount / 20) << what;
    // The painter rounds some half-way steps of a line the other way: where many curves
    // overlap, a pixel may then keep a neighbouring curve's colour. A few in a hundred.
    EXPECT_LE(Unmatched(fast, painted), fastCount / 33) << what;
    EXPECT_LE(Unmatched(painted, fast), paintedCount / 33) << what;
  });
}

TEST_F(FastLinesTest, HiddenStretchesStayRedWhenShared) {
  Make(30, 900);
  graph.SetAllPoints(true);
  slot.CurveFlags[29] = 2;
  const int before = CountColour(Render(QImage::Format_RGB32, 2), qRgb(255, 0, 0));
  Hide(29, 300, 360);  // the last curve: nothing is drawn over it
  const QImage image = Render(QImage::Format_RGB32, 2);
  EXPECT_GT(CountColour(image, qRgb(255, 0, 0)), before + 40);
  int red = 0;
  for (int j = 302; j < 359; j += 4) {
    const QPoint at = PixelOf(29, j);
    bool found = false;
    for (int dy = -1; dy <= 1; ++dy)
      found = found || image.pixel(at.x(), at.y() + dy) == qRgb(255, 0, 0);
    red += found ? 1 : 0;
  }
  EXPECT_GE(red, 13);
}

// A drawing of more colours than a byte can number goes into the image's own pixels: the
// same pixels as the drawing of a few colours, each in its curve's colour.
TEST_F(FastLinesTest, CurvesOfManyColoursTakeThePixelsOfFewColours) {
  Make(300, 120);
  graph.SetAllPoints(true);
  for (int threads : {1, 2}) {
    graph.CurveColours.clear();
    const QImage few = Render(QImage::Format_RGB32, threads);
    graph.CurveColours.resize(300);
    for (size_t c = 0; c < 300; ++c) graph.CurveColours[c] = 0x102030u + 0x010101u * c;
    const QImage many = Render(QImage::Format_RGB32, threads);
    int differ = 0, coloured = 0;
    for (int y = static_cast<int>(graph.AreaTop) + 1; y < static_cast<int>(graph.AreaBottom); ++y)
      for (int x = static_cast<int>(graph.AreaLeft) + 1; x < static_cast<int>(graph.AreaRight);
           ++x) {
        const bool a = few.pixel(x, y) != qRgb(255, 255, 255);
        const bool b = many.pixel(x, y) != qRgb(255, 255, 255);
        differ += a != b ? 1 : 0;
        coloured += a ? 1 : 0;
      }
    EXPECT_GT(coloured, 2000) << threads;
    EXPECT_EQ(differ, 0) << threads;
    int last = 0;  // the last curve lies on top in its own colour
    for (int j = 10; j < 120; j += 10)
      last += many.pixel(PixelOf(299, j)) == (0xff000000u | graph.CurveColours[299]) ? 1 : 0;
    EXPECT_GE(last, 9) << threads;
  }
  graph.CurveColours.clear();
}

// What one drawing writes into its layers never shows in the next, whatever its size.
TEST_F(FastLinesTest, EachDrawingStartsFromEmptyLayers) {
  Make(40, 900);
  graph.SetAllPoints(false);
  graph.CurrCurve = 5;
  const QImage before = Render(QImage::Format_RGB32, 2, QSize(200, 150));
  graph.CurrCurve = -1;
  EXPECT_GT(Coloured(Render(QImage::Format_RGB32, 2)), 2000);
  graph.CurrCurve = 5;
  const QImage after = Render(QImage::Format_RGB32, 2, QSize(200, 150));
  EXPECT_GT(Coloured(after), 100);
  EXPECT_TRUE(before == after);
  graph.CurrCurve = -1;
}

// A drawing starts from the curves' extremes the last drawing found and checks them as it
// draws: after the curves change, picture and range are those of a graph drawn afresh.
TEST_F(FastLinesTest, ARangeFromTheLastDrawingFollowsChangedCurves) {
  struct Change {
    const char* what;
    void (*apply)(StageBuffer&);
  };
  const Change changes[] = {
      {"nothing", [](StageBuffer&) {}},
      {"a point rises above every curve", [](StageBuffer& s) { s.Y(7)[300] = 900.0; }},
      {"a point moves within the range", [](StageBuffer& s) { s.Y(7)[300] = 20.0; }},
      {"the highest curve falls",
       [](StageBuffer& s) {
         for (double& v : s.Y(39)) v *= 0.5;
       }},
      {"the highest curve is not shown", [](StageBuffer& s) { s.CurveFlags[39] |= CurveNotShown; }},
      {"a point is not a number",
       [](StageBuffer& s) { s.Y(5)[401] = std::numeric_limits<double>::quiet_NaN(); }},
  };
  for (int threads : {1, 2})
    for (const Change& change : changes) {
      Make(40, 900);
      graph.SetAllPoints(false);
      Render(QImage::Format_RGB32, threads);  // the graph keeps the curves' extremes
      change.apply(slot);
      const QImage kept = Render(QImage::Format_RGB32, threads);
      PlotGraph fresh;
      fresh.SetAllPoints(false);
      fresh.SetDataPtrs(slot);
      QImage image(kept.size(), QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      fresh.Plot(painter, 0, 0, image.width(), image.height(), 0);
      painter.end();
      EXPECT_EQ(graph.YMin, fresh.YMin) << change.what << ", " << threads;
      EXPECT_EQ(graph.YMax, fresh.YMax) << change.what << ", " << threads;
      EXPECT_GT(Coloured(kept), 2000) << change.what << ", " << threads;
      EXPECT_TRUE(kept == image) << change.what << ", " << threads;
    }
}

}  // namespace
}  // namespace delvorin
