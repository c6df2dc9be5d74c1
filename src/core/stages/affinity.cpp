#include "core/stages/affinity.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/affinity_flags.h"
#include "core/analysis.h"
#include "core/pipeline_steps.h"
#include "core/stages/affinity_limits.h"
#include "core/stages/affinity_page.h"
#include "core/stages/stage_support.h"
#include "fit/affinity_fit.h"
#include "fit/affinity_groups.h"
#include "fit/affinity_intervals.h"
#include "fit/fit_status.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

// The marks of a bound record that its affinity record does not keep: the highlight, and
// the point marks that belong to the slot where they were set.
constexpr int32_t kDroppedCurveBits = CurveHighlighted | kSlotPointMarks;

size_t At(int i) {
  return static_cast<size_t>(i);
}

bool LoadedCurveExcluded(const CurveStore& store, int raw) {
  const StageBuffer& loaded = store.Raw();
  return raw >= 0 && raw < loaded.CurveCount && IsExcluded(loaded.CurveFlags[At(raw)]);
}

// A record of slot 10 made from bound record q: the data, the starting values and the
// switches of its loaded curve.
void MakeRecord(Analysis& a, int q, int shownCell) {
  const StageBuffer& bound = a.Store.Slot(StageBound);
  StageBuffer& out = a.Store.Slot(StageAffinity);
  const auto by = bound.Y(q);
  const auto bx = bound.X(q);
  const auto bi = bound.PointFlags(q);
  auto y = out.Y(q);
  auto x = out.X(q);
  auto in = out.PointFlags(q);
  std::fill(y.begin(), y.end(), 0.0);
  std::fill(x.begin(), x.end(), 0.0);
  std::fill(in.begin(), in.end(), 0);
  const int raw = bound.RawCurve[At(q)];
  const CurveInfo& info = a.Store.Info();
  const bool known = raw >= 0 && At(raw) < info.AffinityFlags.size();
  const int flags = known ? info.AffinityFlags[At(raw)] : 0;
  const int flowCell = bi[3];
  out.PointCount[At(q)] = kAffinityRecordSize;
  out.RawCurve[At(q)] = raw;
  out.CurveFlags[At(q)] =
      SetBits(bound.CurveFlags[At(q)] & ~kDroppedCurveBits, CurveNotShown, flowCell != shownCell);
  x[0] = bx[0];
  x[3] = bx[3];
  x[1] = x[4] = bx[1];
  x[5] = x[6] = bx[6];
  y[0] = by[0];
  y[1] = by[1];
  y[3] = by[3];  // how far the response still moves, for the steady-state check
  y[4] = by[4];
  y[5] = by[5];
  y[6] = by[6];
  for (int k = 0; k < 4; ++k) in[At(k)] = bi[At(k)];
  in[4] = (flags & KdFitted) ? kRecordFitted : 0;
  in[5] = ((flags & Rmax1Fitted) ? kRecordFitted : 0) | ((flags & Rmax1Local) ? kRecordLocal : 0);
  in[6] = (flags & SecondSite) ? kRecordFitted : 0;
  in[7] = ((flags & Rmax2Fitted) ? kRecordFitted : 0) | ((flags & Rmax2Local) ? kRecordLocal : 0);
  in[8] = bi[8] & ~kSlotPointMarks;
  if (!(in[4] & kRecordFitted)) return;
  // Two sites: one starting KD below the single-site estimate and one above it.
  const bool twoSites = (in[6] & kRecordFitted) != 0;
  if (twoSites) {
    x[6] *= 5;
    x[1] *= 0.2;
  }
  const double global = a.Page.Affinity.Settings(flowCell).GlobalRmax;
  auto rmax = [&](int slot, int sdSlot, int bits, double guess, double typed) {
    if (!(bits & kRecordLocal)) {
      y[At(slot)] = global;
    } else if (bits & kRecordFitted) {
      y[At(slot)] = guess;
      y[At(sdSlot)] = 0;
    } else {
      y[At(slot)] = typed;
    }
  };
  const bool rmax2Fitted = twoSites && (in[7] & kRecordFitted);
  rmax(1, 2, in[5], rmax2Fitted ? by[1] * 0.5 : by[1], known ? info.LocalRmax1[At(raw)] : 0);
  rmax(6, 7, in[7], by[6], known ? info.LocalRmax2[At(raw)] : 0);
}

void ShowFitWarning(Analysis& a, const std::string& text) {
  EditBox& label = a.Page.Affinity.FitWarningLabel;
  label.Text = text;
  label.Visible = !text.empty();
}

void Normalise(Analysis& a) {
  StageBuffer& out = a.Store.Slot(StageAffinity);
  const StageBuffer& loaded = a.Store.Raw();
  for (int q = 0; q < out.CurveCount; ++q) {
    auto y = out.Y(q);
    auto in = out.PointFlags(q);
    if (!a.Page.Affinity.Settings(in[3]).AffinityFitOn) continue;
    const int raw = out.RawCurve[At(q)];
    if (raw >= 0 && raw < loaded.CurveCount && IsHidden(loaded.CurveFlags[At(raw)])) continue;
    const bool twoSites = (in[6] & kRecordFitted) != 0;
    const double total = y[1] + (twoSites ? y[6] : 0.0);
    if (!(total > 0)) continue;
    const double factor = 100 / total;
    y[0] *= factor;
    y[1] *= factor;
    y[6] *= factor;
    y[8] = factor;
    in[8] |= kRecordNormalised;
  }
}

class AffinityStep final : public PipelineStep {
 public:
  void Run(Analysis& a) override { RunAffinityStage(a); }
  std::string_view FailureMessage() const override { return StageFailureMessage(StageAffinity); }
  void TurnOff(Analysis& a) override {
    for (AffinityCellSettings& cell : a.Page.Affinity.Cell) cell.AffinityFitOn = false;
    a.Page.Affinity.FitCheck.Checked = false;
  }
};

// ---------------------------------------------------------------------------------------
// The fit of one flow cell

struct FitData {
  std::vector<int> records;  // positions in slot 10
  std::vector<AffinityResponse> responses;
  int highestAnalyte = 0;
};

// Step 1: the data curves and the slots' starting values, flags or-ed over each analyte's
// curves (the starting values of the last curve win).
FitData CollectData(Analysis& a, int fc, AffinitySlots& slots) {
  const StageBuffer& out = a.Store.Slot(StageAffinity);
  FitData data;
  for (int q = 0; q < out.CurveCount; ++q) {
    const auto y = out.Y(q);
    const auto x = out.X(q);
    const auto in = out.PointFlags(q);
    const int g = in[2];
    if (in[3] != fc || g < 1 || g > slots.Analytes()) continue;
    if (LoadedCurveExcluded(a.Store, out.RawCurve[At(q)])) continue;
    data.records.push_back(q);
    data.responses.push_back({g, static_cast<double>(in[0]), y[4], y[5], x[0]});
    data.highestAnalyte = std::max(data.highestAnalyte, g);
    const auto b = At(KdSlot(g));
    slots.Scale[b] = x[1];
    slots.Active[b] = 1;
    slots.Fitted[b] |= (in[4] & kRecordFitted) ? 1 : 0;
    slots.Scale[b + 1] = y[1];
    if (in[5] & kRecordLocal) {
      slots.Active[b + 1] = 1;
      slots.Fitted[b + 1] |= (in[5] & kRecordFitted) ? 1 : 0;
    }
    slots.Scale[b + 2] = x[6];
    slots.Scale[b + 3] = y[6];
    if (in[6] & kRecordFitted) {
      slots.Fitted[b + 2] = 1;
      if (in[7] & kRecordLocal) {
        slots.Active[b + 3] = 1;
        slots.Fitted[b + 3] |= (in[7] & kRecordFitted) ? 1 : 0;
      }
    }
  }
  return data;
}

// Whether some analyte with data takes its Rmax from the global slot.
bool GlobalRmaxUsed(const AffinitySlots& slots) {
  for (int g = 1; g <= slots.Analytes(); ++g) {
    if (!slots.Active[At(KdSlot(g))]) continue;
    if (!slots.Active[At(LocalRmaxSlot(g))]) return true;
    if (slots.Fitted[At(Kd2Slot(g))] && !slots.Active[At(LocalRmax2Slot(g))]) return true;
  }
  return false;
}

// Takes the fit mark off the flow cell's records, or with `onlyFailed` off those of the
// analytes whose group failed.
void Unfit(Analysis& a, int fc, bool onlyFailed) {
  StageBuffer& out = a.Store.Slot(StageAffinity);
  const CurveInfo& info = a.Store.Info();
  const auto& fits = a.Page.Affinity.Settings(fc).AnalyteFits;
  auto failed = [&fits](int g) {
    return g >= 1 && At(g) <= fits.size() && fits[At(g - 1)].Fitted &&
           fits[At(g - 1)].Status != FitOk;
  };
  for (int q = 0; q < out.CurveCount; ++q) {
    const int raw = out.RawCurve[At(q)];
    auto in = out.PointFlags(q);
    if (onlyFailed && !failed(in[2])) continue;
    if (raw >= 0 && At(raw) < info.FlowCell.size() && info.FlowCell[At(raw)] == fc)
      in[4] &= ~kRecordFitted;
  }
}

std::string FlowCellWarning(const char* text, int fc) {
  return std::string(text) + std::to_string(fc) + ".";
}

// Step 8: the fitted values into the data curves' records; those of an analyte whose group
// failed keep their starting values.
void StoreResults(Analysis& a, int fc, const FitData& data, const AffinitySlots& slots,
                  const AffinityFitResult& r) {
  StageBuffer& out = a.Store.Slot(StageAffinity);
  const AffinityCellSettings& cell = a.Page.Affinity.Settings(fc);
  const double globalSd = cell.GlobalRmaxFitted ? cell.GlobalRmaxSd : 0.0;
  for (const int q : data.records) {
    auto y = out.Y(q);
    auto x = out.X(q);
    const auto in = out.PointFlags(q);
    const AffinityCellSettings::AnalyteFit& fit = cell.AnalyteFits[At(in[2] - 1)];
    if (fit.Fitted && fit.Status != FitOk) continue;
    const auto b = At(KdSlot(in[2]));
    if (slots.Fitted[b]) {
      x[1] = r.Value[b];
      x[2] = r.Sd[b];
    }
    const bool twoSites = slots.Fitted[b + 2] != 0;
    if (twoSites) {
      x[6] = r.Value[b + 2];
      x[7] = r.Sd[b + 2];
    }
    auto rmax = [&](size_t slot, int value, int sd) {
      if (!slots.Active[slot]) {
        y[At(value)] = cell.GlobalRmax;
        y[At(sd)] = globalSd;
      } else if (slots.Fitted[slot]) {
        y[At(value)] = r.Value[slot];
        y[At(sd)] = r.Sd[slot];
      } else {
        y[At(sd)] = 0;
      }
    };
    rmax(b + 1, 1, 2);
    if (twoSites) {
      rmax(b + 3, 6, 7);
    } else {
      y[6] = y[7] = 0;
    }
  }
  StoreKdDisplays(a, fc);
}

}  // namespace

std::unique_ptr<PipelineStep> MakeAffinityStep() {
  return std::make_unique<AffinityStep>();
}

void ClearAffinityValues(Analysis& a) {
  CurveInfo& info = a.Store.Info();
  std::fill(info.LocalRmax1.begin(), info.LocalRmax1.end(), 0.0);
  std::fill(info.LocalRmax2.begin(), info.LocalRmax2.end(), 0.0);
  std::fill(info.AffinityFlags.begin(), info.AffinityFlags.end(), 0);
  for (AffinityCellSettings& cell : a.Page.Affinity.Cell) {
    cell.AffinityFitOn = false;
    cell.AnalyteFits.clear();
  }
  a.Page.Affinity.FitCheck.Checked = false;
}

void JoinFittedFlowCells(Analysis& a) {
  CurveInfo& info = a.Store.Info();
  for (size_t r = 0; r < info.AffinityFlags.size(); ++r) {
    const int fc = info.FlowCell[r];
    if (fc >= 1 && fc <= 4 && a.Page.Affinity.Settings(fc).AffinityFitOn)
      info.AffinityFlags[r] |= KdFitted;
  }
}

void RunAffinityStage(Analysis& a) {
  CurveStore& store = a.Store;
  const StageBuffer& bound = store.Slot(StageBound);
  if (!a.Switch.Bound || !bound.Allocated() || bound.CurveCount < 1) {
    // Without bound responses there is nothing to fit, and nothing of a fit survives.
    if (!a.Switch.Bound && !store.Info().Empty()) ClearAffinityValues(a);
    return;
  }
  if (!PrepareSlot(store, StageAffinity, bound.CurveCount, kAffinityRecordSize))
    throw std::runtime_error("no slot for the affinity records");
  const int shownCell = a.Page.Affinity.FlowCell();
  for (int q = 0; q < bound.CurveCount; ++q) MakeRecord(a, q, shownCell);
  ShowFitWarning(a, "");
  for (int fc = 1; fc <= 4; ++fc) {
    AffinityCellSettings& cell = a.Page.Affinity.Settings(fc);
    if (cell.AffinityFitOn)
      FitAffinity(a, fc);
    else
      cell.AnalyteFits.clear();  // what an earlier fit said is no longer true
  }
  if (a.Page.Affinity.NormalizeAffinity) Normalise(a);
  // A fit that could not be made says so first; otherwise the fits say what they cannot
  // claim.
  if (a.Page.Affinity.FitWarningLabel.Text.empty()) ShowFitWarning(a, AffinityLimitWarnings(a));
}

namespace {

// The global Rmax starts from the responses alone, never from an earlier fit's value, so
// that the same data and settings give the same numbers whatever ran before (a run right
// after a fit, or the analysis read back from its method file). A fixed one is the user's.
double StartingGlobalRmax(const Analysis& a, int fc, const FitData& data,
                          const AffinitySlots& slots) {
  const AffinityCellSettings& cell = a.Page.Affinity.Settings(fc);
  if (!cell.GlobalRmaxFitted) return cell.GlobalRmax;
  const StageBuffer& out = a.Store.Slot(StageAffinity);
  double start = 0;
  for (const int q : data.records) start = std::max(start, out.Y(q)[0]);
  bool everyAnalyte = true;
  for (int g = 1; g <= data.highestAnalyte; ++g)
    everyAnalyte = everyAnalyte && slots.Active[At(KdSlot(g))];
  return everyAnalyte ? start / 2 : start;
}

// Fits the groups one by one; the values and sds of those that end "Fit OK" go into
// `merged`, every group's status to its analytes. Returns the flow cell's warning (the
// first failure), empty when every group was fitted.
std::string FitGroups(Analysis& a, int fc, const FitData& data, AffinitySlots& slots,
                      const std::vector<AffinityGroup>& groups, AffinityFitResult& merged) {
  AffinityCellSettings& cell = a.Page.Affinity.Settings(fc);
  std::string warning;
  for (const AffinityGroup& group : groups) {
    AffinityFitResult r;
    if (group.Slots.size() >= group.Data.size()) {
      r.Status = FitNoEffect;  // not every parameter is determined by its data
      if (warning.empty())
        warning = FlowCellWarning("More parameters than points in fit for flowcell ", fc);
    } else {
      r = FitAffinityGroup(data.responses, slots, group);
      if (!r.Converged && warning.empty())
        warning = FlowCellWarning("Fit failed for flowcell ", fc);
    }
    double responses = 0;
    for (const int q : group.Data) responses += data.responses[At(q)].Count;
    for (const int g : group.Analytes) {
      AffinityCellSettings::AnalyteFit& fit = cell.AnalyteFits[At(g - 1)];
      fit.Status = r.Status;
      fit.ChiSquare = r.ChiSquare;
      fit.ResidualSd = r.ResidualSd;
      fit.Injections = static_cast<int>(group.Data.size());
      fit.Responses = static_cast<int>(responses);
    }
    if (!r.Converged) continue;
    for (size_t j = 0; j < group.Slots.size(); ++j) {
      merged.Value[At(group.Slots[j])] = r.Value[j];
      merged.Sd[At(group.Slots[j])] = r.Sd[j];
    }
    if (group.Slots.front() == kGlobalRmaxSlot) {
      cell.GlobalRmax = r.Value[0];
      cell.GlobalRmaxSd = r.Sd[0];
    }
  }
  return warning;
}

// Per slot of `honest`, the intervals and white-noise sds of the fitted slots; the sds that
// count the scatter between injections replace the fit's own in `merged`, so that every
// value(sd) text says as much as the interval beside it.
void StoreAffinityIntervals(AffinityCellSettings& cell, const AffinityUncertainty& honest,
                            AffinityFitResult& merged) {
  const auto slots = static_cast<int>(honest.Sd.size());
  for (int i = 1; i < slots; ++i) {
    const auto at = static_cast<size_t>(i);
    if (!(honest.Sd[at] > 0)) continue;  // a negative variance keeps its -1
    merged.Sd[at] = honest.Sd[at];
    if (i == kGlobalRmaxSlot) {
      cell.GlobalRmaxSd = honest.Sd[at];
      cell.GlobalRmaxCi = honest.Ci[at];
      cell.GlobalRmaxSdAsymptotic = honest.SdAsymptotic[at];
      continue;
    }
    const auto analyte = static_cast<size_t>((i + 2) / 4 - 1);  // slots 4g - 2 .. 4g + 1
    const auto k = static_cast<size_t>((i + 2) % 4);            // KD1, Rmax1, KD2, Rmax2
    if (analyte >= cell.AnalyteFits.size()) continue;
    cell.AnalyteFits[analyte].Ci[k] = honest.Ci[at];
    cell.AnalyteFits[analyte].SdAsymptotic[k] = honest.SdAsymptotic[at];
  }
}

// The sds, intervals and white-noise sds of one group that ended "Fit OK", from its own
// injections, at the values its fit left in `merged`.
void StoreGroupIntervals(AffinityCellSettings& cell, const FitData& data,
                         const AffinitySlots& slots, const AffinityGroup& group,
                         AffinityFitResult& merged) {
  std::vector<AffinityResponse> own;
  for (const int q : group.Data) own.push_back(data.responses[At(q)]);
  AffinitySlots at = slots;
  std::fill(at.Fitted.begin(), at.Fitted.end(), 0);
  for (const int i : group.Slots) {
    at.Fitted[At(i)] = 1;
    at.Scale[At(i)] = merged.Value[At(i)];
    at.Multiplier[At(i)] = 1;
  }
  AffinityFitResult minimum = merged;
  minimum.Converged = true;
  const AffinityUncertainty honest = ComputeAffinityUncertainty(own, at, minimum);
  StoreAffinityIntervals(cell, honest, merged);
}

}  // namespace

void FitAffinity(Analysis& a, int fc) {
  AffinityCellSettings& cell = a.Page.Affinity.Settings(fc);
  const int analytes = a.Page.Compound.AnalyteCount();
  cell.AnalyteFits.assign(At(std::max(analytes, 0)), {});
  cell.GlobalRmaxCi = {};
  cell.GlobalRmaxSdAsymptotic = 0;
  AffinitySlots slots(analytes);
  const FitData data = CollectData(a, fc, slots);
  slots.Scale[kGlobalRmaxSlot] = StartingGlobalRmax(a, fc, data, slots);
  // The global Rmax moves only when some analyte uses it: a parameter without effect
  // would make every step singular.
  slots.Fitted[kGlobalRmaxSlot] = cell.GlobalRmaxFitted && GlobalRmaxUsed(slots);
  const std::vector<AffinityGroup> groups = AffinityGroupsOf(slots, data.responses);
  for (const AffinityGroup& group : groups)
    for (const int g : group.Analytes) cell.AnalyteFits[At(g - 1)].Fitted = true;
  if (data.records.size() < 3) {
    ShowFitWarning(a, FlowCellWarning("Not enough points for fit for flowcell ", fc));
    for (AffinityCellSettings::AnalyteFit& fit : cell.AnalyteFits)
      if (fit.Fitted) fit.Status = FitNoEffect;
    Unfit(a, fc, false);  // the starting values are no result
    return;
  }
  if (groups.empty()) {  // nothing to fit: no result either
    ShowFitWarning(a, FlowCellWarning("Fit failed for flowcell ", fc));
    Unfit(a, fc, false);
    return;
  }
  AffinityFitResult merged;
  merged.Value.assign(At(slots.Size()), 0.0);
  merged.Sd.assign(At(slots.Size()), 0.0);
  for (int i = 1; i < slots.Size(); ++i) merged.Value[At(i)] = slots.Value(i);
  const std::string warning = FitGroups(a, fc, data, slots, groups, merged);
  if (!warning.empty()) ShowFitWarning(a, warning);
  // A group that failed leaves its analytes' records without a fit; the others keep theirs.
  Unfit(a, fc, true);
  // The intervals count the scatter between the injections of each group that converged.
  for (const AffinityGroup& group : groups)
    if (cell.AnalyteFits[At(group.Analytes.front() - 1)].Status == FitOk)
      StoreGroupIntervals(cell, data, slots, group, merged);
  StoreResults(a, fc, data, slots, merged);
}

double HighestConcentration(const Analysis& a, int fc, int analyte) {
  const StageBuffer& out = a.Store.Slot(StageAffinity);
  double cmax = 0;
  for (int q = 0; q < out.CurveCount; ++q) {
    const auto in = out.PointFlags(q);
    if (in[3] != fc || in[2] != analyte || LoadedCurveExcluded(a.Store, out.RawCurve[At(q)]))
      continue;
    cmax = std::max(cmax, out.X(q)[0]);
  }
  return cmax;
}

int FirstAffinityRecord(const Analysis& a, int fc, int analyte) {
  const StageBuffer& out = a.Store.Slot(StageAffinity);
  for (int q = 0; q < out.CurveCount; ++q) {
    const auto in = out.PointFlags(q);
    if (in[3] == fc && in[2] == analyte && !LoadedCurveExcluded(a.Store, out.RawCurve[At(q)]))
      return q;
  }
  return -1;
}

double PercentBound(const Analysis& a, int fc, double kd) {
  const AffinityCellSettings& cell = a.Page.Affinity.Settings(fc);
  return PercentBoundOf(kd, ParseConcentration(cell.DrugText),
                        ParseConcentration(cell.ProteinText));
}

double PercentBoundSd(const Analysis& a, int fc, double kd, double sd) {
  if (kd < 0 || !(sd > 0)) return 0;
  const double at = PercentBound(a, fc, kd);
  return std::max(std::abs(PercentBound(a, fc, kd + sd) - at),
                  std::abs(at - PercentBound(a, fc, kd - sd)));
}

}  // namespace delvorin
