#include "core/plot/plot_axes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

namespace delvorin {

namespace {

// An exponent written with at least one digit and no "+": "e+06" becomes "e+6" with
// keepPlus, "e6" without.
std::string TrimExponent(std::string text, bool keepPlus) {
  const size_t e = text.find_first_of("eE");
  if (e == std::string::npos) return text;
  std::string mantissa = text.substr(0, e + 1);
  std::string rest = text.substr(e + 1);
  std::string sign;
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
    if (rest[0] == '-' || keepPlus) sign = rest.substr(0, 1);
    rest.erase(0, 1);
  }
  const size_t first = rest.find_first_not_of('0');
  rest = first == std::string::npos ? "0" : rest.substr(first);
  return mantissa + sign + rest;
}

std::string Printf(const char* format, int precision, double v) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, format, precision, v);
  return buffer;
}

// Fixed notation with the given decimals; exponent notation for values beyond 15 digits.
std::string FixedText(double v, int decimals, bool upper) {
  if (std::fabs(v) >= 1e15) return TrimExponent(Printf(upper ? "%.*E" : "%.*e", 14, v), true);
  return Printf("%.*f", std::clamp(decimals, 0, 20), v);
}

std::string LinearTickLabel(double v, int decimals, bool upper) {
  if (v > 999999.0 && decimals == 0)
    return TrimExponent(Printf(upper ? "%.*E" : "%.*e", 4, v), true);
  return FixedText(v, decimals, upper);
}

// Widening of the x range of affinity and trend graphs, which always show the origin of
// positive concentrations and injection numbers.
void WidenRecordX(DataRange& r) {
  if (r.xmax == r.xmin) {
    r.xmax *= 10.0;
    r.xmin *= 0.1;
  } else {
    r.xmax += std::fabs((r.xmax - r.xmin) * 0.1);
  }
  if (r.xmin <= 0.0)
    r.xmin -= std::fabs((r.xmax - r.xmin) * 0.1);
  else
    r.xmin = 0.0;
}

void WidenLogX(DataRange& r) {
  if (r.xmax == r.xmin) {
    r.xmax += 1.0;
    r.xmin -= 1.0;
    return;
  }
  r.xmax += std::fabs((r.xmax - r.xmin) * 0.1);
  r.xmin -= std::fabs((r.xmax - r.xmin) * 0.1);
}

// Keeps an axis finite however large the data: a margin stops at the largest double, and
// an axis whose span would overflow is cut to a span that does not, so every tick and
// pixel computed from it is a number.
void KeepFinite(double& lo, double& hi) {
  constexpr double kMax = std::numeric_limits<double>::max();
  lo = std::clamp(lo, -kMax, kMax);
  hi = std::clamp(hi, -kMax, kMax);
  if (std::isfinite(hi - lo)) return;
  lo = std::max(lo, -kMax / 2);
  hi = std::min(hi, kMax / 2);
}

void Include(DataRange& r, double t) {
  r.xmin = std::min(r.xmin, t);
  r.xmax = std::max(r.xmax, t);
}

// The lowest and highest of n values (n >= 1). Four running extremes side by side, so
// that each step need not wait for the one before; the result is that of one running
// extreme (a NaN counts only as the first value).
std::pair<double, double> Extremes(const double* y, int n) {
  double lo[4] = {y[0], y[0], y[0], y[0]};
  double hi[4] = {y[0], y[0], y[0], y[0]};
  int j = 1;
  for (; j + 4 <= n; j += 4) {
    // The values come from memory: asked for well ahead (a hint only).
    if ((j & 7) == 1 && j + 96 < n) __builtin_prefetch(y + j + 96);
    for (int k = 0; k < 4; ++k) {
      lo[k] = std::min(lo[k], y[j + k]);
      hi[k] = std::max(hi[k], y[j + k]);
    }
  }
  for (; j < n; ++j) {
    lo[0] = std::min(lo[0], y[j]);
    hi[0] = std::max(hi[0], y[j]);
  }
  return {std::min(std::min(lo[0], lo[1]), std::min(lo[2], lo[3])),
          std::max(std::max(hi[0], hi[1]), std::max(hi[2], hi[3]))};
}

}  // namespace

void SensorgramExtremes(const PlotData& data, bool commonScale, int from, int to,
                        CurveExtremes* out) {
  for (int c = std::max(0, from); c < std::min(to, data.CurveCount); ++c) {
    CurveExtremes& e = out[c];
    e.counts = CountsForRange(data, c, PlotMode::Sensorgram, commonScale);
    if (!e.counts) continue;
    const auto [low, high] = Extremes(data.YRow(c), data.Count(c));
    e.low = low;
    e.high = high;
  }
}

namespace {

// Sensorgram ranges: first and last x of each curve, every y, taken in curve order. False
// when no curve counts.
bool SensorgramRange(const PlotData& data, bool commonScale, const CurveExtremes* known,
                     DataRange& r) {
  std::vector<CurveExtremes> found;
  if (known == nullptr) {
    found.resize(static_cast<size_t>(std::max(0, data.CurveCount)));
    SensorgramExtremes(data, commonScale, 0, data.CurveCount, found.data());
    known = found.data();
  }
  bool any = false;
  for (int c = 0; c < data.CurveCount; ++c) {
    if (!known[c].counts) continue;
    const double low = known[c].low, high = known[c].high;
    const double first = data.x(c, 0);
    const double last = data.x(c, data.Count(c) - 1);
    if (!any) r = {first, last, low, high};
    r.xmin = std::min(r.xmin, first);
    r.xmax = std::max(r.xmax, last);
    r.ymin = std::min(r.ymin, low);
    r.ymax = std::max(r.ymax, high);
    any = true;
  }
  return any;
}

// One point per record: x from the record, y its response.
bool RecordRange(const PlotData& data, const RangeOptions& o, DataRange& r) {
  bool any = false;
  for (int c = 0; c < data.CurveCount; ++c) {
    if (!CountsForRange(data, c, o.mode, o.commonScale)) continue;
    double x = 0.0;
    if (o.mode == PlotMode::Trend) {
      x = data.Int(c, kSlotInjection);
    } else if (o.logX) {
      if (!(data.XValue(c, kValueConcentration) > 0.0)) continue;
      x = data.XValue(c, kValueLogConcentration);
    } else {
      x = data.XValue(c, kValueConcentration);
    }
    const double y = data.y(c, 0);
    if (!any) r = {x, x, y, y};
    r.xmin = std::min(r.xmin, x);
    r.xmax = std::max(r.xmax, x);
    r.ymin = std::min(r.ymin, y);
    r.ymax = std::max(r.ymax, y);
    any = true;
  }
  if (!any) return false;
  if (o.mode == PlotMode::Affinity && o.logX)
    WidenLogX(r);
  else
    WidenRecordX(r);
  if (r.ymin > 0.0) r.ymin = 0.0;
  return true;
}

}  // namespace

bool CountsForRange(const PlotData& data, int c, PlotMode mode, bool commonScale) {
  if (data.Count(c) <= 0) return false;
  const int32_t flags = data.Flags(c);
  if (!IsNotShown(flags)) return true;
  if (!commonScale) return false;
  const bool marked = (flags & kCommonScaleBit) != 0;
  return mode == PlotMode::Sensorgram ? !marked : marked;
}

DataRange GetMinMax(const PlotData& data, const RangeOptions& options,
                    const CurveExtremes* extremes) {
  DataRange r;
  if (!data.HasData()) return r;
  const bool any = options.mode == PlotMode::Sensorgram
                       ? SensorgramRange(data, options.commonScale, extremes, r)
                       : RecordRange(data, options, r);
  if (!any) return DataRange{};
  if (options.startLine) Include(r, options.startTime);
  if (options.stopLine) Include(r, options.stopTime);
  if (options.endLine) Include(r, options.endTime);
  // A tenth of each end's magnitude, computed so that it cannot overflow itself.
  r.ymax += std::fabs(r.ymax) * 0.1;
  r.ymin -= std::fabs(r.ymin) * 0.1;
  KeepFinite(r.xmin, r.xmax);
  KeepFinite(r.ymin, r.ymax);
  return r;
}

TickStep Subdivide(double range) {
  const double step = std::fabs(range);
  if (!(step > 0.0) || !std::isfinite(step)) return {};
  const double l = std::log10(step);
  double w = std::trunc(l);
  double f = l - w;
  if (f < 0.0) {
    f += 1.0;
    w -= 1.0;
  }
  // The mantissa of an exact 2 or 5 may come back a rounding step above it.
  const double m = std::pow(10.0, f) * (1.0 - 1e-12);
  const double unit = std::pow(10.0, w);
  TickStep t;
  t.decimals = static_cast<int>(-w);
  if (m <= 2.0) {
    t.step = 0.2 * unit;
    ++t.decimals;
  } else if (m <= 5.0) {
    t.step = 0.5 * unit;
    ++t.decimals;
  } else {
    t.step = unit;
  }
  if (t.decimals < 0) t.decimals = 0;
  return t;
}

std::vector<double> TickValues(double min, double max, double tick) {
  std::vector<double> ticks;
  if (!(tick > 0.0) || !std::isfinite(min) || !std::isfinite(max)) return ticks;
  // A range of more than a few thousand ticks is no axis anyone can read: refuse it
  // rather than loop for ever on a tick too small to move the value.
  if ((max - min) / tick > 10000.0) return ticks;
  for (double v = std::ceil(min / tick) * tick; v <= max; v += tick) {
    if (std::fabs(v) < 0.1 * tick) v = 0.0;
    ticks.push_back(v);
  }
  return ticks;
}

std::string YTickLabel(double v, int decimals) {
  return LinearTickLabel(v, decimals, false);
}

std::string XTickLabel(double v, int decimals) {
  if (v == 0.0) return "0";
  return LinearTickLabel(v, decimals, true);
}

ExponentLabel AffinityTickLabel(double v) {
  if (v == 0.0) return {"0", ""};
  const std::string text = TrimExponent(Printf("%.*e", 1, v), false);
  const size_t e = text.find('e');
  return {text.substr(0, e) + " x 10", " " + text.substr(e + 1)};
}

LogTick LogAxisTick(double v) {
  const double r = std::floor(v + 0.5);
  LogTick tick;
  if (std::fabs(v - r) < 0.001) {
    tick.decade = true;
    tick.position = r;
    tick.label = {"10", " " + Printf("%.*f", 0, r)};
    if (tick.label.exponent == " -0") tick.label.exponent = " 0";
  } else {
    tick.position = std::log10(std::pow(10.0, r) * std::fabs(v - r));
  }
  return tick;
}

int CalcPinc(int n, double w, bool showAllPoints, bool autoScaleX, double xmin, double xmax,
             double first, double last) {
  if (showAllPoints || n <= 0 || !(w > 0.0)) return 1;
  double increment = 0.0;
  if (autoScaleX) {
    increment = std::floor(2.0 * n / w + 0.5);
  } else {
    if (!(last > first)) return 1;
    increment = std::floor((xmax - xmin) / (last - first) * n / w * 2.0 + 0.5);
  }
  if (!(increment >= 1.0)) return 1;
  return increment > n ? n : static_cast<int>(increment);
}

bool CanZoom(const PlotArea& area, const PixelRect& rect) {
  if (area.xscale == 0.0 || area.yscale == 0.0 || rect.x1 < 0) return false;
  auto clampX = [&](int x) {
    return static_cast<int>(std::clamp<double>(x, area.left, area.right));
  };
  auto clampY = [&](int y) {
    return static_cast<int>(std::clamp<double>(y, area.top, area.bottom));
  };
  const int w = std::abs(clampX(rect.x2) - clampX(rect.x1));
  const int h = std::abs(clampY(rect.y2) - clampY(rect.y1));
  return w > 3 && h > 3;
}

DataRange ZoomedRange(const PlotArea& a, const PixelRect& rect) {
  const double left = std::max<double>(std::min(rect.x1, rect.x2), std::trunc(a.left));
  const double right = std::min<double>(std::max(rect.x1, rect.x2), std::trunc(a.right));
  const double top = std::max<double>(std::min(rect.y1, rect.y2), std::trunc(a.top));
  const double bottom = std::min<double>(std::max(rect.y1, rect.y2), std::trunc(a.bottom));
  DataRange r;
  r.xmax = (right - a.left) / a.xscale + a.xmin;
  r.xmin = a.xmin + (left - a.left) / a.xscale;
  r.ymax = (top - a.bottom) / a.yscale + a.ymin;
  r.ymin = a.ymin + (bottom - a.bottom) / a.yscale;
  return r;
}

}  // namespace delvorin
