/*
 * Corrects the sample flow cells' curves for the solvent (DMSO) error through one calibration per
 * flow cell. SolventStage either collects the standards' window means into a.Standards or keeps
 * standards already held; list 0 holds the reference flow cell and each sample flow cell has its
 * own list. It then fits each sample flow cell's polynomial from reference means to sample means
 * and records the reference flow cell's window mean for each injection. Finally it subtracts from
 * each sample curve its flow cell's calibration taken at that mean. The stage needs a checked
 * reference flow cell.
 */
#include "core/stages/solvent.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/analysis.h"
#include "core/cut_stage.h"
#include "core/pipeline_steps.h"
#include "core/scheme.h"
#include "core/stages/reference.h"
#include "core/stages/solvent_extrapolation.h"
#include "core/stages/solvent_internal.h"
#include "core/stages/stage_support.h"
#include "core/stages/time_window.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

struct CurveFacts {
  int raw = 0;
  int flowCell = 0;
  int injection = 0;
  double concentration = 0.0;
};

CurveFacts FactsOf(Analysis& a, const StageBuffer& slot, int c) {
  const int raw = slot.RawCurve[static_cast<size_t>(c)];
  const auto r = static_cast<size_t>(raw);
  const CurveInfo& info = a.Store.Info();
  return {raw, info.FlowCell[r], info.Injection[r], ConcentrationOfCurve(a, raw)};
}

void ShowWarning(Analysis& a, const std::string& text) {
  EditBox& label = a.Page.Dmso.DmsoWarningLabel;
  label.Text = text;
  label.Visible = !text.empty();
}

// Reference 2, for example, leaves flow cells 1, 3 and 4 as sample flow cells.
bool IsSampleFlowCell(int fc, int reference) {
  return fc >= 1 && fc <= 4 && fc != reference;
}

// The standards of the data: the reference flow cell's window means from slot q (before
// reference subtraction), the sample flow cells' from slot p. False when no sample flow
// cell has three standards.
bool CollectStandards(Analysis& a, int p, int q, int reference, double start, double stop) {
  SolventStandards& st = a.Standards;
  for (auto& list : st.Lists) list.clear();
  if (!HasEnoughStandards(a, p, reference)) return false;
  auto collect = [&](int k, bool referenceCell) {
    const StageBuffer& slot = a.Store.Slot(k);
    for (int c = 0; c < slot.CurveCount; ++c) {
      const CurveFacts f = FactsOf(a, slot, c);
      if (f.concentration != kDmsoCode) continue;
      if (referenceCell ? f.flowCell != reference : !IsSampleFlowCell(f.flowCell, reference))
        continue;
      int n = 0;
      const double m = a.Store.WindowMean(k, c, start, stop, n);
      if (n < 1) continue;
      // A mark of -1 counts as used in StandardUsed, whatever the raw curve's flags.
      st.Lists[static_cast<size_t>(referenceCell ? 0 : f.flowCell)].push_back(
          Standard{m, -1, f.injection, f.raw});
    }
  };
  // The reference standards come from q because the reference flow cell's curves leave the
  // pipeline at the reference stage.
  collect(q, true);
  collect(p, false);
  return true;
}

// The reference flow cell's window mean of every injection with a concentration.
void WriteSampleReferences(Analysis& a, int q, int reference, double start, double stop) {
  SolventStandards& st = a.Standards;
  int largest = 0;
  for (int n : a.Store.Info().Injection) largest = std::max(largest, n);
  // Indexed by injection number, from 0 to the largest, so CorrectSamples can look up a curve's
  // injection directly.
  st.SampleRefs.assign(static_cast<size_t>(largest) + 1, SampleReference{});
  const StageBuffer& slot = a.Store.Slot(q);
  for (int c = 0; c < slot.CurveCount; ++c) {
    const CurveFacts f = FactsOf(a, slot, c);
    if (f.flowCell != reference || f.concentration < 0 || f.injection < 0 || f.injection > largest)
      continue;
    int n = 0;
    const double m = a.Store.WindowMean(q, c, start, stop, n);
    st.SampleRefs[static_cast<size_t>(f.injection)] = {m, true, f.raw, f.injection, -1};
  }
}

// Every sample and blank of the sample flow cells less its solvent error up to the end of
// the injection.
void CorrectSamples(Analysis& a, int p, int reference) {
  CurveStore& store = a.Store;
  const StageBuffer& in = store.Slot(p);
  std::vector<int> curves;
  for (int c = 0; c < in.CurveCount; ++c) {
    const CurveFacts f = FactsOf(a, in, c);
    // Curves of the reference flow cell, and curves with a negative concentration, get no output
    // curve.
    if (f.flowCell != reference && f.concentration >= 0) curves.push_back(c);
  }
  // With no curve to correct, the stage's slot is freed and stays unallocated; SolventStage checks
  // for this before despiking.
  if (curves.empty()) {
    store.FreeStagesFrom(StageSolvent);
    return;
  }
  if (!PrepareSlot(store, StageSolvent, static_cast<int>(curves.size()), in.Capacity))
    throw std::runtime_error("no slot for the corrected curves");
  store.FollowIndices(StageSolvent, p, DropLevelAfterInput(p));
  const double end = ParseNumber(a.Page.Dmso.InjEndBox.Text, 0.0);
  const std::vector<SampleReference>& refs = a.Standards.SampleRefs;
  for (size_t g = 0; g < curves.size(); ++g) {
    const CurveFacts f = FactsOf(a, store.Slot(p), curves[g]);
    // An injection without a shown reference mean gets error 0, so its curve is copied unchanged.
    double error = 0.0;
    if (f.injection >= 0 && static_cast<size_t>(f.injection) < refs.size() &&
        refs[static_cast<size_t>(f.injection)].Shown)
      error = EvaluateCalibration(a, f.flowCell, refs[static_cast<size_t>(f.injection)].Value);
    store.CopySubtractConstant(StageSolvent, static_cast<int>(g), error, end, p, curves[g]);
  }
}

void SolventStage(Analysis& a) {
  DmsoPage& page = a.Page.Dmso;
  // This runs before the on check, so the window boxes are fitted to the data even while the
  // correction is off.
  FitTimeWindow(a, StageSolvent, page.StartDMSOBox, &page.InjEndBox, page.StopDMSOBox);
  ShowWarning(a, {});
  if (!StageIsOn(a.Store, StageSolvent, a.Switch.Solvent)) return;
  CurveStore& store = a.Store;
  const int reference = CheckedReferenceFlowCell(a);
  if (!a.Switch.Reference || reference == 0) {
    // Only reached when a script chose the correction before a reference flow cell.
    a.host().Message(kNoReferenceMessage, kDmsoCaption, Icon::Warning);
    SolventCorrectionOff(a);
    return;
  }
  const int p = store.FindInputStage(StageSolvent);
  const int q = store.FindInputStage(StageReference);
  const auto [first, last] = store.StageTimeRange(q);
  const double start = ParseNumber(page.StartDMSOBox.Text, first);
  const double stop = ParseNumber(page.StopDMSOBox.Text, last);
  const int type = page.DMSOGroup.ItemIndex;
  // Items 1 and 2 collect standards from the data and use the item as the polynomial order. Any
  // other item relies on standards held in memory or read from the file box.
  if (type == 1 || type == 2) {
    a.Standards.FitOrder = type;
    if (!CollectStandards(a, p, q, reference, start, stop)) {
      a.host().Message(kNotEnoughStandardsMessage, kDmsoCaption, Icon::Warning);
      SolventCorrectionOff(a);
      a.host().RepaintGraphs();
      a.host().SetBusyPointer(0);
      return;
    }
  } else if (!HasAnyStandard(a) && !ReadStandardsOfFileBox(a)) {
    // "File" with no standards in memory (chosen by a script, or before any data) takes
    // them from the named file now; without them there is nothing to correct with.
    SolventCorrectionOff(a);
    return;
  }
  if (!FitFlowCellCalibrations(a)) {
    a.host().SetBusyPointer(0);
    // Curves corrected with an earlier calibration must not stay.
    store.FreeStagesFrom(StageSolvent);
    return;
  }
  // The sample references are written only after every flow cell's calibration has been fitted,
  // and the samples are corrected after that, since CorrectSamples reads both.
  a.host().RepaintGraphs();
  WriteSampleReferences(a, q, reference, start, stop);
  CorrectSamples(a, p, reference);
  ShowWarning(a, ExtrapolationWarning(a, FindExtrapolatedCurves(a, p, reference)));
  if (a.Tools.DespikeChecked && store.Slot(StageSolvent).Allocated())
    Despike(store.Slot(StageSolvent));
}

class SolventStep final : public PipelineStep {
 public:
  void Run(Analysis& a) override { SolventStage(a); }
  std::string_view FailureMessage() const override { return StageFailureMessage(StageSolvent); }
  // The group goes back to item 0 through its click handler before the switch is cleared.
  void TurnOff(Analysis& a) override {
    a.Page.Dmso.DMSOGroup.ItemIndex = 0;
    DMSOGroupClick(a);
    a.Switch.Solvent = false;
  }
};

}  // namespace

// A rejected mark excludes the standard. A negative mark (standards collected from the data) or a
// mark past the raw curves keeps it. Otherwise the raw curve's StandardExcluded flag decides.
bool StandardUsed(const Analysis& a, const Standard& s) {
  if (s.CurveMark == kStandardRejected) return false;
  if (s.CurveMark < 0) return true;
  const StageBuffer& raw = a.Store.Raw();
  if (s.CurveMark >= raw.CurveCount) return true;
  return (raw.CurveFlags[static_cast<size_t>(s.CurveMark)] & StandardExcluded) == 0;
}

std::unique_ptr<PipelineStep> MakeSolventStep() {
  return std::make_unique<SolventStep>();
}

// Counts standards per sample flow cell; count 0 stays at 0, as no sample flow cell is 0. For
// example, flow cell 1 with three standards and flow cell 3 with two give true.
bool HasEnoughStandards(Analysis& a, int k, int reference) {
  const StageBuffer& slot = a.Store.Slot(k);
  std::array<int, 5> count{};
  for (int c = 0; c < slot.CurveCount; ++c) {
    const CurveFacts f = FactsOf(a, slot, c);
    if (f.concentration == kDmsoCode && IsSampleFlowCell(f.flowCell, reference))
      ++count[static_cast<size_t>(f.flowCell)];
  }
  return *std::max_element(count.begin(), count.end()) >= 3;
}

// The i-th used standard of a sample flow cell is paired with the i-th reference standard. A
// sample list longer than the reference list therefore cannot be paired, and the function throws.
bool FitFlowCellCalibrations(Analysis& a) {
  SolventStandards& st = a.Standards;
  st.Calibration.fill(std::nullopt);
  st.PairsUsed.fill(0);
  const std::vector<Standard>& references = st.Lists[0];
  for (size_t f = 1; f < st.Lists.size(); ++f) {
    const std::vector<Standard>& list = st.Lists[f];
    if (list.size() > references.size())
      throw std::runtime_error("more sample standards than reference standards");
    std::vector<double> x;
    std::vector<double> y;
    for (size_t i = 0; i < list.size(); ++i) {
      if (!StandardUsed(a, list[i])) continue;
      x.push_back(references[i].Value);
      y.push_back(list[i].Value);
    }
    st.PairsUsed[f] = static_cast<int>(x.size());
    // A polynomial of order FitOrder needs more pairs than its order. Order 1 with a single pair
    // leaves that flow cell without a calibration, and its curves get error 0.
    if (static_cast<int>(x.size()) <= st.FitOrder) continue;
    PolynomialFit fit;
    if (!FitCalibration(x, y, st.FitOrder, fit)) {
      a.host().Message("Error in DMSO line fit", kDmsoCaption, Icon::Warning);
      return false;
    }
    st.Calibration[f] = fit;
  }
  return true;
}

// A flow cell outside 1 to 4, or one without a fitted calibration, gives 0, so its curves are not
// corrected.
double EvaluateCalibration(const Analysis& a, int fc, double x) {
  if (fc < 1 || fc > 4) return 0.0;
  const auto& calibration = a.Standards.Calibration[static_cast<size_t>(fc)];
  return calibration ? calibration->Evaluate(x) : 0.0;
}

}  // namespace delvorin
