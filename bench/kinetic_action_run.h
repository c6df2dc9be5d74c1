// The simulated experiment of the fit benchmarks loaded into an analysis as a reader leaves
// it, described as the user describes it (concentrations and analytes in the injection
// tables), the kinetic model chosen on the Kinetics page, and the Fit action run on each
// flow cell without its dialog.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/kinetics/kinetics_fit_run.h"
#include "core/scheme.h"
#include "fit/model_description.h"
#include "kinetic_series.h"

namespace delvorin::bench {

// Flow cell of the analysis for flow cell f (0-based) of the series: 2, 3, 4 (1 would be
// the reference).
inline int AnalysisFlowCell(int f) {
  return f + 2;
}

// Loads the series: per flow cell, injection j (1-based, in series order) of each flow
// cell is one curve. Returns false when the store refuses the allocation.
inline bool LoadSeries(Analysis& a, const Series& s) {
  CurveStore& store = a.Store;
  store.FreeStagesFrom(StageRaw);
  if (!store.AllocateStage(StageRaw, s.CurveCount(), s.Capacity)) return false;
  StageBuffer& raw = store.Raw();
  const int perFlowCell = s.FlowCellLast[0] - s.FlowCellFirst[0] + 1;
  for (int k = 0; k < s.CurveCount(); ++k) {
    const auto n = static_cast<size_t>(s.PointCount[static_cast<size_t>(k)]);
    const double* x = s.X.data() + s.Curves().Offset(k);
    const double* y = s.Y.data() + s.Curves().Offset(k);
    std::copy(x, x + n, raw.X(k).begin());
    std::copy(y, y + n, raw.Y(k).begin());
    raw.PointCount[static_cast<size_t>(k)] = static_cast<int32_t>(n);
    const auto c = static_cast<size_t>(k);
    store.Info().FlowCell[c] = AnalysisFlowCell(k / perFlowCell);
    store.Info().Injection[c] = k % perFlowCell + 1;
    store.Info().SampleInterval[c] = x[1] - x[0];
  }
  a.DataLoaded = true;
  a.Tools.AllPointEnabled = true;
  a.Tools.DespikeEnabled = true;
  LayoutScheme(a);
  // The injection tables: each injection's concentration and analyte.
  if (SetControl(a, "NumCompoundBox", std::to_string(s.Design.Analytes.size())) != "") {
    return false;
  }
  for (const Group& g : s.Groups) {
    if (g.FlowCell != 0) continue;
    for (int k = g.First; k < g.First + g.Count; ++k) {
      const CellPos cell = InjectionCell(k + 1, a.Page.Data.Rows());
      char text[32];
      std::snprintf(text, sizeof text, "%.17g", s.Conc(k));
      a.Page.Data.SchemeGrid.SetText(cell.col, cell.row, text);
      a.Page.Compound.AnalyteSchemeGrid.SetText(cell.col, cell.row, std::to_string(g.Analyte + 1));
    }
  }
  RecomputeConcentrations(a);
  a.RunPipeline(StageRaw);
  return true;
}

// Chooses `model` and the injection times on every flow cell's tab, as the user does with
// the model buttons and the "Inj start" and "Inj end" boxes, and with `drift` the "Drift"
// check. Returns "" or the first refusal.
inline std::string ChooseModel(Analysis& a, const Series& s, int model, bool drift = false) {
  const KineticModelDescription* description = FindKineticModel(model);
  if (description == nullptr) return "the program has no model " + std::to_string(model);
  const std::string button = description->Button;
  char start[32], end[32];
  std::snprintf(start, sizeof start, "%g", s.Design.Ts);
  std::snprintf(end, sizeof end, "%g", s.Design.Te);
  for (int f = 0; f < s.Design.FlowCells; ++f) {
    std::vector<std::pair<std::string, std::string>> settings{
        {"KinFcTab", std::to_string(AnalysisFlowCell(f) - 1)},
        {"StartKinBox", start},
        {"EndKinBox", end},
        {button, "1"}};
    if (drift) settings.emplace_back("KinDriftCheck", "1");
    for (const auto& [name, value] : settings) {
      const std::string refused = SetControl(a, name, value);
      if (!refused.empty()) return name + ": " + refused;
    }
  }
  return "";
}

}  // namespace delvorin::bench
