// Printed sensorgrams are thinned to the printer's pixels: the picture is the one every
// point gives, within the line's width, spikes and hidden stretches included, from far
// fewer line points.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <algorithm>
#include <cmath>
#include <utility>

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
    QImage image(1500, 1000, QImage::Format_RGB888);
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
    graph.Plot(painter, 0, 0, 1500, 1000, PlotForPrinter);
    painter.end();
    return picture.size();
  }
  // Coloured pixels of `of` inside the plot area with no pixel of the same colour within
  // `radius` in `in` (32-bit images of one size).
  int Strays(const QImage& of, const QImage& in, int radius) const {
    int strays = 0;
    const int top = static_cast<int>(graph.AreaTop) + 1;
    const int bottom = static_cast<int>(graph.AreaBottom);
    const int left = static_cast<int>(graph.AreaLeft) + 1;
    const int right = static_cast<int>(graph.AreaRight);
    auto at = [](const QImage& image, int x, int y) {
      return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
    };
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        const QRgb colour = at(of, x, y);
        if (colour == kPrintWhite) continue;
        bool found = false;
        for (int dy = -radius; dy <= radius && !found; ++dy)
          for (int dx = -radius; dx <= radius && !found; ++dx)
            found = at(in, std::clamp(x + dx, 0, in.width() - 1),
                       std::clamp(y + dy, 0, in.height() - 1)) == colour;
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
  // Curves whose noise is half a printer pixel high, and ten pixels.
  for (double noise : {0.05, 1.0}) {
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
    // (A line through every point of a noisy stretch zigzags over more pixels: the counts
    // are compared loosely, the places above.)
    for (QRgb hidden : {red, magenta}) {
      EXPECT_GT(Count(all, hidden), 50);
      EXPECT_GT(Count(thinned, hidden), Count(all, hidden) / 2);
    }
  }
}

TEST_F(PrintThinningTest, ThinnedPrintSendsFarFewerLinePoints) {
  // Smooth curves need a few points per stretch; noise of ten printer pixels about one per
  // pixel column (of 2,000 points per 1,000 columns).
  for (const auto& [noise, share] : {std::pair{0.0, 0.1}, std::pair{1.0, 0.7}}) {
    SCOPED_TRACE(noise);
    Make(noise);
    graph.SetAllPoints(true);
    graph.SetDataPtrs(slot);
    Recorded(true);  // the first recording also holds the fonts
    EXPECT_LT(static_cast<double>(Recorded(true)), share * static_cast<double>(Recorded(false)));
  }
}

}  // namespace
}  // namespace delvorin
