// A graph whose colours follow the concentration, drawn as the window and the batch command
// draw it: each curve in its colour of the scale, not black.
#include <gtest/gtest.h>

#include <QImage>

#include "core/analysis.h"
#include "core/plot/colour_scale.h"
#include "support/qt_test_app.h"
#include "support/recording_host.h"
#include "support/synthetic_run.h"
#include "ui/plot/stage_graph.h"

namespace delvorin::testing {
namespace {

// Whether the colour lies within `radius` pixels of p (a line's pixels follow the plot
// area, whose edge follows the widths of tick labels in the machine's fonts).
bool NearColour(const QImage& image, QPoint p, QRgb colour, int radius) {
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      const QPoint q(p.x() + dx, p.y() + dy);
      if (image.rect().contains(q) && image.pixel(q) == colour) return true;
    }
  return false;
}

TEST(ColourByGraph, EachCurveIsDrawnInItsConcentrationsColour) {
  EnsureQtApplication();
  RecordingHost host;
  Analysis a{host};
  // A tenfold dilution series, each curve rising to a level of its own.
  const std::vector<double> concentrations = {1e-8, 1e-7, 1e-6};
  std::vector<TestCurve> curves;
  for (size_t i = 0; i < concentrations.size(); ++i) {
    const double level = 10.0 * static_cast<double>(i + 1);
    TestCurve c = SampledCurve(2, static_cast<int>(i) + 1, 0.0, 1.0, 101,
                               [&](double t) { return level * t / 100.0; });
    c.concentration = concentrations[i];
    curves.push_back(std::move(c));
  }
  ASSERT_TRUE(LoadCurves(a, curves));
  TGraphPropData& record = a.GraphProps.StageProps[StageRaw];
  ChooseColourBy(record, static_cast<int>(CurveColourBy::Concentration));

  PlotGraph graph;
  BindStageGraph(graph, a.Store, StageRaw, record, "Raw", false);
  NameStageCurves(graph, a, StageRaw);
  ASSERT_EQ(graph.ColourLegend.size(), concentrations.size());
  const QImage image = PaintGraphImage(graph, 640, 420);
  ASSERT_FALSE(image.isNull());
  for (size_t i = 0; i < concentrations.size(); ++i) {
    // A third of the way along, away from the corners where a legend may sit.
    const double t = 35.0;
    const double y = 10.0 * static_cast<double>(i + 1) * t / 100.0;
    const QPoint at(static_cast<int>(graph.AreaLeft + (t - graph.XMin) * graph.XScale + 0.5),
                    static_cast<int>(graph.AreaBottom + (y - graph.YMin) * graph.YScale + 0.5));
    const double position = static_cast<double>(i) / 2.0;  // tenfold steps: 0, 1/2, 1
    const QRgb expected = 0xff000000u | SequentialColour(position);
    EXPECT_NE(expected, qRgb(0, 0, 0));
    EXPECT_TRUE(NearColour(image, at, expected, 2)) << "curve " << i;
    EXPECT_FALSE(NearColour(image, at, qRgb(0, 0, 0), 2)) << "curve " << i;
  }
}

}  // namespace
}  // namespace delvorin::testing
