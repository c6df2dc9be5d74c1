// The data of a graph: sensorgram lines, affinity series with their isotherms and error
// bars, trend series, point symbols and the fitted kinetic models.
#include <algorithm>
#include <cmath>

#include "core/plot/colour_scale.h"
#include "core/plot/pixel_mapping.h"
#include "core/plot/plot_axes.h"
#include "ui/plot/plot_renderer.h"

namespace delvorin {

namespace {

int RecordShape(int32_t flags) {
  return (IsExcluded(flags) ? 4 : SymbolShape(flags)) + ((flags & CurveHighlighted) ? 16 : 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Sensorgrams

void PlotRenderer::CurvePixels(int c, CurveScratch& s) const {
  s.vertices.clear();
  s.plain = true;
  const int n = d.Count(c);
  if (n <= 0) {
    s.pixels.clear();
    return;
  }
  // The pixels are resized, not cleared first: every one is written below, and a curve as
  // long as the one before costs no filling.
  const int increment = Increment(c);
  const double* x = d.XRow(c);
  const double* y = d.YRow(c);
  const PixelMapping map{g.AreaLeft - g.XMin * g.XScale + 0.5, g.XScale,
                         g.AreaBottom - g.YMin * g.YScale + 0.5, g.YScale};
  const int32_t* flags = d.FlagRow(c);
  const int32_t marks = FlagUnion(flags, n);
  // The point labels, drawn later, need not read the flags again (each thread writes the
  // entries of its own curves).
  if (static_cast<size_t>(c) < labelsLookedAt_.size())
    labelsLookedAt_[static_cast<size_t>(c)] = (marks & PointLabelled) ? kSomeLabelled : kNoLabel;
  // The thinned points keep every stretch's lowest and highest point: their extremes are
  // the curve's, unless a value that is not a number hides some (whoever wants the
  // extremes then reads the curve again).
  MappedExtremes seen;
  MappedExtremes* wanted = seenExtremes_ != nullptr ? &seen : nullptr;
  if (printer_ && !g.ShowPoints && ThinPrintedCurves) {
    PrintedPixels(c, increment, map, s);
    wanted = nullptr;
  } else if ((marks & kHideLevelMask) != 0) {
    s.plain = false;
    ThinPolyline(y, flags, n, increment, s.vertices);
    s.pixels.resize(s.vertices.size());
    seen = {y[0], y[0], false};
    for (size_t k = 0; k < s.vertices.size(); ++k) {
      const int j = s.vertices[k].index;
      s.pixels[k] = map(x[j], y[j]);
      seen.low = std::min(seen.low, y[j]);
      seen.high = std::max(seen.high, y[j]);
      seen.notANumber = seen.notANumber || std::isnan(y[j]);
    }
  } else if (increment <= 1) {
    s.pixels.resize(static_cast<size_t>(n));
    MapPixels(map, x, y, static_cast<size_t>(n), s.pixels.data(), wanted);
  } else {
    // Sized for the most points the thinning can keep (a few more than it keeps): the
    // next curve of the same length then fills hardly any places it does not write.
    s.pixels.resize(ThinnedCapacity(n, increment));
    s.pixels.resize(MapThinned(map, x, y, n, increment, s.pixels.data(), wanted));
  }
  if (wanted != nullptr && !seen.notANumber) seenExtremes_[c] = {true, seen.low, seen.high};
}

void PlotRenderer::PrintedPixels(int c, int increment, const PixelMapping& map,
                                 CurveScratch& s) const {
  const double* x = d.XRow(c);
  const double* y = d.YRow(c);
  ThinPolyline(y, d.FlagRow(c), d.Count(c), increment, s.vertices);
  const size_t count = s.vertices.size();
  s.exact.resize(count);
  for (size_t k = 0; k < count; ++k) {
    const int j = s.vertices[k].index;
    s.exact[k] = {map.x0 + x[j] * map.xs, map.y0 + y[j] * map.ys};
  }
  // A printer pixel is too small to see a line move by one: the points within one pixel
  // of the line through their neighbours go, each run of one colour on its own so that the
  // hidden stretches keep their ends.
  const double tolerance = 0.5 * std::max(1, g.CurveWidth) + 0.5;
  s.kept.resize(count);
  s.thinned.clear();
  s.plain = true;
  size_t start = 0;
  while (start + 1 < count) {
    const bool hidden = s.vertices[start + 1].hidden;
    size_t end = start + 1;
    while (end + 1 < count && s.vertices[end + 1].hidden == hidden) ++end;
    const int kept = SimplifyWithin(s.exact.data() + start, static_cast<int>(end - start + 1),
                                    tolerance, s.kept.data());
    if (s.thinned.empty()) s.thinned.push_back(s.vertices[start]);
    for (int i = 1; i < kept; ++i)
      s.thinned.push_back(
          {s.vertices[start + static_cast<size_t>(s.kept[static_cast<size_t>(i)])].index, hidden});
    s.plain = s.plain && !hidden;
    start = end;
  }
  if (s.thinned.empty() && count > 0) s.thinned.push_back(s.vertices.front());
  s.vertices.swap(s.thinned);
  s.pixels.resize(s.vertices.size());
  for (size_t k = 0; k < s.vertices.size(); ++k) {
    const int j = s.vertices[k].index;
    s.pixels[k] = map(x[j], y[j]);
  }
}

int PlotRenderer::Increment(int c) const {
  if (!printer_) return g.CalcPinc(c, firstX_, lastX_);
  if (g.ShowPoints || !ThinPrintedCurves) return 1;  // every point's symbol is printed
  // A printed graph is thinned as the screen thins a long curve, to the printer's pixels,
  // even when every point is shown: a printer pixel is too small to show one point apart
  // from its neighbours, and a page of thousands of curves would otherwise carry millions
  // of line points. Each stretch keeps its lowest and highest point, so no spike is lost,
  // and a stretch with a hidden point keeps its colour.
  return CalcPinc(d.Count(c), g.AreaRight - g.AreaLeft, false, g.AutoScaleX, g.XMin, g.XMax,
                  firstX_, lastX_);
}

void PlotRenderer::DrawSensorgram(int c, QColor colour, QColor hiddenColour) {
  CurvePixels(c, scratch_);
  if (scratch_.pixels.empty()) return;
  const int width = g.CurveWidth;
  if (fastLines_ && width <= 1 && g.ShowCurve) {
    RasterCurve(scratch_, colour.rgba(), hiddenColour.rgba(), raster_);
  } else if (g.ShowCurve) {
    ForEachColourRun(scratch_, [&](size_t start, int count, bool isHidden) {
      // Points within one pixel column can go: the line covers the same pixels. The
      // run's first and last points stay, so runs still join.
      const PixelPoint* run = scratch_.pixels.data() + start;
      std::vector<PixelPoint>& copy = scratch_.run;  // kept from curve to curve
      copy.assign(run, run + count);
      if (!g.ShowPoints) count = CollapseColumns(copy.data(), count);
      Pen(isHidden ? hiddenColour : colour, width);
      static_assert(sizeof(PixelPoint) == sizeof(QPoint));
      p.drawPolyline(reinterpret_cast<const QPoint*>(copy.data()), count);
    });
  }
  if (g.ShowPoints) {
    for (size_t k = 0; k < scratch_.pixels.size(); ++k) {
      const bool hidden = !scratch_.plain && k > 0 && scratch_.vertices[k].hidden;
      Pen(hidden ? hiddenColour : colour, width);
      PlotGraph::DrawSymbol(p, QPoint(scratch_.pixels[k].x, scratch_.pixels[k].y), 0, g.SymbolSize);
    }
  }
}

std::vector<SensorgramJob> PlotRenderer::SensorgramJobs() const {
  const QColor red = RgbColour(kHiddenRed);
  std::vector<SensorgramJob> jobs;
  for (int pass = 1; pass <= 2; ++pass) {
    for (int c = 0; c < d.CurveCount; ++c) {
      const int32_t f = d.Flags(c);
      if (!Shown(c) || IsNotShown(f) || ColourIndex(f) == 0) continue;
      const bool onTop = IsBold(f) || (f & CurveHighlighted) != 0;
      if (onTop != (pass == 2)) continue;
      QColor colour = pass == 1 ? Curve(c) : RgbColour(kTitleBlue);
      if (IsHidden(f)) colour = red;
      QColor hidden = red;
      if (pass == 1 && colour == red) hidden = RgbColour(kHiddenOnRed);
      jobs.push_back({c, Out(colour).rgba(), Out(hidden).rgba()});
    }
  }
  return jobs;
}

bool PlotRenderer::LinesIntoLayers() const {
  return g.Mode() == PlotMode::Sensorgram && d.HasData() && !printer_ && g.ShowCurve &&
         !g.ShowPoints && g.CurveWidth <= 1 && g.CurrCurve < 0 && RasterCapable();
}

bool PlotRenderer::EarlySensorgramLines(const QRect& area) {
  PrepareRaster(area);
  labelsLookedAt_.assign(static_cast<size_t>(std::max(0, d.CurveCount)), kNotLookedAt);
  std::vector<CurveExtremes> seen(static_cast<size_t>(std::max(0, d.CurveCount)));
  seenExtremes_ = seen.data();
  const bool layered = fastLines_ && DrawLineLayers(SensorgramJobs());
  seenExtremes_ = nullptr;
  // The curves that take part in the range: their extremes as the lines found them, the
  // others' read afresh.
  const RangeOptions options = g.Ranges();
  std::vector<CurveExtremes>& known = g.drawnExtremes_;
  for (int c = 0; c < d.CurveCount; ++c) {
    const size_t k = static_cast<size_t>(c);
    if (!known[k].counts) continue;
    if (seen[k].counts)
      known[k] = seen[k];
    else
      SensorgramExtremes(d, options.commonScale, c, c + 1, known.data());
  }
  const DataRange r = GetMinMax(d, options, known.data());
  if (r.xmin == guessedRange_.xmin && r.xmax == guessedRange_.xmax &&
      r.ymin == guessedRange_.ymin && r.ymax == guessedRange_.ymax) {
    earlyLines_ = layered;
    return true;
  }
  if (layered) DiscardLineLayers();
  return false;
}

void PlotRenderer::SensorgramData() {
  if (earlyLines_) {
    LayLineLayers();
    Pen(p.pen().color(), 1);
    return;
  }
  labelsLookedAt_.assign(static_cast<size_t>(std::max(0, d.CurveCount)), kNotLookedAt);
  const std::vector<SensorgramJob> jobs = SensorgramJobs();
  // Thin solid lines without symbols go straight into the pixels, shared among threads;
  // anything else through the painter, curve by curve.
  if (fastLines_ && g.CurveWidth <= 1 && !g.ShowPoints) {
    if (g.ShowCurve) RasterSensorgrams(jobs);
  } else {
    for (const SensorgramJob& job : jobs)
      DrawSensorgram(job.curve, QColor::fromRgba(job.colour), QColor::fromRgba(job.hidden));
  }
  Pen(p.pen().color(), 1);
}

// ---------------------------------------------------------------------------------------
// Affinity graph

void PlotRenderer::AffinityData() {
  const bool logX = g.IsLogPlot;
  std::vector<int> shown;
  int lastGroup = -1;
  for (int c = 0; c < d.CurveCount; ++c) {
    if (IsNotShown(d.Flags(c))) continue;
    if (g.CurrCurve >= 0 && !d.SameAffinitySeries(c, g.CurrCurve)) continue;
    if (logX && !(d.XValue(c, kValueConcentration) > 0.0)) continue;
    shown.push_back(c);
    lastGroup = std::max(lastGroup, GroupNumber(d.Flags(c)));
  }
  for (int group = 0; group <= lastGroup; ++group) AffinitySeries(shown, group, logX);
  if (g.ShowPoints) AffinitySymbols(shown);
}

void PlotRenderer::AffinitySeries(const std::vector<int>& shown, int group, bool logX) {
  std::vector<TLinePoint> points;
  for (int c : shown)
    if (GroupNumber(d.Flags(c)) == group && !IsExcluded(d.Flags(c)))
      points.push_back({AffinityX(d, c, logX), d.y(c, 0), c});
  if (points.empty()) return;
  const int last = points.back().curve;
  int colour = ColourIndex(d.Flags(last));
  // A series that mixes colours of one analyte with unfitted points is drawn in black.
  for (int c : shown) {
    const int k = ColourIndex(d.Flags(c));
    if (GroupNumber(d.Flags(c)) == group && !d.HasFit(c) && !IsExcluded(d.Flags(c)) &&
        d.Int(c, kSlotAnalyte) == d.Int(last, kSlotAnalyte) && k != 0 && k != colour)
      colour = 1;
  }
  if (points.size() < 2 || !g.ShowCurve || colour < 1) return;
  std::stable_sort(points.begin(), points.end(),
                   [](const TLinePoint& a, const TLinePoint& b) { return a.x < b.x; });
  // Colours that follow the analyte or the flow cell give a series one colour: its line
  // takes it; a concentration scale colours the points alone.
  const bool seriesColour =
      !g.CurveColours.empty() && g.ColourBy != static_cast<int>(CurveColourBy::Concentration);
  Pen(Out(seriesColour ? Curve(last) : RgbColour(Palette[static_cast<size_t>(colour)])),
      g.CurveWidth);
  if (g.ErrorBars >= 1) DrawErrorBars(points, g.SymbolSize);
  const int first = points.front().curve;
  if (d.HasFit(first)) {
    Isotherm(first);
    return;
  }
  bool started = false;
  for (size_t i = 0; i < points.size();) {
    size_t j = i;
    double sum = 0.0;
    for (; j < points.size() && points[j].x == points[i].x; ++j) sum += points[j].y;
    const QPoint at = Pixel(points[i].x, sum / static_cast<double>(j - i));
    if (started)
      LineTo(at);
    else
      MoveTo(at);
    started = true;
    i = j;
  }
}

void PlotRenderer::Isotherm(int c) {
  const bool logX = g.IsLogPlot;
  const int segments = logX ? 20 : 100;
  const double kd1 = d.XValue(c, kValueSite1), rmax1 = d.YValue(c, kValueSite1);
  const double kd2 = d.XValue(c, kValueSite2), rmax2 = d.YValue(c, kValueSite2);
  const bool second = d.UsesSecondSite(c);
  std::vector<QPoint> line;
  for (int k = 0; k <= segments; ++k) {
    const double u = k * (g.XMax - g.XMin) / segments + g.XMin;
    const double conc = logX ? std::pow(10.0, u) : u;
    double response = 0.0;
    if (kd1 + conc != 0.0 && conc >= 0.0) {
      response = rmax1 * conc / (kd1 + conc);
      if (second && kd2 + conc != 0.0) response += rmax2 * conc / (kd2 + conc);
    }
    line.push_back(Pixel(u, response));
  }
  p.drawPolyline(line.data(), static_cast<int>(line.size()));
}

void PlotRenderer::DrawErrorBars(std::vector<TLinePoint>& points, int cap) {
  const QPoint saved = pen_;
  for (size_t i = 0; i < points.size();) {
    size_t j = i;
    double sum = 0.0, lo = points[i].y, hi = points[i].y;
    for (; j < points.size() && points[j].x == points[i].x; ++j) {
      sum += points[j].y;
      lo = std::min(lo, points[j].y);
      hi = std::max(hi, points[j].y);
    }
    const double count = static_cast<double>(j - i);
    const double mean = sum / count;
    const QPoint centre = Pixel(points[i].x, mean);
    const int k = centre.x();
    if (j - i > 1) {
      if (g.ErrorBars == 1) {
        p.drawLine(k, Pixel(0, lo).y(), k, Pixel(0, hi).y());
      } else {
        double squares = 0.0;
        for (size_t q = i; q < j; ++q) squares += (points[q].y - mean) * (points[q].y - mean);
        double s = std::sqrt(squares / (count - 1.0));
        if (g.ErrorBars == 2) s /= std::sqrt(count);
        const int dpx = static_cast<int>(std::clamp(s * g.YScale, -30000.0, 30000.0));
        const int r = centre.y();
        p.drawLine(k - cap, r + dpx, k + cap + 1, r + dpx);
        p.drawLine(k, r + dpx, k, r - dpx);
        p.drawLine(k - cap, r - dpx, k + cap + 1, r - dpx);
      }
    }
    i = j;
  }
  pen_ = saved;
}

void PlotRenderer::AffinitySymbols(const std::vector<int>& shown) {
  const bool logX = g.IsLogPlot;
  for (int c : shown) {
    const int32_t f = d.Flags(c);
    if (ColourIndex(f) == 0) continue;
    Pen(Out(Curve(c)), g.CurveWidth);
    PlotGraph::DrawSymbol(p, Pixel(AffinityX(d, c, logX), d.y(c, 0)), RecordShape(f),
                          g.SymbolSize * 3 / 2);
  }
}

// ---------------------------------------------------------------------------------------
// Trend graph

void PlotRenderer::TrendData() {
  std::vector<int> shown;
  for (int c = 0; c < d.CurveCount; ++c) {
    const int32_t f = d.Flags(c);
    if (IsNotShown(f) || ColourIndex(f) == 0) continue;
    if (g.CurrCurve >= 0 && !d.SameTrendSeries(c, g.CurrCurve)) continue;
    shown.push_back(c);
  }
  for (size_t i = 0; i < shown.size(); ++i) {
    const int c = shown[i];
    Pen(Out(Curve(c)), g.CurveWidth);
    const QPoint at = Pixel(d.Int(c, kSlotInjection), d.y(c, 0));
    if (g.ShowPoints) PlotGraph::DrawSymbol(p, at, RecordShape(d.Flags(c)), g.SymbolSize * 3 / 2);
    if (!g.ShowCurve) continue;
    for (int k = c + 1; k < d.CurveCount; ++k) {
      if (IsNotShown(d.Flags(k)) || !d.SameTrendSeries(c, k)) continue;
      p.drawLine(at, Pixel(d.Int(k, kSlotInjection), d.y(k, 0)));
      break;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Models

void PlotRenderer::Models() {
  const ModelSource* source = g.models_;
  if (source == nullptr || !source->Bound() || !g.ShowModels || g.DraggingStart || g.DraggingEnd ||
      d.RawCurve == nullptr)
    return;
  const int samples = g.PixelsPerSample > 0 ? w_ / g.PixelsPerSample : 0;
  if (samples < 1) return;
  std::vector<double> t(static_cast<size_t>(samples));
  for (int k = 0; k < samples; ++k)
    t[static_cast<size_t>(k)] = k * (g.XMax - g.XMin) / samples + g.XMin;
  for (int c = 0; c < d.CurveCount; ++c) {
    const int32_t f = d.Flags(c);
    if (!Shown(c) || d.Count(c) < 1 || IsNotShown(f) || ColourIndex(f) == 0) continue;
    ModelOfCurve(c, t);
  }
}

void PlotRenderer::ModelOfCurve(int c, const std::vector<double>& t) {
  ModelParameters record;
  if (!g.models_->Describe(d.Raw(c), record) || record.Type == 0) return;
  const DrawnModel drawn = ModelForDrawing(record, g.NormalizeModels, g.ZeroModels);
  const QColor colour =
      Curve(c) == RgbColour(kHiddenRed) ? RgbColour(kModelOnRed) : RgbColour(kModelOrange);
  Pen(Out(colour), g.ModelWidth);
  const int n = d.Count(c);
  double first = std::trunc(t.front());
  if (t.front() < d.x(c, 0)) first = std::trunc(d.x(c, 0));
  double last = std::trunc(t.back());
  if (t.back() > d.x(c, n - 1)) last = std::trunc(d.x(c, n - 1));
  std::vector<double> response(t.size());
  if (g.models_->Evaluate(d.Raw(c), drawn.model, t, response) != 0) return;
  const double f = drawn.factor;
  std::vector<QPoint> line;
  if (drawn.model.Type == 1) {
    const double te = drawn.model.InjectionEnd;
    line.push_back(Pixel(te, f * drawn.model.A0));
    for (size_t k = 0; k < t.size(); ++k)
      if (t[k] > te && t[k] <= last) line.push_back(Pixel(t[k], f * response[k]));
  } else {
    for (size_t k = 0; k < t.size(); ++k)
      if (t[k] >= first && t[k] <= last) line.push_back(Pixel(t[k], f * response[k]));
  }
  if (line.size() >= 2) p.drawPolyline(line.data(), static_cast<int>(line.size()));
}

}  // namespace delvorin
