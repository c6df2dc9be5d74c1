/*
 * Holds the state of one plot: a PlotData view of curve arrays bound from outside, display
 * switches, the axis mapping, a selection rectangle, time lines and chop marks. Setters store a
 * value and call Invalidate when the drawing depends on it, or Repaint for the current curve and
 * the selection. The heavy computing goes to free functions (GetMinMax, ZoomedRange, CanZoom,
 * CalcPinc), which receive the state packed by Ranges and Area. Pixels follow AreaLeft +
 * (x-XMin)*XScale and AreaBottom + (y-YMin)*YScale, and an XScale or YScale of 0 means no mapping
 * yet, so methods that need it return early.
 */
#include "ui/plot/plot_graph.h"

#include <algorithm>
#include <cmath>

#include "core/plot/palette.h"

namespace delvorin {

PlotGraph::PlotGraph() {
  Font = QFont("Arial");
  Font.setPointSize(12);
  // The constructor depends on ClearFlags for every default beyond the font.
  ClearFlags();
}

void PlotGraph::SetDataPtrs(const PlotData& data, const ModelSource* models) {
  data_ = data;
  models_ = models;
  // A current curve past the new curve count falls back to -1, which lets every curve show.
  if (CurrCurve >= data_.CurveCount) CurrCurve = -1;
  Invalidate();
}

bool PlotGraph::HasSim() const {
  // True when at least one shown curve's raw index has a model description of nonzero type.
  if (!HasData() || models_ == nullptr || !models_->Bound() || data_.RawCurve == nullptr)
    return false;
  for (int c = 0; c < data_.CurveCount; ++c) {
    if (IsNotShown(data_.Flags(c))) continue;
    ModelParameters m;
    if (models_->Describe(data_.Raw(c), m) && m.Type != 0) return true;
  }
  return false;
}

GraphType PlotGraph::Type() const {
  // Trend takes precedence; then residual over normalised; the Kd switch picks the bound form of
  // each.
  if (IsTrendPlot) return gtTrend;
  if (IsResidualPlot) return IsKdPlot ? gtBoundRes : gtCurveRes;
  if (IsNormPlot) return IsKdPlot ? gtBoundNorm : gtCurveNorm;
  return IsKdPlot ? gtBound : gtCurve;
}

PlotMode PlotGraph::Mode() const {
  if (IsTrendPlot) return PlotMode::Trend;
  if (IsKdPlot) return PlotMode::Affinity;
  return PlotMode::Sensorgram;
}

// ---------------------------------------------------------------------------------------
// Current curve

void PlotGraph::SetCurve(int c) {
  // A repeat request returns before any clamping, so the change handler is not called.
  if (c == CurrCurve) return;
  // Out-of-range requests are corrected: with 4 curves, 7 becomes 0 and -5 becomes -1.
  if (c >= data_.CurveCount) c = 0;
  if (c < -1) c = -1;
  const int old = CurrCurve;
  CurrCurve = c;
  if (OnCurveChange) {
    int chosen = c;
    // The handler may rewrite chosen; its value is kept only within -1..max(1,count)-1, otherwise
    // the clamped c stands.
    OnCurveChange(this, old, chosen);
    CurrCurve = chosen >= -1 && chosen < std::max(1, data_.CurveCount) ? chosen : c;
  }
  Repaint();
}

void PlotGraph::SetOriginal(int raw) {
  int found = -1;
  // The raw index is looked up linearly; a raw index that no curve carries selects -1, that is all
  // curves.
  if (raw >= 0 && data_.RawCurve != nullptr) {
    for (int c = 0; c < data_.CurveCount; ++c) {
      if (data_.Raw(c) == raw) {
        found = c;
        break;
      }
    }
  }
  SetCurve(found);
}

int PlotGraph::GetOriginal() const {
  if (CurrCurve < 0 || CurrCurve >= data_.CurveCount) return -1;
  return data_.Raw(CurrCurve);
}

bool PlotGraph::ShowsLine(int c) const {
  if (c < 0 || c >= data_.CurveCount) return false;
  const int32_t f = data_.Flags(c);
  // With no current curve every shown, unhidden curve draws; otherwise only the current one.
  return (CurrCurve < 0 || CurrCurve == c) && !IsNotShown(f) && !IsHidden(f);
}

// ---------------------------------------------------------------------------------------
// Switches

namespace {

// Stores a switch and reports whether it changed.
bool Store(bool& field, bool on) {
  if (field == on) return false;
  field = on;
  return true;
}

}  // namespace

void PlotGraph::SetTitle(const QString& title) {
  PlotTitle = title;
  // Setting a title always turns the title on.
  SetShowTitle(true);
  Invalidate();
}

void PlotGraph::SetShowTitle(bool on) {
  if (Store(ShowTitle, on)) Invalidate();
}

void PlotGraph::SetShowLegend(bool on) {
  ShowLegend = on;
  // Legend and labels exclude each other; turning either on turns the other off.
  if (on) ShowLabels = false;
  Invalidate();
}

void PlotGraph::SetShowLabels(bool on) {
  ShowLabels = on;
  if (on) ShowLegend = false;
  Invalidate();
}

void PlotGraph::SetShowPoints(bool on) {
  ShowPoints = on;
  Invalidate();
}

void PlotGraph::SetShowXLabels(bool on) {
  ShowXLabels = on;
  Invalidate();
}

void PlotGraph::SetLogPlot(bool on) {
  if (!Store(IsLogPlot, on)) return;
  // A changed axis type makes the old ranges meaningless, so both axes rescale automatically.
  AutoScaleX = AutoScaleY = true;
  Invalidate();
}

void PlotGraph::SetKdPlot(bool on) {
  if (!Store(IsKdPlot, on)) return;
  // Kd and trend modes exclude each other; entering Kd rescales both axes, while entering trend
  // rescales only x.
  if (on) {
    IsTrendPlot = false;
    AutoScaleX = AutoScaleY = true;
  }
  Invalidate();
}

void PlotGraph::SetTrendPlot(bool on) {
  if (!Store(IsTrendPlot, on)) return;
  if (on) {
    IsKdPlot = false;
    AutoScaleX = true;
  }
  Invalidate();
}

void PlotGraph::SetResidualPlot(bool on) {
  if (Store(IsResidualPlot, on)) Invalidate();
}

void PlotGraph::SetBlanked(bool on) {
  if (Store(IsBlanked, on)) Invalidate();
}

void PlotGraph::SetAllPoints(bool on) {
  if (Store(ShowAllPoints, on)) Invalidate();
}

void PlotGraph::SetShowModels(bool on) {
  if (Store(ShowModels, on)) Invalidate();
}

void PlotGraph::SetNormModel(bool on) {
  if (Store(NormalizeModels, on)) Invalidate();
}

void PlotGraph::SetZeroModel(bool on) {
  if (Store(ZeroModels, on)) Invalidate();
}

void PlotGraph::SetModelInterval(int pixels) {
  if (PixelsPerSample == pixels) return;
  PixelsPerSample = pixels;
  Invalidate();
}

void PlotGraph::SetSelected(bool on) {
  if (Store(IsSelected, on)) Repaint();
}

// ---------------------------------------------------------------------------------------
// Time lines

void PlotGraph::SetTimeLines(bool on) {
  // The start and stop lines switch together; the end line is left as it is.
  const bool changed = showStartLine_ != on || showStopLine_ != on;
  showStartLine_ = showStopLine_ = on;
  if (changed) Invalidate();
}

void PlotGraph::SetStartLine(bool on) {
  if (Store(showStartLine_, on)) Invalidate();
}

void PlotGraph::SetStopLine(bool on) {
  if (Store(showStopLine_, on)) Invalidate();
}

void PlotGraph::SetEndLine(bool on) {
  if (Store(showEndLine_, on)) Invalidate();
}

void PlotGraph::SetStepLines(std::vector<std::pair<double, double>> steps) {
  if (steps == stepLines_) return;
  stepLines_ = std::move(steps);
  Invalidate();
}

// which: 0 start, 1 stop, 2 end. A time outside the axis needs new ranges: repaint all.
void PlotGraph::MoveLine(double& time, int& px, double t, int which) {
  time = t;
  // Without a mapping the time is still stored, but the line has no column (-1).
  if (XScale == 0.0) {
    px = -1;
    return;
  }
  // A time outside the axis leaves px unchanged and asks for a full repaint, which can recompute
  // ranges.
  if (t < XMin || t > XMax) {
    Repaint();
    return;
  }
  auto timeOf = [&](int column) { return (column - AreaLeft) / XScale + XMin; };
  // For example, XScale 2, XMin 0, AreaLeft 50 and t 10.3 give floor(20.6+50.5) = 71.
  int column = static_cast<int>(std::floor(XScale * (t - XMin) + AreaLeft + 0.5));
  const int lastColumn = static_cast<int>(AreaRight - 1);
  // The start line is kept at column 1 or more and the stop line at AreaRight-1 or less, with
  // their times moved to match. The end line is clamped to the last column and kept right of the
  // stop line, but its time is not changed.
  if (which == 0 && column <= 0) {
    column = 1;
    time = timeOf(column);
  } else if (which == 1 && column > lastColumn) {
    column = lastColumn;
    time = timeOf(column);
  } else if (which == 2) {
    column = std::min(column, lastColumn);
    if (column <= StopLinePx) column = StopLinePx + 1;
  }
  const int oldColumn = px;
  px = column;
  // The line is drawn at the column of its time (which may differ from px by the limits
  // above), over the picture of the data.
  const double drawn = std::floor((time - XMin) * XScale + AreaLeft + 0.5);
  // The old, new and drawn columns are repainted, so no stale line remains; the drawn column is
  // clamped to a range the painter takes.
  RepaintColumns({oldColumn, column, static_cast<int>(std::clamp(drawn, -30000.0, 30000.0))});
}

void PlotGraph::SetStartTime(double t) {
  MoveLine(StartLineTime, StartLinePx, t, 0);
}

void PlotGraph::SetStopTime(double t) {
  MoveLine(StopLineTime, StopLinePx, t, 1);
}

void PlotGraph::SetEndTime(double t) {
  MoveLine(EndLineTime, EndLinePx, t, 2);
}

// ---------------------------------------------------------------------------------------
// Scales

RangeOptions PlotGraph::Ranges() const {
  RangeOptions o;
  o.mode = Mode();
  // A logarithmic x axis applies only in the Kd (affinity) mode.
  o.logX = IsLogPlot && IsKdPlot;
  o.commonScale = CommonScale;
  o.startLine = showStartLine_;
  o.stopLine = showStopLine_;
  o.endLine = showEndLine_;
  o.startTime = StartLineTime;
  o.stopTime = StopLineTime;
  o.endTime = EndLineTime;
  return o;
}

PlotArea PlotGraph::Area() const {
  return {AreaLeft, AreaRight, AreaTop, AreaBottom, XMin, XMax, YMin, YMax, XScale, YScale};
}

QPoint PlotGraph::ToPixel(double x, double y) const {
  auto clamp = [](double v) { return static_cast<int>(std::clamp(v, -30000.0, 30000.0)); };
  return {clamp(AreaLeft + (x - XMin) * XScale + 0.5),
          clamp(AreaBottom + (y - YMin) * YScale + 0.5)};
}

void PlotGraph::GetMinMax(double& xmin, double& xmax, double& ymin, double& ymax) const {
  const DataRange r = delvorin::GetMinMax(data_, Ranges());
  xmin = r.xmin;
  xmax = r.xmax;
  ymin = r.ymin;
  ymax = r.ymax;
}

void PlotGraph::GetScale(double& xmin, double& xmax, double& ymin, double& ymax) const {
  xmin = XMin;
  xmax = XMax;
  ymin = YMin;
  ymax = YMax;
}

void PlotGraph::SetScaleX(double min, double max) {
  bool changed = false;
  // Any change turns autoscale off for that axis; passing the current values leaves autoscale on.
  if (min != XMin) XMin = min, changed = true;
  if (max != XMax) XMax = max, changed = true;
  if (changed) AutoScaleX = false;
}

void PlotGraph::SetScaleY(double min, double max) {
  bool changed = false;
  if (min != YMin) YMin = min, changed = true;
  if (max != YMax) YMax = max, changed = true;
  if (changed) AutoScaleY = false;
}

void PlotGraph::SetZoomed(bool on) {
  if (!HasData()) return;
  // Zooming to the selection needs a mapping; without one, or when turning zoom off, both axes
  // rescale automatically.
  if (on && XScale != 0.0 && YScale != 0.0) {
    const DataRange r =
        ZoomedRange(Area(), {SelCorner1.x(), SelCorner1.y(), SelCorner2.x(), SelCorner2.y()});
    XMin = r.xmin;
    XMax = r.xmax;
    YMin = r.ymin;
    YMax = r.ymax;
    AutoScaleX = AutoScaleY = false;
  } else {
    AutoScaleX = AutoScaleY = true;
  }
  Repaint();
}

bool PlotGraph::CanZoom() const {
  return delvorin::CanZoom(Area(),
                           {SelCorner1.x(), SelCorner1.y(), SelCorner2.x(), SelCorner2.y()});
}

double PlotGraph::SelX1() const {
  // These invert ToPixel for the selection corners and give 0 while there is no mapping.
  return XScale == 0.0 ? 0.0 : (SelCorner1.x() - AreaLeft) / XScale + XMin;
}
double PlotGraph::SelY1() const {
  return YScale == 0.0 ? 0.0 : (SelCorner1.y() - AreaBottom) / YScale + YMin;
}
double PlotGraph::SelX2() const {
  return XScale == 0.0 ? 0.0 : (SelCorner2.x() - AreaLeft) / XScale + XMin;
}
double PlotGraph::SelY2() const {
  return YScale == 0.0 ? 0.0 : (SelCorner2.y() - AreaBottom) / YScale + YMin;
}

int PlotGraph::CalcPinc(int c, double first, double last) const {
  return delvorin::CalcPinc(data_.Count(c), AreaRight - AreaLeft, ShowAllPoints, AutoScaleX, XMin,
                            XMax, first, last);
}

// ---------------------------------------------------------------------------------------
// Chop marks

void PlotGraph::AddChop() {
  // A chop needs a mapping and a selection; upper_bound keeps the marks sorted by time, a new mark
  // landing after marks of equal time.
  if (XScale == 0.0 || SelCorner1.x() < 0) return;
  const double t = SelX1();
  auto at = std::upper_bound(ChopMarks.begin(), ChopMarks.end(), t,
                             [](double v, const ChopMark& m) { return v < m.Time; });
  ChopMarks.insert(at, ChopMark{t, -1});
  Repaint();
}

void PlotGraph::RemoveChop() {
  if (XScale == 0.0 || SelCorner1.x() < 0) return;
  const double lo = std::min(SelX1(), SelX2());
  const double hi = std::max(SelX1(), SelX2());
  // Every mark whose time lies in the selection's x span, ends included, is removed.
  std::erase_if(ChopMarks, [&](const ChopMark& m) { return m.Time >= lo && m.Time <= hi; });
  Repaint();
}

void PlotGraph::ClearChop() {
  // Unlike AddChop and RemoveChop, clearing does not repaint.
  ChopMarks.clear();
}

// ---------------------------------------------------------------------------------------

void PlotGraph::ClearFlags() {
  CurrCurve = -1;
  SelCorner1 = SelCorner2 = QPoint(-1, -1);
  XScale = YScale = 0.0;
  PixelsPerSample = 1;
  CompFcNum = 0;
  ShowTitle = ShowXLabels = AutoScaleX = AutoScaleY = ShowZeroLines = ShowCurve = true;
  InsetTop = InsetBox = LegendBox = true;
  ShowModels = IsBlanked = ShowAllPoints = IsLogPlot = IsKdPlot = ShowLegend = false;
  ShowLabels = CommonScale = IsTrendPlot = CanSelect = IsSelected = ShowPoints = false;
  showStartLine_ = showStopLine_ = showEndLine_ = false;
  stepLines_.clear();
  AutoFont = NormalizeModels = ZeroModels = IsNormPlot = IsResidualPlot = false;
  InsetLeft = LegendLeft = LegendTop = false;
  RubberBanding = false;
  InsetFlags = 0;
  ErrorBars = 0;
  ColourBy = 0;
  // -1 columns mean the time lines have no position until the first mapping.
  StartLinePx = StopLinePx = EndLinePx = -1;
  DraggingStart = DraggingStop = DraggingEnd = false;
  DraggedChop = -1;
  ClearChop();
  ClearLegend();
}

void PlotGraph::ClearLegend() {
  LegendItems.clear();
  CurveNames.clear();
  CurveColours.clear();
  ColourLegend.clear();
}

QColor PlotGraph::CurveColour(int c) const {
  if (c >= 0 && static_cast<size_t>(c) < CurveColours.size())
    return QColor::fromRgb(static_cast<QRgb>(0xff000000u | CurveColours[static_cast<size_t>(c)]));
  return QColor::fromRgb(
      static_cast<QRgb>(0xff000000u | Palette[static_cast<size_t>(ColourIndex(data_.Flags(c)))]));
}

void PlotGraph::AddLineToList(QStringList& list, const QString& text, int i) {
  while (list.size() <= i) list.append(QString());
  list[i] += text;
}

void PlotGraph::FindClosestCurve() {
  if (!HasData()) return;
  // With no selection the first curve is chosen.
  if (SelCorner1.x() < 0) {
    SetCurve(0);
    return;
  }
  // The curve nearest the centre of the selection rectangle is chosen.
  SetCurve(FindClosestSens((SelCorner1.x() + SelCorner2.x()) / 2,
                           (SelCorner1.y() + SelCorner2.y()) / 2));
}

int PlotGraph::FindClosestSens(int px, int py) const {
  if (!HasData() || XScale == 0.0 || YScale == 0.0) return -1;
  const PlotMode mode = Mode();
  // In trend and affinity modes each curve is one point (injection value or affinity x, against
  // its first y). The nearest shown point within a squared pixel distance under 100, that is
  // closer than 10 pixels, wins; with a current curve, only its trend series or the curve itself
  // qualifies.
  if (mode != PlotMode::Sensorgram) {
    const bool logX = IsLogPlot && mode == PlotMode::Affinity;
    int best = -1;
    long long bestDistance = 100;
    for (int c = 0; c < data_.CurveCount; ++c) {
      if (IsNotShown(data_.Flags(c))) continue;
      if (CurrCurve >= 0 &&
          (mode == PlotMode::Trend ? !data_.SameTrendSeries(c, CurrCurve) : c != CurrCurve))
        continue;
      const double x =
          mode == PlotMode::Trend ? data_.Int(c, kSlotInjection) : AffinityX(data_, c, logX);
      const QPoint p = ToPixel(x, data_.y(c, 0));
      const long long dx = p.x() - px;
      const long long dy = p.y() - py;
      if (dx * dx + dy * dy < bestDistance) {
        bestDistance = dx * dx + dy * dy;
        best = c;
      }
    }
    return best;
  }
  // In sensorgram mode a current curve is always returned.
  if (CurrCurve >= 0) return CurrCurve;
  const double xv = (px - AreaLeft) / XScale + XMin;
  const double yv = (py - AreaBottom) / YScale + YMin;
  // best starts at 0, so curve 0 is returned when no shown curve qualifies.
  int best = 0;
  double bestDistance = -1.0;
  for (int c = 0; c < data_.CurveCount; ++c) {
    if (IsNotShown(data_.Flags(c))) continue;
    const int n = data_.Count(c);
    const double* x = data_.XRow(c);
    // lower_bound finds the first sample at or right of xv; the y of the segment from it to the
    // next sample is evaluated at xv, and a curve with no following sample is skipped.
    const int j = static_cast<int>(std::lower_bound(x, x + n, xv) - x);
    if (j >= n - 1) continue;
    const double* y = data_.YRow(c);
    const double dx = x[j + 1] - x[j];
    const double v = dx != 0.0 ? y[j] + (y[j + 1] - y[j]) * (xv - x[j]) / dx : y[j];
    // Distance is measured vertically in data units, not pixels.
    if (bestDistance < 0.0 || std::fabs(v - yv) < bestDistance) {
      bestDistance = std::fabs(v - yv);
      best = c;
    }
  }
  return best;
}

}  // namespace delvorin
