#include "core/stages/bound.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/analysis.h"
#include "core/concentration_unit.h"
#include "core/kinetics/kinetics_steps.h"
#include "core/pipeline_steps.h"
#include "core/scheme.h"
#include "core/stages/bound_steps.h"
#include "core/stages/reference.h"
#include "core/stages/stage_support.h"
#include "core/stages/time_box_edits.h"
#include "core/stages/time_window.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

// The marks of the input curve a record keeps (highlighted, excluded, not shown, ...).
constexpr int32_t kRecordCopiedBits = 0x3ff00;

struct BoundRecord {
  int input = 0;  // curve of the input slot
  int raw = 0;
  int injection = 0;
  int analyte = 0;
  int flowCell = 0;
  int points = 0;
  int step = 0;  // 1-based injection step of a single-cycle curve; 0: the whole curve
  double response = 0.0;
  double sd = 0.0;
  double sum = 0.0;
  double squares = 0.0;
  double change = 0.0;  // of the straight line through the window's points, across them
  double concentration = 0.0;
  double logConcentration = 0.0;
};

bool Acts(const Analysis& a) {
  return a.DataLoaded && !a.UpdatingControls;
}

constexpr const char* kNoSamplesWarning =
    "No samples found: no injection outside the reference flow cell has an analyte and a "
    "concentration above 0.";

void ShowWarning(Analysis& a, const char* text) {
  EditBox& label = a.Page.Bound.BoundWarningLabel;
  label.Text = text ? text : "";
  label.Visible = text != nullptr;
}

// The points of a curve inside a time window [start, stop], in order.
struct WindowPoints {
  std::vector<double> x, y;
};

void GatherWindow(const StageBuffer& s, int c, double start, double stop, WindowPoints& w) {
  w.x.clear();
  w.y.clear();
  if (c < 0 || c >= s.CurveCount) return;
  const auto x = s.X(c);
  const auto y = s.Y(c);
  const auto count = static_cast<size_t>(s.PointCount[static_cast<size_t>(c)]);
  for (size_t j = 0; j < count; ++j) {
    if (!(start <= x[j] && x[j] <= stop)) continue;
    w.x.push_back(x[j]);
    w.y.push_back(y[j]);
  }
}

// How far the response still moves: the slope of the straight line through the points of
// the window, times the time the injection (from time 0) has had up to the window's end
// (the window's own span when longer). A curve at steady state has no slope; one still
// rising at 35 % of its plateau's pace since the injection began has covered about a third
// more. A slope within three standard errors of 0 (noise) counts as none, and so do windows
// of fewer than three points.
double WindowChange(const WindowPoints& w) {
  const size_t count = w.x.size();
  double n = 0, meanX = 0, meanY = 0;
  for (size_t j = 0; j < count; ++j) {
    ++n;
    meanX += (w.x[j] - meanX) / n;
    meanY += (w.y[j] - meanY) / n;
  }
  if (n < 3) return 0.0;
  double sxx = 0, sxy = 0, syy = 0;
  for (size_t j = 0; j < count; ++j) {
    sxx += (w.x[j] - meanX) * (w.x[j] - meanX);
    sxy += (w.x[j] - meanX) * (w.y[j] - meanY);
    syy += (w.y[j] - meanY) * (w.y[j] - meanY);
  }
  if (!(sxx > 0)) return 0.0;
  const double slope = sxy / sxx;
  const double residual = std::max(0.0, syy - slope * sxy) / (n - 2);
  if (std::fabs(slope) <= 3 * std::sqrt(residual / sxx)) return 0.0;
  const double first = w.x.front();
  const double last = w.x.back();
  return slope * std::max(last, last - first);
}

// The window statistics of curve c of slot k; false when no point lies in the window. The
// curve is read once: the window's points are gathered, and the sums, the sd about the mean
// and the change taken from them in their order (as the store's window sums take them).
bool WindowStatistics(const CurveStore& store, int k, int c, double start, double stop,
                      BoundRecord& r) {
  WindowPoints w;
  GatherWindow(store.Slot(k), c, start, stop, w);
  const int n = static_cast<int>(w.y.size());
  if (n < 1) return false;
  double sum = 0, squares = 0;
  for (const double y : w.y) {
    sum += y;
    squares += y * y;
  }
  r.points = n;
  r.response = sum / n;
  double about = 0, about2 = 0;
  for (const double y : w.y) {
    const double d = y - r.response;
    about += d;
    about2 += d * d;
  }
  const double q = n <= 1 ? 0.0 : (about2 - about * about / n) / (n - 1);
  r.sd = q > 0.0 ? std::sqrt(q) : 0.0;
  r.sum = sum;
  r.squares = squares;
  r.change = WindowChange(w);
  return true;
}

BoundRecord Describe(Analysis& a, const StageBuffer& in, int c) {
  BoundRecord r;
  r.input = c;
  r.raw = in.RawCurve[static_cast<size_t>(c)];
  const auto i = static_cast<size_t>(r.raw);
  r.injection = a.Store.Info().Injection[i];
  r.flowCell = a.Store.Info().FlowCell[i];
  return r;
}

// One record per injection step of a single-cycle curve, each of the window at that step's
// end and at the step's concentration. A step without a concentration above 0 gives no
// affinity point and no record.
void AppendStepRecords(Analysis& a, int k, const BoundRecord& curve,
                       const std::vector<BoundWindow>& windows, std::vector<BoundRecord>& records) {
  for (const BoundWindow& w : windows) {
    if (!(w.Concentration > 0) || !std::isfinite(w.Concentration)) continue;
    BoundRecord r = curve;
    r.step = w.Step;
    if (!WindowStatistics(a.Store, k, curve.input, w.Start, w.Stop, r)) {
      ShowWarning(a, "No data points in selected interval.");
      continue;
    }
    r.concentration = w.Concentration;
    r.logConcentration = std::log10(w.Concentration);
    records.push_back(r);
  }
}

// The sample curves of analytes in the table, each with its window statistics.
std::vector<BoundRecord> SampleRecords(Analysis& a, int k, int reference, double start, double stop,
                                       bool& anyQualifying) {
  const StageBuffer& in = a.Store.Slot(k);
  const int analytes = a.Page.Compound.AnalyteCount();
  std::vector<BoundRecord> records;
  anyQualifying = false;
  for (int c = 0; c < in.CurveCount; ++c) {
    BoundRecord r = Describe(a, in, c);
    r.analyte = AnalyteOfInjection(a, r.injection);
    if (r.analyte < 1 || r.flowCell == reference ||
        !(FirstConcentrationOfInjection(a, r.injection) > 0))
      continue;
    anyQualifying = true;
    if (r.analyte > analytes) continue;
    const StepSchedule steps =
        a.Page.Bound.BoundPerStepCheck.Checked ? CurveStepSchedule(a, r.raw) : StepSchedule{};
    if (!steps.Empty()) {
      AppendStepRecords(a, k, r, StepWindows(steps, start, stop), records);
      continue;
    }
    if (!WindowStatistics(a.Store, k, c, start, stop, r)) {
      ShowWarning(a, "No data points in selected interval.");
      continue;
    }
    r.concentration = ConcentrationOfCurve(a, r.raw);
    r.logConcentration = std::log10(r.concentration);
    records.push_back(r);
  }
  return records;
}

// Without any analyte: every curve but the reference at concentration 1, so that the page
// still shows the responses.
std::vector<BoundRecord> FallbackRecords(Analysis& a, int k, int reference, double start,
                                         double stop) {
  const StageBuffer& in = a.Store.Slot(k);
  std::vector<BoundRecord> records;
  for (int c = 0; c < in.CurveCount; ++c) {
    BoundRecord r = Describe(a, in, c);
    if (r.flowCell == reference) continue;
    r.analyte = a.Store.Info().Analyte[static_cast<size_t>(r.raw)];
    if (!WindowStatistics(a.Store, k, c, start, stop, r)) continue;
    r.concentration = r.logConcentration = 1.0;
    records.push_back(r);
  }
  return records;
}

int32_t RecordFlags(const Analysis& a, const BoundRecord& r, int32_t inputFlags) {
  const CompoundPage& page = a.Page.Compound;
  const int colour = page.LigandColourMode == 1
                         ? ColourNumber(page.LigandGrid.Text(kLigandColour, r.flowCell))
                         : ColourIndex(a.Store.Raw().CurveFlags[static_cast<size_t>(r.raw)]);
  const int cell = std::clamp(r.flowCell - 1, 0, 3);
  const int group = (std::max(r.analyte, 1) - 1) * 4 + cell;
  return (colour & kColourMask) | (cell << 4) | (inputFlags & kRecordCopiedBits) |
         (group << kGroupShift);
}

void WriteRecords(Analysis& a, int k, const std::vector<BoundRecord>& records) {
  StageBuffer& out = a.Store.Slot(StageBound);
  const StageBuffer& in = a.Store.Slot(k);
  for (size_t i = 0; i < records.size(); ++i) {
    const BoundRecord& r = records[i];
    const int c = static_cast<int>(i);
    auto y = out.Y(c);
    auto x = out.X(c);
    auto flags = out.PointFlags(c);
    std::fill(y.begin(), y.end(), 0.0);
    std::fill(x.begin(), x.end(), 0.0);
    std::fill(flags.begin(), flags.end(), 0);
    y[0] = r.response;
    y[2] = r.sd;
    y[3] = r.change;
    y[4] = r.sum;
    y[5] = r.squares;
    x[0] = r.concentration;
    x[3] = r.logConcentration;
    flags[0] = r.points;
    flags[1] = r.injection;
    flags[2] = r.analyte;
    flags[3] = r.flowCell;
    flags[4] = r.step;
    out.PointCount[i] = kBoundRecordSize;
    out.RawCurve[i] = r.raw;
    out.CurveFlags[i] = RecordFlags(a, r, in.CurveFlags[static_cast<size_t>(r.input)]);
  }
}

// Per analyte and flow cell: the largest response and the KD that the responses between
// 10 % and 90 % of it imply if it were the saturation response. Each group's sums are taken
// once, over its records in order, and every record of the group takes them.
void WriteEstimates(StageBuffer& out) {
  const int n = out.CurveCount;
  struct Group {
    double largest = 0.0;
    double kSum = 0.0;
    int kCount = 0;
    double logSum = 0.0;
    int members = 0;
  };
  std::map<std::pair<int32_t, int32_t>, Group> groups;
  std::vector<Group*> groupOf(static_cast<size_t>(std::max(n, 0)));
  for (int f = 0; f < n; ++f) {
    Group& g = groups[{out.PointFlags(f)[2], out.PointFlags(f)[3]}];
    g.largest = std::max(g.largest, out.Y(f)[0]);
    groupOf[static_cast<size_t>(f)] = &g;
  }
  for (int f = 0; f < n; ++f) {
    Group& g = *groupOf[static_cast<size_t>(f)];
    g.logSum += out.X(f)[3];
    ++g.members;
    const double r = out.Y(f)[0];
    if (r > 0.1 * g.largest && r < 0.9 * g.largest) {
      g.kSum += out.X(f)[0] * (g.largest - r) / r;
      ++g.kCount;
    }
  }
  for (int e = 0; e < n; ++e) {
    const Group& g = *groupOf[static_cast<size_t>(e)];
    const double k = g.kCount > 0 ? g.kSum / g.kCount : 0.0;
    const double estimate = k > 0 ? k : std::pow(10.0, std::trunc(g.logSum / g.members));
    auto y = out.Y(e);
    auto x = out.X(e);
    y[1] = g.largest;
    y[6] = g.largest / 2;
    y[7] = 0.0;
    x[2] = x[7] = 0.0;
    x[1] = x[6] = estimate;
  }
}

void CalcOff(Analysis& a) {
  a.Switch.Bound = false;
  a.Store.FreeStagesFrom(StageBound);
  a.host().ToolStateChanged();
}

void BoundStage(Analysis& a) {
  BoundPage& page = a.Page.Bound;
  FitTimeWindow(a, StageBound, page.StartBoundBox, nullptr, page.StopBoundBox);
  ShowWarning(a, nullptr);
  // "Calc" still ticked while the stage is off means that the last run found no sample:
  // look again, so that concentrations typed since then give their responses.
  if (page.BoundCheck.Checked && a.DataLoaded) a.Switch.Bound = true;
  if (!StageIsOn(a.Store, StageBound, a.Switch.Bound)) return;
  CurveStore& store = a.Store;
  const int k = store.FindInputStage(StageBound);
  const int reference = CheckedReferenceFlowCell(a);
  const auto [first, last] = store.StageTimeRange(k);
  const double start = ParseNumber(page.StartBoundBox.Text, first);
  const double stop = ParseNumber(page.StopBoundBox.Text, last);
  bool anyQualifying = false;
  std::vector<BoundRecord> records = SampleRecords(a, k, reference, start, stop, anyQualifying);
  if (!anyQualifying) {
    // Nothing to reduce: "Calc" stays checked and the stage is off until a run finds a
    // sample; the page says why.
    ShowWarning(a, kNoSamplesWarning);
    CalcOff(a);
    return;
  }
  if (records.empty()) {
    ShowWarning(a, "No analytes found. Check concentrations");
    records = FallbackRecords(a, k, reference, start, stop);
    if (records.empty()) {
      CalcOff(a);
      return;
    }
  }
  if (!PrepareSlot(store, StageBound, static_cast<int>(records.size()), kBoundRecordSize))
    throw std::runtime_error("no slot for the bound responses");
  WriteRecords(a, k, records);
  WriteEstimates(store.Slot(StageBound));
}

class BoundStep final : public PipelineStep {
 public:
  void Run(Analysis& a) override { BoundStage(a); }
  std::string_view FailureMessage() const override { return StageFailureMessage(StageBound); }
  void TurnOff(Analysis& a) override {
    a.Page.Bound.BoundCheck.Checked = false;
    BoundCheckClick(a);
    a.Switch.Bound = false;
  }
};

bool ValidRecord(const Analysis& a, int record) {
  return record >= 0 && record < a.Store.Slot(StageBound).CurveCount;
}

}  // namespace

std::vector<std::pair<double, double>> BoundStepWindowLines(const Analysis& a) {
  std::vector<std::pair<double, double>> lines;
  const auto& page = a.Page.Bound;
  if (!page.BoundPerStepCheck.Checked) return lines;
  const int k = a.Store.FindInputStage(StageBound);
  const StageBuffer& in = a.Store.Slot(k);
  if (!in.Allocated()) return lines;
  const auto [first, last] = a.Store.StageTimeRange(k);
  const double start = ParseNumber(page.StartBoundBox.Text, first);
  const double stop = ParseNumber(page.StopBoundBox.Text, last);
  for (int c = 0; c < in.CurveCount; ++c) {
    const StepSchedule steps = CurveStepSchedule(a, in.RawCurve[static_cast<size_t>(c)]);
    if (steps.Empty()) continue;
    for (const BoundWindow& w : StepWindows(steps, start, stop))
      lines.emplace_back(w.Start, w.Stop);
    break;
  }
  return lines;
}

std::unique_ptr<PipelineStep> MakeBoundStep() {
  return std::make_unique<BoundStep>();
}

void BoundCheckClick(Analysis& a) {
  a.Switch.Bound = a.Page.Bound.BoundCheck.Checked;
  RecordCheck(a, "BoundCheck", a.Switch.Bound, StageBound);
  a.host().ToolStateChanged();
  if (!Acts(a)) return;
  if (!a.Switch.Bound) a.Store.FreeStagesFrom(StageBound);
  a.RunPipelineAndShow(StageBound);
}

void BoundPerStepCheckClick(Analysis& a) {
  RecordCheck(a, "BoundPerStepCheck", a.Page.Bound.BoundPerStepCheck.Checked, StageBound);
  a.Tools.SaveMethodEnabled = true;
  if (!Acts(a)) return;
  if (a.Switch.Bound) a.RunPipeline(StageBound);
  a.RefreshActivePage();
}

void StartBoundBoxChange(Analysis& a) {
  NumericBoxEdited(a);
  a.WindowSetByUser[StageBound] = true;
  if (a.Page.Bound.BoundCheck.Checked) a.ScheduleRun(StageBound);
}

void StopBoundBoxChange(Analysis& a) {
  StartBoundBoxChange(a);
}

void BoundLineDragged(Analysis& a, bool startLine, double t) {
  BoundPage& page = a.Page.Bound;
  a.WindowSetByUser[StageBound] = true;
  TimeLineDragged(a, startLine ? page.StartBoundBox : page.StopBoundBox,
                  startLine ? "StartBoundBox" : "StopBoundBox", t, StageBound,
                  page.BoundCheck.Checked);
}

std::string BoundPlotMouseOver(Analysis& a, int record) {
  StageBuffer& out = a.Store.Slot(StageBound);
  StageBuffer& in = a.Store.Slot(a.Store.FindInputStage(StageBound));
  const bool valid = ValidRecord(a, record);
  const int raw = valid ? out.RawCurve[static_cast<size_t>(record)] : -1;
  for (int c = 0; c < out.CurveCount; ++c) {
    int32_t& flags = out.CurveFlags[static_cast<size_t>(c)];
    flags = SetBits(flags, CurveHighlighted, c == record);
  }
  for (int c = 0; c < in.CurveCount; ++c) {
    int32_t& flags = in.CurveFlags[static_cast<size_t>(c)];
    flags =
        SetBits(flags, CurveHighlighted, raw >= 0 && in.RawCurve[static_cast<size_t>(c)] == raw);
  }
  if (!valid) return {};
  const int analyte = out.PointFlags(record)[2];
  const CompoundPage& page = a.Page.Compound;
  const std::string name =
      analyte >= 1 && analyte <= page.AnalyteCount() ? page.AnalyteName(analyte) : std::string();
  return name + "  [" + ConcentrationText(a, out.X(record)[0]) + "]";
}

int BoundPlotDoubleClick(Analysis& a, int record) {
  if (!ValidRecord(a, record)) return -1;
  const int raw = a.Store.Slot(StageBound).RawCurve[static_cast<size_t>(record)];
  StageBuffer& loaded = a.Store.Raw();
  if (raw < 0 || raw >= loaded.CurveCount) return -1;
  int32_t& flags = loaded.CurveFlags[static_cast<size_t>(raw)];
  flags ^= CurveExcluded;
  const bool excluded = IsExcluded(flags);
  BoundPlotMouseOver(a, record);
  PropagateExclusion(a);
  if (!excluded) return -1;
  const StageBuffer& in = a.Store.Slot(a.Store.FindInputStage(StageBound));
  for (int c = 0; c < in.CurveCount; ++c)
    if (in.RawCurve[static_cast<size_t>(c)] == raw) return c;
  return -1;
}

void PropagateExclusion(Analysis& a) {
  CurveStore& store = a.Store;
  const StageBuffer& raw = store.Raw();
  for (int k = StageCut; k <= StageScale; ++k) {
    StageBuffer& slot = store.Slot(k);
    if (!slot.Allocated()) continue;
    for (int c = 0; c < slot.CurveCount; ++c) {
      const int r = slot.RawCurve[static_cast<size_t>(c)];
      if (r < 0 || r >= raw.CurveCount) continue;
      int32_t& flags = slot.CurveFlags[static_cast<size_t>(c)];
      flags = SetBits(flags, CurveExcluded, IsExcluded(raw.CurveFlags[static_cast<size_t>(r)]));
    }
  }
  a.RunPipeline(StageBound);
  switch (a.ActivePage) {
    case PageId::Bound:
    case PageId::Affinity:
    case PageId::Kinetics:
    case PageId::Result:
      a.RefreshActivePage();
      break;
    default:
      break;
  }
}

}  // namespace delvorin
