#include "core/result/result_insets.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/analysis.h"
#include "core/kinetics/derived_columns.h"
#include "core/kinetics/kinetic_texts.h"
#include "core/kinetics/kinetics_fit_stamp.h"
#include "core/kinetics/kinetics_page.h"
#include "core/kinetics/kinetics_support.h"
#include "core/result/result_sources.h"
#include "core/stages/affinity.h"
#include "core/units.h"
#include "fit/interval_text.h"
#include "fit/model_description.h"

namespace delvorin {

namespace {

constexpr int kNameColumn = 0;
constexpr int kFcColumn = 1;
constexpr int kKmColumn = 2;
constexpr int kKaColumn = 3;
constexpr int kKdColumn = 4;
constexpr int kKDColumn = 5;
constexpr const char* kAbsent = "---";

std::string BlockText(const TCurveKinetics& record, const KineticRowFit& fit, int block,
                      const KineticTextOptions& options) {
  return KineticBlockCell(record, fit, block, options);
}

// Whether a curve's record gives a row for the chosen constants: one of them is its own
// (not linked to another curve's) and its model has it.
bool GivesRow(const TCurveKinetics& r, int flags) {
  const bool kdOwn = r.Block(BlockKd).Linked == 0;
  const bool kaOwn = r.Block(BlockKa).Linked == 0;
  const bool kmOwn = r.Block(BlockKm).Linked == 0;
  const KineticModelDescription* model = ModelOf(r);
  const auto has = [&](int block) { return model != nullptr && model->Has(block); };
  return ((flags & kInsetKd) && kdOwn && has(BlockKd)) ||
         ((flags & kInsetKa) && kaOwn && has(BlockKa)) ||
         ((flags & kInsetKm) && kmOwn && has(BlockKm)) ||
         ((flags & kInsetKD) && kaOwn && kdOwn && has(BlockKa));
}

// The fitted rate constants of the curves a sensorgram graph shows, by flow cell and
// analyte, one row per curve whose constants are its own.
TableText SensorgramInset(const Analysis& a, const ResultGraphSpec& g, int flags) {
  TableText t;
  t.OuterLines = false;
  t.InnerLines = true;
  const std::string& run = a.ConcentrationUnit;
  for (const std::string& header : {std::string("Name"), std::string("Fc"),
                                    PrintedTitleWithUnit("k^m", ShownUnit("RU/(M s)", run)),
                                    PrintedTitleWithUnit("k^a", ShownUnit("1/(M s)", run)),
                                    PrintedTitleWithUnit("k^d", "1/s"), std::string("K^D")})
    t.AddCell(static_cast<int>(t.Columns.size()), header);
  const StageBuffer& result = a.Store.Slot(StageResult);
  const int curves = std::min(result.CurveCount, static_cast<int>(g.CurveFlags.size()));
  const int analytes = a.Page.Compound.AnalyteCount();
  std::array<bool, kFlowCellCount + 1> present{};
  // An earlier fit's constants are not this graph's results: their rows stay out.
  const std::array<bool, 5> stale = StaleFlowCells(a);
  KineticTextOptions options = KineticTextOptionsOf(a);
  options.Intervals = false;  // an inset is a graph's caption: value(sd)
  bool anyRow = false;
  for (int fc = 1; fc <= kFlowCellCount; ++fc) {
    for (int e = 1; e <= analytes; ++e) {
      for (int c = 0; c < curves; ++c) {
        if (IsNotShown(g.CurveFlags[Idx(c)])) continue;
        const int raw = result.RawCurve[Idx(c)];
        if (FlowCellOf(a.Store.Info(), raw) != fc) continue;
        present[Idx(fc)] = true;
        const TCurveKinetics* record = KineticRecord(a, raw);
        if (AnalyteOf(a.Store.Info(), raw) != e || record == nullptr || !HasModel(*record) ||
            stale[Idx(fc)])
          continue;
        if (!GivesRow(*record, flags)) continue;
        // A fit that did not converge names its status beside the analyte; its values are
        // written without sds and its KD is "n.d.".
        const KineticRowFit fit = RowFitOf(a, fc, *record);
        std::string name = a.Page.Compound.AnalyteName(e);
        if (!fit.Converged) name += " (" + fit.Status + ")";
        const int row = t.AddCell(kNameColumn, name);
        t.SetCell(kFcColumn, row, std::to_string(fc));
        t.SetCell(kKmColumn, row, BlockText(*record, fit, BlockKm, options));
        t.SetCell(kKaColumn, row, BlockText(*record, fit, BlockKa, options));
        t.SetCell(kKdColumn, row, BlockText(*record, fit, BlockKd, options));
        t.SetCell(kKDColumn, row, ModelKDCell(*record, fit, options));
        anyRow = true;
      }
    }
  }
  if (!anyRow) return {};
  if (!(flags & kInsetKD)) t.DeleteColumn(kKDColumn);
  if (!(flags & kInsetKd)) t.DeleteColumn(kKdColumn);
  if (!(flags & kInsetKa)) t.DeleteColumn(kKaColumn);
  if (!(flags & kInsetKm)) t.DeleteColumn(kKmColumn);
  int flowCells = 0;
  for (const bool p : present) flowCells += p ? 1 : 0;
  if (flowCells == 1) t.DeleteColumn(kFcColumn);
  return t;
}

// The flow cells whose affinity KDs an affinity graph of flow cell f (0: all) reports: fitted
// and passing the flow-cell selector.
bool ReportsFlowCell(const Analysis& a, int f, int fc) {
  const int choice = a.FcListBox.ItemIndex;
  return (choice == 0 || choice == fc) && (f == 0 || f == fc) &&
         a.Page.Affinity.Settings(fc).AffinityFitOn;
}

std::array<std::string, 2> KdTexts(const Analysis& a, int fc, int analyte) {
  const AffinityTexts texts = AnalyteAffinityTexts(a, fc, analyte);
  std::array<std::string, 2> kd{texts.Kd[0], texts.Kd[1]};
  for (std::string& s : kd) {
    if (s.empty()) s = kAbsent;
    // Where the fit stopped is no KD.
    if (s != kAbsent && !texts.Converged)
      s = std::string(kNotDetermined) + " (" + texts.Status + ")";
  }
  return kd;
}

// The affinity KDs of the analytes an affinity graph shows: one line per site for a single
// fit, else a table by analyte and flow cell.
TableText AffinityInset(const Analysis& a, const ResultGraphSpec& g) {
  const int analyteRow = g.AnalyteRow();
  const int f = g.FlowCell();
  const int analytes = a.Page.Compound.AnalyteCount();
  int fits = 0;
  for (int fc = 1; fc <= kFlowCellCount; ++fc)
    if (ReportsFlowCell(a, f, fc)) fits += analyteRow >= 1 ? 1 : analytes;
  const StageBuffer& result = a.Store.Slot(StageResult);
  std::array<bool, kFlowCellCount + 1> present{};
  const int curves = std::min(result.CurveCount, static_cast<int>(g.CurveFlags.size()));
  for (int c = 0; c < curves; ++c) {
    if (IsNotShown(g.CurveFlags[Idx(c)])) continue;
    const int fc = FlowCellOf(a.Store.Info(), result.RawCurve[Idx(c)]);
    if (fc >= 1 && fc <= kFlowCellCount) present[Idx(fc)] = true;
  }
  int flowCells = 0;
  for (const bool p : present) flowCells += p ? 1 : 0;
  TableText t;
  if (flowCells == 0 || fits == 0) return t;
  if (fits == 1) {
    t.OuterLines = t.InnerLines = false;
    for (int fc = 1; fc <= kFlowCellCount; ++fc) {
      if (!ReportsFlowCell(a, f, fc)) continue;
      const auto kd = KdTexts(a, fc, analyteRow >= 1 ? analyteRow : 1);
      const std::string where = flowCells == 1 ? "" : " [" + std::to_string(fc) + "]";
      if (kd[0] != kAbsent) t.AddCell(0, "K^D^" + where + " = " + kd[0]);
      if (kd[1] != kAbsent) t.AddCell(0, "K^D2^" + where + " = " + kd[1]);
      break;
    }
    return t;
  }
  t.OuterLines = false;
  t.InnerLines = true;
  for (const char* header : {"Name", "Fc", "K^D"})
    t.AddCell(static_cast<int>(t.Columns.size()), header);
  for (int fc = 1; fc <= kFlowCellCount; ++fc) {
    if (!ReportsFlowCell(a, f, fc)) continue;
    const int first = analyteRow >= 1 ? analyteRow : 1;
    const int last = analyteRow >= 1 ? analyteRow : analytes;
    for (int e = first; e <= last; ++e) {
      const auto kd = KdTexts(a, fc, e);
      const int row = t.AddCell(0, a.Page.Compound.AnalyteName(e));
      t.SetCell(1, row, std::to_string(fc));
      t.SetCell(2, row, kd[0]);
      if (kd[1] == kAbsent) continue;
      t.SetCell(3, 0, "K^D2");
      t.SetCell(3, row, kd[1]);
    }
  }
  return t;
}

}  // namespace

TableText ResultInsetTable(const Analysis& a, int graph, int insetFlags) {
  const std::vector<ResultGraphSpec>& graphs = a.Page.Result.Graphs;
  if (insetFlags == 0 || graph < 0 || Idx(graph) >= graphs.size()) return {};
  const ResultGraphSpec& g = graphs[Idx(graph)];
  switch (g.Kind) {
    case ResultKind::Sensorgram:
      return SensorgramInset(a, g, insetFlags);
    case ResultKind::Affinity:
    case ResultKind::AffinityResidual:
      return (insetFlags & kInsetKD) ? AffinityInset(a, g) : TableText{};
    case ResultKind::SensorgramResidual:
    case ResultKind::Trend:
      break;
  }
  return {};
}

}  // namespace delvorin
