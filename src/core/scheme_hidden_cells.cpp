// The injection table follows the hidden curves.
#include <vector>

#include "core/analysis.h"
#include "core/flags.h"
#include "core/scheme.h"

namespace delvorin {

// Rows come from the table's own row count, not the Rows counter, so injection numbers match the
// cells as laid out now. The shown vector is indexed by injection number; a table of 3 columns and
// 8 rows covers injections 1 to 24. Curves whose injection falls outside that range are ignored,
// and blocked cells are skipped.
void SyncHiddenCells(Analysis& a) {
  CellTable& conc = a.Page.Data.SchemeGrid;
  CellTable& analytes = a.Page.Compound.AnalyteSchemeGrid;
  const int rows = conc.RowCount() - 1;
  if (rows < 1) return;
  const StageBuffer& raw = a.Store.Raw();
  const CurveInfo& info = a.Store.Info();
  // Per injection of the table: whether it has a curve that is shown.
  const size_t injections = static_cast<size_t>(conc.ColCount() - 1) * static_cast<size_t>(rows);
  std::vector<bool> shown(injections + 1, false);
  for (int c = 0; c < raw.CurveCount && static_cast<size_t>(c) < info.Injection.size(); ++c) {
    const int n = info.Injection[static_cast<size_t>(c)];
    if (n >= 1 && static_cast<size_t>(n) <= injections &&
        !IsHidden(raw.CurveFlags[static_cast<size_t>(c)]))
      shown[static_cast<size_t>(n)] = true;
  }
  for (int col = 1; col < conc.ColCount(); ++col) {
    for (int row = 1; row < conc.RowCount(); ++row) {
      if (conc.Blocked(col, row)) continue;
      const bool hidden = !shown[static_cast<size_t>(InjectionOfCell({col, row}, rows))];
      conc.SetHidden(col, row, hidden);
      // A code cell's analyte block is left as it was, since such an injection has no analyte.
      if (!IsCodeText(conc.Text(col, row))) analytes.SetBlocked(col, row, hidden);
    }
  }
}

}  // namespace delvorin
