#include "core/kinetics/kinetics_stage.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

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

// The input's curves ordered by flow cell, then analyte, then input order.
std::vector<int32_t> KineticsOrder(const Analysis& a, const StageBuffer& in) {
  const CurveInfo& info = a.Store.Info();
  const int analytes = a.Page.Compound.AnalyteCount();
  std::vector<int32_t> order;
  for (int fc = 1; fc <= 4; ++fc)
    for (int analyte = 1; analyte <= analytes; ++analyte)
      for (int i = 0; i < in.CurveCount; ++i) {
        const int raw = in.RawCurve[Index(i)];
        if (FlowCellOf(info, raw) == fc && AnalyteOf(info, raw) == analyte) order.push_back(i);
      }
  return order;
}

// Copies the input's curves in `order`; returns the number of curves that kept a point.
int CopyCurves(CurveStore& store, int input, const std::vector<int32_t>& order) {
  const StageBuffer& in = store.Slot(input);
  StageBuffer& out = store.Slot(StageKinetics);
  int q = 0;
  for (size_t p = 0; p < order.size() && q < out.CurveCount; ++p) {
    const int kept = CopyCurvePoints(in, order[p], out, q, kDropLevelKinetics,
                                     [](double x, double y, double& xo, double& yo) {
                                       xo = x;
                                       yo = y;
                                     });
    if (kept > 0) ++q;
  }
  return q;
}

// The copy changes no time and no response: while it keeps every point, the slot reads its
// input's rows of both (and of the flags while no point carries a mark the copy clears).
void ShareInputRows(CurveStore& store, int input, const std::vector<int32_t>& order,
                    const InputPoints& scan) {
  const StageBuffer& in = store.Slot(input);
  std::vector<int32_t> from;
  for (const int32_t i : order)
    if (in.PointCount[Index(i)] > 0 && from.size() < store.Slot(StageKinetics).RowCount())
      from.push_back(i);
  store.ShareRows(StageKinetics, input, from,
                  {.Times = scan.KeepsAll, .Responses = scan.KeepsAll, .Flags = scan.Unmarked});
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
  const InputPoints scan = ScanInputPoints(store.Slot(input), kDropLevelKinetics);
  store.FollowIndicesKnown(StageKinetics, input, scan.KeepsAll);
  const std::vector<int32_t> order = KineticsOrder(a, store.Slot(input));
  ShareInputRows(store, input, order, scan);
  StageBuffer& out = store.Slot(StageKinetics);
  out.CurveCount = CopyCurves(store, input, order);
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
