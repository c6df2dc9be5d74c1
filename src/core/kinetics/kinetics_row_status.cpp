/*
 * Builds the Kinetics table's status column and the text that copying a cell yields, both keyed by
 * table row. A row stands for the first curve of the chosen flow cell that lies on that row with a
 * concentration above 0, and RowFitOf gives that curve's fit. ShowRowStatus adds a read-only
 * "Status" column after the model's columns only while some row failed to converge, and removes it
 * once all have. KineticsCopyText joins a converged row's value with its interval, for parameter
 * and derived columns alike.
 */
#include "core/kinetics/kinetics_row_status.h"

#include <vector>

#include "core/analysis.h"
#include "core/kinetics/derived_columns.h"
#include "core/kinetics/kinetic_texts.h"
#include "core/kinetics/kinetics_page.h"
#include "core/kinetics/kinetics_setup.h"
#include "core/kinetics/kinetics_slot.h"
#include "fit/model_description.h"

namespace delvorin {

namespace {

// The first curve of the flow cell with a concentration above 0 on table row `row`, or -1.
int FirstCurveOfRow(const Analysis& a, int fc, int row) {
  for (int k = 0; k < KineticSlotCount(a); ++k)
    if (FlowCellAt(a, k) == fc && ConcentrationAt(a, k) > 0 && RecordAt(a, k).TableRow == row)
      return k;
  return -1;
}

std::string Joined(const std::string& value, const std::string& interval) {
  // The interval is left out when empty or equal to the value, so "2.5e5" with "2.5e5" gives
  // "2.5e5".
  return interval.empty() || interval == value ? value : value + " " + interval;
}

}  // namespace

void ShowRowStatus(Analysis& a) {
  KineticsPage& page = a.Page.Kinetics;
  CellTable& grid = page.KineticsGrid;
  const int fc = page.FlowCell();
  const int model = page.Settings(fc).KineticModel;
  // Column 0 holds the names, so with 4 column titles base is 5: the model uses columns 0 to 4 and
  // the status column is 5.
  const int base = static_cast<int>(KineticsColumnTitles(model).size()) + 1;
  if (model == 0 || grid.ColCount() < base) return;
  // Indexed by table row; rows with no curve keep a default-constructed fit.
  std::vector<KineticRowFit> fits(static_cast<size_t>(grid.RowCount()));
  bool anyFailed = false;
  for (int row = 1; row < grid.RowCount(); ++row) {
    const int k = FirstCurveOfRow(a, fc, row);
    if (k < 0) continue;
    fits[static_cast<size_t>(row)] = RowFitOf(a, fc, RecordAt(a, k));
    anyFailed = anyFailed || !fits[static_cast<size_t>(row)].Converged;
  }
  if (!anyFailed) {
    if (grid.ColCount() > base) grid.SetSize(base, grid.RowCount());
    return;
  }
  // The column is added once; later calls only refill its cells.
  if (grid.ColCount() == base) {
    grid.SetSize(base + 1, grid.RowCount());
    grid.SetText(base, 0, kKinStatus);
    grid.SetReadOnlyCol(base, true);
  }
  for (int row = 1; row < grid.RowCount(); ++row) {
    const KineticRowFit& fit = fits[static_cast<size_t>(row)];
    grid.SetText(base, row, fit.Status);
  }
}

void KineticsCiCheckClick(Analysis& a) {
  KineticsPage& page = a.Page.Kinetics;
  page.ShowIntervals = page.KineticsCiCheck.Checked;
  if (a.DataLoaded) RefreshKineticsTable(a);
}

std::string KineticsCopyText(const Analysis& a, int col, int row) {
  const KineticsPage& page = a.Page.Kinetics;
  const int fc = page.FlowCell();
  const int model = page.Settings(fc).KineticModel;
  const int k = row >= 1 ? FirstCurveOfRow(a, fc, row) : -1;
  if (k < 0 || col < 1) return {};
  const TCurveKinetics& r = RecordAt(a, k);
  const KineticRowFit fit = RowFitOf(a, fc, r);
  if (!fit.Converged) return {};
  KineticTextOptions values = KineticTextOptionsOf(a);
  // The value stays value(sd); Joined appends the interval separately.
  values.Intervals = false;
  const int block = KineticsColumnBlock(model, col);
  if (block >= 0)
    return Joined(KineticBlockCell(r, fit, block, values), KineticBlockInterval(r, fit, block));
  // The derived columns follow the parameters, in the model's order.
  const KineticModelDescription* description = FindKineticModel(model);
  // With 3 parameter columns, column 4 is derived 0; a smaller column wraps to a huge size_t and
  // yields "".
  const auto derived = static_cast<size_t>(col - KineticsParameterColumns(model) - 1);
  if (description == nullptr || derived >= description->Derived.size()) return {};
  const DerivedColumn column = description->Derived[derived];
  return Joined(DerivedCell(r, fit, column, values), DerivedInterval(r, fit, column, values));
}

}  // namespace delvorin
