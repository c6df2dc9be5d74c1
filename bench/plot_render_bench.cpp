// Redraw time of the Data page graph with 1,600 curves of 3,000 points, drawn into an
// offscreen 1600 x 1000 image as the window draws it: thinned (the window's default) on one
// core and shared by two threads, with every point, and for comparison the same curves drawn
// through the general painter's drawPolyline with every point (what a plain Qt graph does),
// with the ratio of the two. Run with QT_QPA_PLATFORM=offscreen. Prints milliseconds per
// redraw and exits with 1 when a redraw misses the goal.
//
// The goal is measured on one core in processor time: the thinned redraw with one thread.
// The shared redraw's measure is the processor time of the longer path: the calling
// thread's time, plus what the helper thread took beyond the calling thread's own share in
// each shared part (the wait an idle two-core machine would see).
// Processor times count other users of a shared machine as little as possible; the
// wall-clock time is printed beside them.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

#include "core/cpu_clock.h"
#include "core/flags.h"
#include "core/plot/graph_properties.h"
#include "core/plot/palette.h"
#include "ui/plot/plot_graph.h"
#include "ui/plot/plot_renderer.h"

namespace {

using delvorin::StageBuffer;

// Binding curves: baseline, association from 60 s, dissociation from 180 s, a little noise,
// a spike at the injection start, every curve in one of the palette colours.
StageBuffer MakeSlot(int curves, int points) {
  StageBuffer s;
  s.CurveCount = curves;
  s.Capacity = points;
  const size_t n = static_cast<size_t>(curves) * static_cast<size_t>(points);
  s.YData.resize(n);
  s.XData.resize(n);
  s.PointFlagData.assign(n, 0);
  s.RawPointIndexData.assign(n, 0);
  s.PointCount.assign(static_cast<size_t>(curves), points);
  s.RawCurve.resize(static_cast<size_t>(curves));
  s.CurveFlags.resize(static_cast<size_t>(curves));
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0.0, 0.3);
  for (int c = 0; c < curves; ++c) {
    const double rmax = 5.0 + (c % 40) * 2.5;
    const double kobs = 0.01 + (c % 7) * 0.01;
    double* x = s.X(c).data();
    double* y = s.Y(c).data();
    for (int j = 0; j < points; ++j) {
      const double t = -60.0 + j * 0.1;
      x[j] = t;
      double v = 0.0;
      if (t >= 0.0 && t < 120.0) v = rmax * (1.0 - std::exp(-kobs * t));
      if (t >= 120.0) v = rmax * (1.0 - std::exp(-kobs * 120.0)) * std::exp(-0.02 * (t - 120.0));
      y[j] = v + noise(random) + (j == 600 ? 15.0 : 0.0);
    }
    s.RawCurve[static_cast<size_t>(c)] = c;
    s.CurveFlags[static_cast<size_t>(c)] = 2 + c % 14;
  }
  return s;
}

constexpr double kGoalMs = 30.0;

struct Timing {
  double path = 0.0;    // ms, the longer thread's path (the goal's measure), median
  double caller = 0.0;  // ms of the calling thread's processor time, median
  double helper = 0.0;  // ms of the helper thread's processor time, median
  double wall = 0.0;    // ms, median
  double best = 0.0;    // ms, the best path
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The machine is shared: medians of processor times, and the wall-clock time beside them.
Timing MillisecondsPerRedraw(delvorin::PlotGraph& graph, QImage& image, int rounds) {
  std::vector<double> path, caller, helper, wall;
  for (int r = 0; r < rounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    const double startCpu = delvorin::ThreadCpuMilliseconds();
    image.fill(Qt::white);
    QPainter painter(&image);
    graph.Plot(painter, 0, 0, image.width(), image.height(), 0);
    painter.end();
    const double own = delvorin::ThreadCpuMilliseconds() - startCpu;
    wall.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    const delvorin::SharedDrawingTimes shared = delvorin::PlotRenderer::LastSharedDrawing();
    caller.push_back(own);
    helper.push_back(shared.helper);
    path.push_back(own + shared.waited);
  }
  return {Median(path), Median(caller), Median(helper), Median(wall),
          *std::min_element(path.begin(), path.end())};
}

bool Report(const char* what, const Timing& t) {
  const bool met = t.path < kGoalMs;
  std::printf(
      "%-24s %6.1f ms (best %6.1f; calling thread %6.1f, helper %6.1f, wall %6.1f)  goal < "
      "%.0f ms: %s\n",
      what, t.path, t.best, t.caller, t.helper, t.wall, kGoalMs, met ? "met" : "MISSED");
  return met;
}

// The curves of the last drawing through QPainter::drawPolyline, every point mapped with
// the graph's own scales, in the curves' colours, clipped to the plot area.
Timing PlainPainter(const delvorin::PlotGraph& graph, const StageBuffer& slot, QImage& image,
                    int rounds) {
  std::vector<double> cpu, wall;
  std::vector<QPointF> points;
  for (int r = 0; r < rounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    const double startCpu = delvorin::ThreadCpuMilliseconds();
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setClipRect(
        QRectF(QPointF(graph.AreaLeft, graph.AreaTop), QPointF(graph.AreaRight, graph.AreaBottom)));
    const double x0 = graph.AreaLeft - graph.XMin * graph.XScale;
    const double y0 = graph.AreaBottom - graph.YMin * graph.YScale;
    for (int c = 0; c < slot.CurveCount; ++c) {
      const int n = slot.PointCount[static_cast<size_t>(c)];
      const double* x = slot.X(c).data();
      const double* y = slot.Y(c).data();
      points.resize(static_cast<size_t>(n));
      for (int j = 0; j < n; ++j)
        points[static_cast<size_t>(j)] =
            QPointF(x0 + x[j] * graph.XScale, y0 + y[j] * graph.YScale);
      const auto colour = delvorin::Palette[static_cast<size_t>(
          delvorin::ColourIndex(slot.CurveFlags[static_cast<size_t>(c)]))];
      painter.setPen(QPen(delvorin::RgbColour(colour), 1));
      painter.drawPolyline(points.data(), n);
    }
    painter.end();
    cpu.push_back(delvorin::ThreadCpuMilliseconds() - startCpu);
    wall.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  const double median = Median(cpu);
  return {median, median, 0.0, Median(wall), *std::min_element(cpu.begin(), cpu.end())};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const StageBuffer slot = MakeSlot(1600, 3000);
  delvorin::PlotGraph graph;
  graph.SetProperties(delvorin::DefaultGraphProperties(delvorin::gtCurve));
  graph.SetTitle("Data");
  graph.SetDataPtrs(slot);
  QImage image(1600, 1000, QImage::Format_RGB32);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

  std::printf("plot redraw, 1600 curves x 3000 points, 1600x1000, %d runs:\n", rounds);
  graph.SetAllPoints(false);
  delvorin::PlotRenderer::Threads = 1;
  MillisecondsPerRedraw(graph, image, 1);  // warm up fonts and caches
  const Timing oneCore = MillisecondsPerRedraw(graph, image, rounds);
  const bool thinnedMet = Report("thinned, one core", oneCore);
  if (argc > 3) image.save(argv[3]);
  delvorin::PlotRenderer::Threads = 2;
  Report("thinned, two threads", MillisecondsPerRedraw(graph, image, rounds));
  graph.SetAllPoints(true);
  const bool allMet =
      Report("all points, two threads", MillisecondsPerRedraw(graph, image, rounds));
  delvorin::PlotRenderer::Threads = 0;

  // The plain painter draws every point of the curves with the scales of a thinned drawing.
  graph.SetAllPoints(false);
  MillisecondsPerRedraw(graph, image, 1);
  QImage plainImage(image.size(), QImage::Format_RGB32);
  const Timing plain = PlainPainter(graph, slot, plainImage, std::max(1, rounds / 4));
  std::printf(
      "the curves through QPainter::drawPolyline, every point: %6.1f ms (best %6.1f, wall "
      "%6.1f); plain painter / thinned one core: %.0f times\n",
      plain.caller, plain.best, plain.wall, plain.caller / oneCore.path);
  // Our drawing through the general painter (a 24-bit image takes no direct lines).
  QImage packed(1600, 1000, QImage::Format_RGB888);
  delvorin::PlotRenderer::Threads = 1;
  const Timing painter = MillisecondsPerRedraw(graph, packed, std::max(1, rounds / 4));
  delvorin::PlotRenderer::Threads = 0;
  std::printf("thinned through QPainter, one core: %6.1f ms (wall %6.1f)\n", painter.caller,
              painter.wall);
  if (argc > 2) image.save(argv[2]);
  return thinnedMet && allMet ? 0 : 1;
}
