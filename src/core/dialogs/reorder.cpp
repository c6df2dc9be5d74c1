/*
 * Builds the reorder table, checks it and applies it. ReorderItemClick fills one row per loaded
 * curve, with the old injection and flow cell numbers read-only and copied into the editable new
 * columns. ReorderOkClick runs CheckReorderTable and clears CloseAllowed when a check fails,
 * showing its message. ApplyReorder should follow only a true OK: it writes the new numbers into
 * the curve information, lays out the injection tables for them and runs the pipeline from the raw
 * stage. The Open flag marks a filled table that has not been applied or cancelled.
 */
#include "core/dialogs/reorder.h"

#include <algorithm>
#include <vector>

#include "core/analysis.h"
#include "core/scheme.h"

namespace delvorin {

namespace {

// Largest flow cell a curve can be given.
constexpr int kLargestFlowCell = 4;

}  // namespace

bool ReorderItemClick(Analysis& a) {
  const StageBuffer& raw = a.Store.Raw();
  const CurveInfo& info = a.Store.Info();
  // Only curves present in both the raw buffer and the injection list get a row.
  const int curves = std::min(raw.CurveCount, static_cast<int>(info.Injection.size()));
  if (!raw.Allocated() || curves < 1) return false;
  ReorderDialog& d = a.Page.Reorder;
  CellTable& grid = d.ReorderGrid;
  grid.SetSize(kReorderColumns, curves + 1);
  grid.ClearAll();
  grid.SetText(0, 0, "Curve");
  grid.SetText(kReorderOldInjection, 0, "Old Inj");
  grid.SetText(kReorderOldFlowCell, 0, "Old Fc");
  grid.SetText(kReorderNewInjection, 0, "New Inj");
  grid.SetText(kReorderNewFlowCell, 0, "New Fc");
  grid.SetReadOnlyCol(kReorderOldInjection, true);
  grid.SetReadOnlyCol(kReorderOldFlowCell, true);
  for (int c = 0; c < curves; ++c) {
    const std::string injection = std::to_string(info.Injection[static_cast<size_t>(c)]);
    const std::string flowCell = std::to_string(info.FlowCell[static_cast<size_t>(c)]);
    const int row = c + 1;
    grid.SetText(0, row, std::to_string(c + 1));
    grid.SetText(kReorderOldInjection, row, injection);
    grid.SetText(kReorderOldFlowCell, row, flowCell);
    grid.SetText(kReorderNewInjection, row, injection);
    grid.SetText(kReorderNewFlowCell, row, flowCell);
  }
  // CloseAllowed is reset here, so a failed OK from an earlier opening does not carry over.
  d.CloseAllowed = true;
  d.Open = true;
  return true;
}

std::string CheckReorderTable(const CellTable& grid) {
  const int rows = grid.RowCount() - 1;
  // These arrays are indexed by table row, and slot 0 is unused.
  std::vector<int> injection(static_cast<size_t>(std::max(rows, 0)) + 1, 0);
  std::vector<int> flowCell(injection.size(), 0);
  int largest = 0;
  for (int r = 1; r <= rows; ++r) {
    // The fallback of 0 given to WholeNumber fails the checks just below.
    const int i = WholeNumber(grid.Text(kReorderNewInjection, r), 0);
    const int f = WholeNumber(grid.Text(kReorderNewFlowCell, r), 0);
    if (i < 1) return "Invalid inj num for curve " + grid.Text(0, r);
    if (f < 1 || f > kLargestFlowCell) return "Invalid fc num for curve " + grid.Text(0, r);
    injection[static_cast<size_t>(r)] = i;
    flowCell[static_cast<size_t>(r)] = f;
    largest = std::max(largest, i);
  }
  // Every number from 1 to the largest must be used. With one number per row, the first
  // gap lies at most one past the row count, so only that many numbers are marked (the
  // largest may be any whole number the user typed).
  std::vector<bool> used(injection.size() + 1, false);
  // Numbers at or beyond used.size() cannot close a gap below it, so they are left unmarked.
  for (int r = 1; r <= rows; ++r) {
    const auto i = static_cast<size_t>(injection[static_cast<size_t>(r)]);
    if (i < used.size()) used[i] = true;
  }
  // For example, three rows numbered 1, 2 and 5 give a largest of 5. Number 3 is unmarked, so the
  // result is "Inj not used: 3".
  for (int n = 1; n <= largest; ++n)
    if (static_cast<size_t>(n) >= used.size() || !used[static_cast<size_t>(n)])
      return "Inj not used: " + std::to_string(n);
  // Rows may share an injection number as long as their flow cells differ; only a repeated pair is
  // refused.
  for (int r = 1; r <= rows; ++r)
    for (int s = r + 1; s <= rows; ++s)
      if (injection[static_cast<size_t>(r)] == injection[static_cast<size_t>(s)] &&
          flowCell[static_cast<size_t>(r)] == flowCell[static_cast<size_t>(s)])
        return "Duplicate entries for curves " + grid.Text(0, r) + ", " + grid.Text(0, s);
  return {};
}

bool ReorderOkClick(Analysis& a) {
  ReorderDialog& d = a.Page.Reorder;
  d.CloseAllowed = true;
  const std::string problem = CheckReorderTable(d.ReorderGrid);
  if (!problem.empty()) {
    // The dialog stays open (Open is untouched), so the user can correct the table.
    a.host().Message(problem, "Reorder error", Icon::None);
    d.CloseAllowed = false;
  }
  return d.CloseAllowed;
}

void ReorderCancelClick(Analysis& a) {
  a.Page.Reorder.CloseAllowed = true;
  a.Page.Reorder.Open = false;
}

void ApplyReorder(Analysis& a) {
  ReorderDialog& d = a.Page.Reorder;
  d.Open = false;
  const CellTable& grid = d.ReorderGrid;
  CurveInfo& info = a.Store.Info();
  // The count is the smallest of the three sizes, so a table whose size changed since it was
  // filled cannot be read past its rows.
  const int curves = std::min(
      {a.Store.Raw().CurveCount, grid.RowCount() - 1, static_cast<int>(info.Injection.size())});
  for (int c = 0; c < curves; ++c) {
    info.Injection[static_cast<size_t>(c)] = WholeNumber(grid.Text(kReorderNewInjection, c + 1), 0);
    info.FlowCell[static_cast<size_t>(c)] = WholeNumber(grid.Text(kReorderNewFlowCell, c + 1), 0);
  }
  // The injection tables are laid out for the new numbers before the pipeline runs.
  LayoutScheme(a);
  a.RunPipeline(StageRaw);
}

}  // namespace delvorin
