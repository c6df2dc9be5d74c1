// The axis maths of a graph: data ranges, tick steps, tick values and labels, the
// logarithmic concentration axis, the point increment of long curves and zooming.
// Pixel rows grow downwards, so a y scale (pixels per unit) is negative.
#pragma once

#include <string>
#include <vector>

#include "core/plot/plot_data.h"

namespace delvorin {

struct DataRange {
  double xmin = 0.0;
  double xmax = 0.0;
  double ymin = 0.0;
  double ymax = 0.0;
};

// What decides the ranges besides the data.
struct RangeOptions {
  PlotMode mode = PlotMode::Sensorgram;
  bool logX = false;  // affinity graphs only: x is log10 of the concentration
  bool commonScale = false;
  bool startLine = false;
  bool stopLine = false;
  bool endLine = false;
  double startTime = 0.0;
  double stopTime = 0.0;
  double endTime = 0.0;
};

// Whether curve c takes part in the ranges (the current curve does not restrict them).
bool CountsForRange(const PlotData& data, int c, PlotMode mode, bool commonScale);

// The lowest and highest y of a sensorgram curve, and whether it takes part in the range.
struct CurveExtremes {
  bool counts = false;
  double low = 0.0;
  double high = 0.0;
};
// The extremes of curves from to to - 1 into out[from] ... out[to - 1]: the long part of
// a large graph's range, which callers may share among threads.
void SensorgramExtremes(const PlotData& data, bool commonScale, int from, int to,
                        CurveExtremes* out);

// The data ranges with their margins: all four 0 when no curve takes part. A sensorgram
// graph's range may be given its curves' extremes (one entry per curve) found beforehand.
DataRange GetMinMax(const PlotData& data, const RangeOptions& options,
                    const CurveExtremes* extremes = nullptr);

// A tick step of between 5 and 10 ticks over a range, and the decimals its labels need.
struct TickStep {
  double step = 1.0;
  int decimals = 0;
};
TickStep Subdivide(double range);

// Tick values from the first multiple of tick at or above min up to max. A value within a
// tenth of a tick of zero is exactly zero, so no label reads 1e-17.
std::vector<double> TickValues(double min, double max, double tick);

// Labels of linear axes. Large whole numbers switch to exponent form (2.5000e+6 on the y
// axis, 2.5000E+6 on the x axis); a zero x tick reads "0".
std::string YTickLabel(double v, int decimals);
std::string XTickLabel(double v, int decimals);

// A label with a raised exponent: main text, then the exponent in a smaller font.
struct ExponentLabel {
  std::string main;
  std::string exponent;  // empty: a plain label
};
// A tick of the linear concentration axis: "1.0 x 10" with " -6"; "0" for zero.
ExponentLabel AffinityTickLabel(double v);

// A tick of the logarithmic concentration axis (v in decades). A decade is labelled
// "10" with its exponent; other ticks are unlabelled minor ticks at their 1-2-5 places.
struct LogTick {
  double position = 0.0;  // in log10 units
  bool decade = false;
  ExponentLabel label;
};
LogTick LogAxisTick(double v);

// Point increment of a sensorgram of n points on a plot area w pixels wide: about one
// point per two pixel columns of the part that is visible. first and last are the x
// range of the data, xmin and xmax the axis range in use.
int CalcPinc(int n, double w, bool showAllPoints, bool autoScaleX, double xmin, double xmax,
             double first, double last);

// The pixel rectangle of the plot area and the mapping of data to pixels.
struct PlotArea {
  double left = 0.0;
  double right = 0.0;
  double top = 0.0;
  double bottom = 0.0;
  double xmin = 0.0;
  double xmax = 0.0;
  double ymin = 0.0;
  double ymax = 0.0;
  double xscale = 0.0;
  double yscale = 0.0;
};

// A selection rectangle given by two pixel corners.
struct PixelRect {
  int x1 = -1;
  int y1 = -1;
  int x2 = -1;
  int y2 = -1;
};

// Zoom may be used when the rectangle, moved into the plot area, is more than 3 pixels
// wide and high (and both scales are set).
bool CanZoom(const PlotArea& area, const PixelRect& rect);
// The axis ranges that the rectangle selects; the area's ranges are the ones in use.
DataRange ZoomedRange(const PlotArea& area, const PixelRect& rect);

// Concentration of a log-axis point, or the point's x, as the affinity graph places it.
inline double AffinityX(const PlotData& data, int c, bool logX) {
  return data.XValue(c, logX ? kValueLogConcentration : kValueConcentration);
}

}  // namespace delvorin
