#include "core/report/steps_table.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/analysis.h"
#include "core/concentration_unit.h"
#include "core/kinetics/kinetics_fit_stamp.h"
#include "core/kinetics/kinetics_steps.h"
#include "fit/model_description.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

bool SameSchedule(const StepSchedule& x, const StepSchedule& y) {
  if (x.Count != y.Count) return false;
  for (int i = 0; i < x.Count; ++i) {
    const InjectionStep& p = x.Steps[static_cast<size_t>(i)];
    const InjectionStep& q = y.Steps[static_cast<size_t>(i)];
    const bool sameConc = p.Concentration == q.Concentration ||
                          (std::isnan(p.Concentration) && std::isnan(q.Concentration));
    if (p.Start != q.Start || p.End != q.End || !sameConc) return false;
  }
  return true;
}

// The curve (in the store's info) and schedule of each curve of flow cell fc in the
// kinetics analysis that has steps, in the slot's order.
std::vector<std::pair<int, StepSchedule>> CurveSchedules(const Analysis& a, int fc) {
  std::vector<std::pair<int, StepSchedule>> out;
  const StageBuffer& slot = a.Store.Slot(StageKinetics);
  const CurveInfo& info = a.Store.Info();
  if (!slot.Allocated()) return out;
  for (int c = 0; c < slot.CurveCount; ++c) {
    const int raw = slot.RawCurve[static_cast<size_t>(c)];
    if (raw < 0 || static_cast<size_t>(raw) >= info.FlowCell.size()) continue;
    if (info.FlowCell[static_cast<size_t>(raw)] != fc) continue;
    StepSchedule steps = CurveStepSchedule(a, raw);
    if (!steps.Empty()) out.emplace_back(raw, steps);
  }
  return out;
}

// Whether the table shows each step's bulk jump: the flow cell fits one per step and its
// fit is done on these curves.
bool ShowsStepJumps(const Analysis& a, int fc) {
  const KineticsCellSettings& cell = a.Page.Kinetics.Settings(fc);
  const KineticModelDescription* model = FindKineticModel(cell.KineticModel);
  return cell.Steps.JumpPerStep && model != nullptr && model->Binds && cell.FitDone &&
         !KineticsFitStale(a, fc);
}

// The fitted bulk jump of step `step` of the curve, with its sd.
std::string StepJumpText(const Analysis& a, int curve, int step) {
  const std::vector<TCurveKinetics>& records = a.Store.Info().Kinetics;
  if (curve < 0 || static_cast<size_t>(curve) >= records.size()) return {};
  const ParameterBlock& b = records[static_cast<size_t>(curve)].Block(StepJumpBlock(step));
  return FormatCompactWithSd(b.Sd, b.Value);
}

}  // namespace

TableText StepsReportTable(const Analysis& a, int fc) {
  TableText t;
  if (fc < 1 || fc > 4 || !a.Page.Kinetics.Settings(fc).Steps.SingleCycle) return t;
  const std::vector<std::pair<int, StepSchedule>> curves = CurveSchedules(a, fc);
  if (curves.empty()) return t;
  // Each curve's jumps are its own: with them, every curve's steps are listed.
  const bool jumps = ShowsStepJumps(a, fc);
  bool shared = !jumps;
  for (const auto& curve : curves) shared = shared && SameSchedule(curve.second, curves[0].second);
  const CellTable& ligands = a.Page.Compound.LigandGrid;
  t.Title = "Injection steps: " +
            (ligands.Contains(kLigandName, fc) ? ligands.Text(kLigandName, fc) : std::string());
  const int first = shared ? 0 : 1;  // the column of "Step"
  if (!shared) t.AddCell(0, "Inj");
  const char* headers[] = {"Step", "Start (s)", "End (s)", "Conc"};
  for (int col = 0; col < 4; ++col) t.AddCell(first + col, headers[col]);
  if (jumps) t.AddCell(first + 4, "Jump (RU)");
  for (size_t k = 0; k < (shared ? 1 : curves.size()); ++k) {
    const StepSchedule& steps = curves[k].second;
    for (int i = 0; i < steps.Count; ++i) {
      const InjectionStep& s = steps.Steps[static_cast<size_t>(i)];
      const int row = t.AddCell(first, std::to_string(i + 1));
      const int curve = curves[k].first;
      if (!shared)
        t.SetCell(0, row, std::to_string(a.Store.Info().Injection[static_cast<size_t>(curve)]));
      if (jumps) t.SetCell(first + 4, row, StepJumpText(a, curve, i));
      t.SetCell(first + 1, row, FormatWithPattern(s.Start, "0.00"));
      t.SetCell(first + 2, row, FormatWithPattern(s.End, "0.00"));
      t.SetCell(first + 3, row,
                std::isfinite(s.Concentration) ? ConcentrationText(a, s.Concentration) : "");
    }
  }
  return t;
}

}  // namespace delvorin
