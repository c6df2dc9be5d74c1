#include "core/kinetics/kinetics_stage.h"

#include <array>
#include <optional>
#include <stdexcept>

#include "core/analysis.h"
#include "core/copy_points.h"
#include "core/injection_times.h"
#include "core/kinetics/kinetics_fit_stamp.h"
#include "core/kinetics/kinetics_intervals.h"
#include "core/kinetics/kinetics_setup.h"
#include "core/kinetics/kinetics_support.h"
#include "core/kinetics/single_cycle_check.h"
#include "core/scheme.h"
#include "core/stages/stage_support.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

class KineticsStep final : public PipelineStep {
 public:
  void Run(Analysis& a) override { RunKineticsStage(a); }
  std::string_view FailureMessage() const override { return kKineticsFailureMessage; }
  void TurnOff(Analysis& a) override { TurnKineticsOff(a); }
};

// Until the user sets a flow cell's times, the injection of every flow cell follows the
// data: it starts where the run's injection starts (recorded by the file or found in the
// data) and ends at the Dmso page's injection end when the user set that window, else at
// the run's injection end, else a quarter of the way through the input's time range.
void DefaultInjectionEnds(Analysis& a, int input) {
  KineticsPage& page = a.Page.Kinetics;
  for (const KineticsCellSettings& cell : page.Cell)
    if (cell.OwnTimes) return;
  const std::optional<InjectionSpan> injection = InjectionOnInput(a, StageKinetics);
  double end = 0;
  if (a.WindowSetByUser[StageSolvent]) {
    end = ParseNumber(a.Page.Dmso.InjEndBox.Text, 0);
  } else if (injection) {
    end = injection->end;
  } else {
    const auto [first, last] = a.Store.StageTimeRange(input);
    end = first + 0.25 * (last - first);
  }
  for (KineticsCellSettings& cell : page.Cell) {
    cell.CommonEnd = end;
    if (injection) cell.CommonStart = injection->start;
  }
}

// Copies the input's curves ordered by flow cell, then analyte, then input order; returns
// the number of curves that kept a point.
int CopyCurves(Analysis& a, int input) {
  CurveStore& store = a.Store;
  const StageBuffer& in = store.Slot(input);
  StageBuffer& out = store.Slot(StageKinetics);
  const CurveInfo& info = store.Info();
  const int analytes = a.Page.Compound.AnalyteCount();
  int q = 0;
  for (int fc = 1; fc <= 4; ++fc) {
    for (int analyte = 1; analyte <= analytes; ++analyte) {
      for (int i = 0; i < in.CurveCount && q < out.CurveCount; ++i) {
        const int raw = in.RawCurve[Index(i)];
        if (FlowCellOf(info, raw) != fc || AnalyteOf(info, raw) != analyte) continue;
        const int kept = CopyCurvePoints(in, i, out, q, kDropLevelKinetics,
                                         [](double x, double y, double& xo, double& yo) {
                                           xo = x;
                                           yo = y;
                                         });
        if (kept > 0) ++q;
      }
    }
  }
  return q;
}

}  // namespace

std::unique_ptr<PipelineStep> MakeKineticsStep() {
  return std::make_unique<KineticsStep>();
}

void RunKineticsStage(Analysis& a) {
  DetectPendingSteps(a);
  CurveStore& store = a.Store;
  KineticsPage& page = a.Page.Kinetics;
  const int input = store.FindInputStage(StageBound);
  DefaultInjectionEnds(a, input);
  CurveInfo& info = store.Info();
  for (size_t c = 0; c < info.Kinetics.size(); ++c)
    info.Kinetics[c].Block(BlockConc).Value = ConcentrationOfCurve(a, static_cast<int>(c));
  page.NoKinWarnVisible = true;
  page.KinWarningLabel.Visible = false;
  // The lamps are settled once the curves are in: a fit stays done while its input does.
  const bool keepRead = page.KeepFitDone;
  page.KeepFitDone = false;
  std::array<bool, 4> readFits{};
  for (size_t i = 0; i < page.Cell.size(); ++i) {
    readFits[i] = keepRead && page.Cell[i].FitDone;
    page.Cell[i].FitDone = false;
  }
  if (!page.AnyModel()) {
    if (store.Slot(StageKinetics).Allocated()) store.FreeStagesFrom(StageKinetics);
    return;
  }
  if (!PrepareSlotLike(store, StageKinetics, input))
    throw std::runtime_error("no slot for the kinetics curves");
  store.FollowIndices(StageKinetics, input, kDropLevelKinetics);
  StageBuffer& out = store.Slot(StageKinetics);
  out.CurveCount = CopyCurves(a, input);
  ApplyKineticDefaults(a);
  for (size_t i = 0; i < page.Cell.size(); ++i) page.Cell[i].FitDone = readFits[i];
  SettleFitDone(a, keepRead);
  // The method file keeps the fitted values and sds, not the white-noise sds and the
  // intervals: fits read with it get them again as after the fit (the intervals where they
  // cost little), from the same values, so a reloaded analysis reports what the saved one did.
  if (!keepRead) return;
  for (int fc = 1; fc <= 4; ++fc)
    if (page.Settings(fc).FitDone)
      ComputeFlowCellUncertainties(a, fc, IntervalsCheap(a, fc), nullptr, IntervalStop::Never);
}

void TurnKineticsOff(Analysis& a) {
  KineticsPage& page = a.Page.Kinetics;
  for (KineticsCellSettings& cell : page.Cell) cell.KineticModel = 0;
  page.NoKinButton.Checked = true;
  page.KinkdButton.Checked = page.KinkakdButton.Checked = page.KinkmkakdButton.Checked = false;
  page.KinHetLigandButton.Checked = page.KinTwoStateButton.Checked = false;
  if (a.Store.Slot(StageKinetics).Allocated()) a.Store.FreeStagesFrom(StageKinetics);
}

}  // namespace delvorin
