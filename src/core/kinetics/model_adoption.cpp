/*
 * Keeps one model comparison per flow cell on the analysis, creating the container on first use.
 * Each entry records the row the flow cell holds and a digest of its fit input, taken when the
 * comparison is kept and again after each adoption. ComparisonCurrent checks that digest against
 * the present input, so an adoption is refused once the input has changed. The radio-group control
 * reads and writes the held row through AdoptComparisonRow.
 */
#include "core/kinetics/model_adoption.h"

#include <memory>
#include <utility>

#include "core/analysis.h"
#include "core/kinetics/kinetics_fit_stamp.h"

namespace delvorin {

namespace {

// Returns null both when the analysis has no comparisons yet and when this flow cell has none.
KeptComparison* Find(const Analysis& a, int fc) {
  if (a.Comparisons == nullptr) return nullptr;
  const auto cell = a.Comparisons->ByFlowCell.find(fc);
  return cell == a.Comparisons->ByFlowCell.end() ? nullptr : &cell->second;
}

// "ROW" or "FC:ROW" into the flow cell and row.
bool ParseRow(std::string_view value, int shownFc, int& fc, int& row) {
  // Without a colon the row belongs to the shown flow cell: "2" gives shownFc and row 2, while
  // "3:1" gives flow cell 3 and row 1.
  fc = shownFc;
  if (const size_t colon = value.find(':'); colon != std::string_view::npos) {
    if (!controls::ParseIndex(value.substr(0, colon), 1, 4, fc)) return false;
    value = value.substr(colon + 1);
  }
  return controls::ParseIndex(value, 0, 1 << 20, row);
}

}  // namespace

const FlowCellComparison& KeepComparison(Analysis& a, FlowCellComparison c) {
  const int fc = c.FlowCell;
  if (a.Comparisons == nullptr) a.Comparisons = std::make_unique<KeptModelComparisons>();
  KeptComparison& kept = a.Comparisons->ByFlowCell[fc];
  kept.Comparison = std::move(c);
  kept.Held = 0;
  // The digest is taken now, so the flow cell may adopt a row until its input changes.
  kept.HeldDigest = KineticsInputDigest(a, fc);
  return kept.Comparison;
}

const FlowCellComparison* FindComparison(const Analysis& a, int fc) {
  const KeptComparison* kept = Find(a, fc);
  return kept ? &kept->Comparison : nullptr;
}

int HeldComparisonRow(const Analysis& a, int fc) {
  const KeptComparison* kept = Find(a, fc);
  return kept ? kept->Held : -1;
}

bool ComparisonCurrent(const Analysis& a, int fc) {
  const KeptComparison* kept = Find(a, fc);
  return kept != nullptr && KineticsInputDigest(a, fc) == kept->HeldDigest;
}

void ForgetModelComparisons(Analysis& a) {
  a.Comparisons.reset();
}

std::string AdoptComparisonRow(Analysis& a, int fc, int row) {
  KeptComparison* kept = Find(a, fc);
  const std::string cell = "flow cell " + std::to_string(fc);
  if (kept == nullptr) return cell + " has no model comparison (Compare models first)";
  FlowCellComparison& c = kept->Comparison;
  // Row 0 is the set-up compared from and rows 1 to N are the N models, so N itself is a valid
  // row.
  if (row < 0 || row > static_cast<int>(c.Models.size()))
    return cell + "'s model comparison has rows 1 to " + std::to_string(c.Models.size()) +
           " (0 goes back to the set-up compared from)";
  // Asking for the row already held succeeds at once, before the input check.
  if (row == kept->Held) return {};
  if (!ComparisonCurrent(a, fc))
    return "the curves or the fit settings of " + cell +
           " changed since its models were compared: compare them again";
  // Going back to the set-up compared from returns the values as they stood just before.
  if (kept->Held == 0) c.Before = SaveFlowCellState(a, fc);
  // Row r applies model r - 1's fitted set-up: row 1 applies Models[0].
  ApplyFlowCellState(a, row == 0 ? c.Before : c.Models[static_cast<size_t>(row - 1)].Fitted);
  kept->Held = row;
  // The digest is taken again after applying, because the applied set-up is the input that later
  // adoptions must match.
  kept->HeldDigest = KineticsInputDigest(a, fc);
  a.host().ToolStateChanged();  // the tab caption
  return {};
}

ControlEntry ModelComparisonControl() {
  ControlEntry e;
  e.kind = ControlKind::RadioGroup;
  e.set = [](Analysis& a, std::string_view, std::string_view value) -> std::string {
    int fc = 0;
    int row = 0;
    if (!ParseRow(value, a.Page.Kinetics.FlowCell(), fc, row))
      return "CompareModelsGroup takes a row of the model comparison, ROW or FC:ROW";
    return AdoptComparisonRow(a, fc, row);
  };
  e.get = [](const Analysis& a, std::string_view) -> std::string {
    const int fc = a.Page.Kinetics.FlowCell();
    const int held = HeldComparisonRow(a, fc);
    return held < 0 ? std::string() : std::to_string(fc) + ":" + std::to_string(held);
  };
  e.state = [](const Analysis& a) {
    return ControlState{FindComparison(a, a.Page.Kinetics.FlowCell()) != nullptr, true};
  };
  return e;
}

}  // namespace delvorin
