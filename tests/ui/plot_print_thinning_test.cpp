// Printed sensorgrams are thinned to the printer's pixels: the picture is the one every
// point gives, within the line's width, spikes and hidden stretches included, from far
// fewer line points.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <cmath>

#include "core/flags.h"
#include "core/plot/palette.h"
#include "support/hand_slot.h"
#include "support/qt_test_app.h"
#include "ui/plot/plot_graph.h"
#include "ui/plot/plot_renderer.h"

namespace delvorin {
namespace {

constexpr QRgb kPrintWhite = 0xffffffffu;

class PrintThinningTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureQtApplication(); }
  void TearDown() override { PlotRenderer::ThinPrintedCurves = true; }

  // Binding curves of 6,000 points at well apart levels, with noise of the given size in
  // response units (the axis spans about 100): curve 0 has a spike of one point, curve 1 a
  // hidden stretch, curve 2 is red with a hidden stretch (drawn magenta).
  void Make(double noise) {
    constexpr int kPoints = 6000;
    testing::SizeSlot(slot, 3, kPoints, kPoints, 0);
    for (int c = 0; c < 3; ++c) {
      slot.RawCurve[static_cast<size_t>(c)] = c;
      slot.CurveFlags[static_cast<size_t>(c)] = c == 2 ? 3 : 4 + c;
      for (int j = 0; j < kPoints; ++j) {
        const double t = j * 0.05;
        const double rise =
            t < 100.0 ? 1.0 - std::exp(-0.05 * t) : 0.993 * std::exp(-0.01 * (t - 100.0));
        slot.X(c)[static_cast<size_t>(j)] = t;
        slot.Y(c)[static_cast<size_t>(j)] =
            25.0 * c + 20.0 * rise + noise * std::sin(1.7 * j + c) * std::cos(0.31 * j);
      }
    }
    slot.Y(0)[3001] += 40.0;
    for (int j = 1500; j <= 1800; ++j) {
      slot.PointFlags(1)[static_cast<size_t>(j)] = WithHideLevel(0, 3);
      slot.PointFlags(2)[static_cast<size_t>(j)] = WithHideLevel(0, 3);
    }
  }
  // The printed graph on a page-sized image, drawn through the general painter as on a
  // printer (a 24-bit image takes no direct lines).
  QImage Print(bool thin) {
    PlotRenderer::ThinPrintedCurves = thin;
    graph.SetAllPoints(true);  // as the Result graphs are shown
    graph.SetDataPtrs(slot);
    QImage image(1800, 1200, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter painter(&image);
    graph.Plot(painter, 0, 0, image.width(), image.height(), PlotForPrinter);
    return image.convertToFormat(QImage::Format_RGB32);
  }
  // The size of the recorded drawing: grows with the line points sent to the painter.
  qsizetype Recorded(bool thin) {
    PlotRenderer::ThinPrintedCurves = thin;
    QPicture picture;
    QPainter painter(&picture);
    graph.Plot(painter, 0, 0, 1800, 1200, PlotForPrinter);
    painter.end();
    return picture.size();
  }
  // Coloured pixels of `of` inside the plot area with no pixel of the same colour within
  // `radius` in `in`.
  int Strays(const QImage& of, const QImage& in, int radius) const {
    int strays = 0;
    for (int y = static_cast<int>(graph.AreaTop) + 1; y < static_cast<int>(graph.AreaBottom); ++y)
      for (int x = static_cast<int>(graph.AreaLeft) + 1; x < static_cast<int>(graph.AreaRight);
           ++x) {
        const QRgb colour = of.pixel(x, y);
        if (colour == kPrintWhite) continue;
        bool found = false;
        for (int dy = -radius; dy <= radius && !found; ++dy)
          for (int dx = -radius; dx <= radius && !found; ++dx)
            found = in.valid(x + dx, y + dy) && in.pixel(x + dx, y + dy) == colour;
        strays += found ? 0 : 1;
      }
    return strays;
  }
  static int Count(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour ? 1 : 0;
    return n;
  }
  // The highest row holding the colour.
  static int Top(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == colour) return y;
    return image.height();
  }

  StageBuffer slot;
  PlotGraph graph;
};

TEST_F(PrintThinningTest, ThinnedPrintShowsWhatEveryPointShows) {
  const QRgb spikeColour = Palette[4] | 0xff000000u;
  const QRgb red = qRgb(255, 0, 0), magenta = qRgb(255, 0, 255);
  // Smooth curves and curves whose noise is several printer pixels high.
  for (double noise : {0.0, 0.05, 1.0}) {
    SCOPED_TRACE(noise);
    Make(noise);
    const QImage all = Print(false);
    const QImage thinned = Print(true);
    const int coloured = static_cast<int>(all.width()) * all.height() - Count(all, kPrintWhite);
    ASSERT_GT(coloured, 5000);
    // Within the one-pixel line's width and a pixel of rounding, either way.
    EXPECT_LE(Strays(thinned, all, 2), coloured / 500);
    EXPECT_LE(Strays(all, thinned, 2), coloured / 500);
    // The spike of one point reaches as high; the hidden stretches keep their colours.
    EXPECT_NEAR(Top(thinned, spikeColour), Top(all, spikeColour), 1);
    for (QRgb hidden : {red, magenta}) {
      EXPECT_GT(Count(all, hidden), 100);
      EXPECT_NEAR(Count(thinned, hidden), Count(all, hidden), Count(all, hidden) / 4);
    }
  }
}

TEST_F(PrintThinningTest, ThinnedPrintSendsFarFewerLinePoints) {
  for (double noise : {0.0, 1.0}) {
    SCOPED_TRACE(noise);
    Make(noise);
    graph.SetAllPoints(true);
    graph.SetDataPtrs(slot);
    EXPECT_LT(Recorded(true) * 3, Recorded(false));
  }
}

}  // namespace
}  // namespace delvorin
