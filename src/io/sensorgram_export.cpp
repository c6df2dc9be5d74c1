#include "io/sensorgram_export.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/analysis.h"
#include "core/flags.h"
#include "core/kinetics/curve_model.h"
#include "core/kinetics/kinetics_fit_stamp.h"
#include "core/kinetics/kinetics_steps.h"
#include "core/kinetics/kinetics_support.h"
#include "core/result/result_graph_spec.h"
#include "core/result/result_sources.h"
#include "core/units.h"
#include "fit/kinetic_model.h"
#include "fit/number_text.h"
#include "io/graph_export_data.h"

namespace delvorin {

namespace {

std::string TimeText(double value) {
  return FormatWithPattern(value, "0.00##");
}

// One written curve: its StageResult index and its loaded curve.
struct WrittenCurve {
  int Curve = 0;
  int Raw = 0;
};

// The drawn curves whose loaded curve is not hidden, in curve order.
std::vector<WrittenCurve> WrittenCurves(const Analysis& a, const ResultGraphSpec& graph) {
  std::vector<WrittenCurve> out;
  const StageBuffer& result = a.Store.Slot(StageResult);
  const StageBuffer& raw = a.Store.Raw();
  for (const int c : DrawnCurves(a, graph)) {
    const int r = result.RawCurve[static_cast<size_t>(c)];
    if (r < 0 || r >= raw.CurveCount) continue;
    if (IsHidden(raw.CurveFlags[static_cast<size_t>(r)])) continue;
    out.push_back({c, r});
  }
  return out;
}

// The flow cells whose constants are an earlier fit's (index 0 unused).
using StaleCells = std::array<bool, 5>;

// Whether the curve's model is written: it has one, and its constants are results of the
// curves at hand (an earlier fit's constants are no simulation of these data).
bool WritesModel(const Analysis& a, int raw, const StaleCells& stale) {
  const int fc = FlowCellOf(a.Store.Info(), raw);
  return RecordHasModel(a, raw) && !(fc >= 1 && fc <= 4 && stale[static_cast<size_t>(fc)]);
}

int PointsOf(const Analysis& a, const WrittenCurve& w) {
  const StageBuffer& result = a.Store.Slot(StageResult);
  return std::clamp(result.PointCount[static_cast<size_t>(w.Curve)], 0, result.Capacity);
}

// The model response at the curve's times, with the injection start taken as 0 (the Result
// graphs show kinetics curves shifted so), no bulk jump, and in % of Rmax when the kinetics
// are shown so. Zeros when the curve has no model or it cannot be computed.
std::vector<double> ModelValues(const Analysis& a, const WrittenCurve& w, const StaleCells& stale) {
  const int n = PointsOf(a, w);
  std::vector<double> out(static_cast<size_t>(n), 0.0);
  const TCurveKinetics* stored = KineticRecord(a, w.Raw);
  if (!stored || !WritesModel(a, w.Raw, stale) || n < 1) return out;
  TCurveKinetics record = *stored;
  const double start = record.Value(BlockStart);
  record.Block(BlockStop).Value = record.Value(BlockStop) - start;
  record.Block(BlockStart).Value = 0.0;
  for (int step = 0; step < kMaxSteps; ++step) record.Block(StepJumpBlock(step)).Value = 0.0;
  const double* times = a.Store.Slot(StageResult).X(w.Curve).data();
  // The steps of a single-cycle curve move with it.
  const StepSchedule steps = ShiftedSchedule(CurveStepSchedule(a, w.Raw), -start);
  // A model that cannot be computed leaves zeros.
  EvaluateCurveModel(record, steps, n, times, out.data());
  const double rmax = record.Value(BlockRmax);
  const double factor = a.Page.Kinetics.DisplayPercentRmax && rmax > 0 ? 100.0 / rmax : 1.0;
  for (double& v : out) v = std::isfinite(v) ? v * factor : 0.0;
  return out;
}

// Point lines: per curve X and Y (and the model with withModels), empty cells where a curve
// has no more points; every cell separated by a tab, every line ended by a line feed.
void AppendPointLines(std::string& out, const Analysis& a, const std::vector<WrittenCurve>& curves,
                      bool withModels, const StaleCells& stale) {
  const StageBuffer& result = a.Store.Slot(StageResult);
  std::vector<std::vector<double>> models;
  int longest = 0;
  for (const WrittenCurve& w : curves) {
    if (withModels) models.push_back(ModelValues(a, w, stale));
    longest = std::max(longest, PointsOf(a, w));
  }
  for (int j = 0; j < longest; ++j) {
    const auto jj = static_cast<size_t>(j);
    for (size_t i = 0; i < curves.size(); ++i) {
      if (i > 0) out += '\t';
      const WrittenCurve& w = curves[i];
      if (j >= PointsOf(a, w)) {
        out += withModels ? "\t\t" : "\t";
        continue;
      }
      out += TimeText(result.X(w.Curve)[jj]) + "\t" + TimeText(result.Y(w.Curve)[jj]);
      if (withModels) out += "\t" + TimeText(models[i][jj]);
    }
    out += '\n';
  }
}

// "Time1 (s)\tData1 (RU)...": the loader finds the title row by its leading "Time" and
// counts the curves by the tabs, so the units beside the titles read back unharmed.
std::string ColumnTitles(const std::vector<WrittenCurve>& curves, bool withModels) {
  const std::string time = WithUnit("", kTimeUnit);
  const std::string response = WithUnit("", kResponseUnit);
  std::string out;
  for (size_t i = 0; i < curves.size(); ++i) {
    const std::string d = std::to_string(curves[i].Curve + 1);
    if (i > 0) out += '\t';
    out += "Time" + d + time + "\tData" + d + response;
    if (withModels) out += "\tSimulation" + d + response;
  }
  return out;
}

// The label of the concentration row: the keyed rows are known by their first four
// characters, and the label ends at the first tab.
std::string ConcentrationLabel(const Analysis& a, std::string_view label) {
  return WithUnit(label, FileUnit("M", a.ConcentrationUnit));
}

// The graph draws models and one of its curves has one.
bool HoldsSimulation(const Analysis& a, const ResultGraphSpec& graph, const StaleCells& stale) {
  if (!graph.ShowModels) return false;
  const StageBuffer& result = a.Store.Slot(StageResult);
  for (const int c : DrawnCurves(a, graph))
    if (WritesModel(a, result.RawCurve[static_cast<size_t>(c)], stale)) return true;
  return false;
}

}  // namespace

std::string KeyedTableText(const Analysis& a, const ResultGraphSpec& graph) {
  const std::vector<WrittenCurve> curves = WrittenCurves(a, graph);
  const StaleCells stale = StaleFlowCells(a);
  const bool simulation = HoldsSimulation(a, graph, stale);
  std::string out = simulation ? "Vers 3.43 Data Simulation\n" : "Vers 3.41 Data\n";
  out += ConcentrationLabel(a, "Conc1");
  for (const WrittenCurve& w : curves)
    out += "\t" + FormatWithPattern(ConcentrationOf(a.Store.Info(), w.Raw), "0.00##e-0");
  out += "\n" + WithUnit("Start1", kTimeUnit);
  for (const WrittenCurve& w : curves) out += WritesModel(a, w.Raw, stale) ? "\t0.00" : "\t0";
  out += "\n" + WithUnit("Stop1", kTimeUnit);
  const double injectionEnd = ParseNumber(a.Page.Dmso.InjEndBox.Text, 0.0);
  for (const WrittenCurve& w : curves) {
    double stop = injectionEnd;
    if (WritesModel(a, w.Raw, stale)) {
      const TCurveKinetics& record = *KineticRecord(a, w.Raw);
      stop = record.Value(BlockStop) - record.Value(BlockStart);
    }
    out += "\t" + TimeText(stop);
  }
  if (a.FlowRate > 0) {
    out += "\nFlow";
    for (size_t i = 0; i < curves.size(); ++i) out += "\t" + TimeText(a.FlowRate);
  }
  out += "\n" + ColumnTitles(curves, simulation) + "\n";
  AppendPointLines(out, a, curves, simulation, stale);
  return out;
}

std::string TitledPairTableText(const Analysis& a, const ResultGraphSpec& graph,
                                std::string_view today) {
  const std::vector<WrittenCurve> curves = WrittenCurves(a, graph);
  const CurveInfo& info = a.Store.Info();
  const std::string prefix = std::string(today) + "a Fc=";
  std::string out;
  for (size_t i = 0; i < curves.size(); ++i) {
    const auto r = static_cast<size_t>(curves[i].Raw);
    const int fc = FlowCellOf(info, curves[i].Raw);
    const int injection = r < info.Injection.size() ? info.Injection[r] : 0;
    const std::string title = prefix + std::to_string(fc) + " - " + std::to_string(injection);
    if (i > 0) out += '\t';
    out += title + "_X\t" + title + "_Y";
  }
  out += '\n';
  AppendPointLines(out, a, curves, false, StaleCells{});
  return out;
}

std::string SensorgramCopyText(const Analysis& a, const ResultGraphSpec& graph) {
  const std::vector<WrittenCurve> curves = WrittenCurves(a, graph);
  std::string out = ConcentrationLabel(a, "Conc");
  for (const WrittenCurve& w : curves)
    out += "\t" + FormatWithPattern(ConcentrationOf(a.Store.Info(), w.Raw), "0.00##e-0") + "\t";
  out += "\n" + ColumnTitles(curves, false) + "\n";
  AppendPointLines(out, a, curves, false, StaleCells{});
  return out;
}

}  // namespace delvorin
