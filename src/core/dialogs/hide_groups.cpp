/*
 * Builds and applies the hide dialog's check list. HideGroups groups the loaded curve indices by
 * the key of the chosen "List by" item, then counts each group's shown curves from the raw
 * CurveHidden flags. The Hide button and the grouping change both refill the list into
 * a.Page.Hide. A check change first writes the flags of its group's curves, then syncs the
 * injection tables and refreshes the page. The pipeline runs only at "Done", starting from the raw
 * stage.
 */
#include "core/dialogs/hide_groups.h"

#include <algorithm>

#include "core/analysis.h"
#include "core/concentration_unit.h"
#include "core/flags.h"
#include "core/scheme.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

int LoadedCurveCount(const Analysis& a) {
  // The smaller of the raw curve count and the injection list's size, so every curve index used
  // below exists in both.
  return std::min(a.Store.Raw().CurveCount, static_cast<int>(a.Store.Info().Injection.size()));
}

// Counts and check of an item from the curves' CurveHidden flags.
void Count(const Analysis& a, HideItem& item) {
  const StageBuffer& raw = a.Store.Raw();
  item.Shown = 0;
  for (int c : item.Curves)
    if (!IsHidden(raw.CurveFlags[static_cast<size_t>(c)])) ++item.Shown;
  // An item with no curves gets Shown 0 and starts unchecked.
  item.Checked = item.Shown >= 1;
}

// One item per value that `key` gives a curve, in the order of `values`.
template <typename Key, typename Value>
std::vector<HideItem> GroupBy(const Analysis& a, const std::vector<Value>& values, Key key) {
  // There is one item per entry of values, even when no curve has that value; such an item keeps
  // an empty curve list. A curve whose key is not in values falls into no item.
  std::vector<HideItem> items(values.size());
  const int curves = LoadedCurveCount(a);
  for (int c = 0; c < curves; ++c) {
    const Value v = key(c);
    const auto at = std::find(values.begin(), values.end(), v);
    if (at != values.end()) items[static_cast<size_t>(at - values.begin())].Curves.push_back(c);
  }
  return items;
}

std::vector<HideItem> ByAnalyte(const Analysis& a) {
  const CompoundPage& compound = a.Page.Compound;
  std::vector<int> rows;
  // Every analyte row from 1 to AnalyteCount gets an item, in row order, whether or not a curve
  // uses it.
  for (int r = 1; r <= compound.AnalyteCount(); ++r) rows.push_back(r);
  const CurveInfo& info = a.Store.Info();
  std::vector<HideItem> items =
      GroupBy(a, rows, [&](int c) { return info.Analyte[static_cast<size_t>(c)]; });
  for (size_t i = 0; i < items.size(); ++i) items[i].Label = compound.AnalyteName(rows[i]);
  return items;
}

std::vector<HideItem> ByFlowcell(const Analysis& a) {
  const CurveInfo& info = a.Store.Info();
  const int curves = LoadedCurveCount(a);
  std::vector<int> cells;
  // Only flow cells that some curve uses get an item, in ascending order. The item's label comes
  // from the ligand table's row for that flow cell.
  for (int f = 1; f <= kFlowCellCount; ++f)
    for (int c = 0; c < curves; ++c)
      if (info.FlowCell[static_cast<size_t>(c)] == f) {
        cells.push_back(f);
        break;
      }
  std::vector<HideItem> items =
      GroupBy(a, cells, [&](int c) { return info.FlowCell[static_cast<size_t>(c)]; });
  for (size_t i = 0; i < items.size(); ++i)
    items[i].Label = a.Page.Compound.LigandGrid.Text(kLigandName, cells[i]);
  return items;
}

std::vector<HideItem> ByInjection(const Analysis& a) {
  const CellTable& table = a.Page.Data.SchemeGrid;
  // This is the number of data rows, which converts a cell into its injection number.
  const int rows = table.RowCount() - 1;
  std::vector<int> injections;
  std::vector<std::string> labels;
  for (int col = 1; col < table.ColCount(); ++col)
    for (int row = 1; row < table.RowCount(); ++row) {
      // Each unblocked data cell becomes one item, column by column. Its label joins the column
      // and row header texts with the cell's text. For example, headers B and 2 with text 10 nM
      // give "Inj B2  [10 nM]".
      if (table.Blocked(col, row)) continue;
      injections.push_back(InjectionOfCell({col, row}, rows));
      labels.push_back("Inj " + table.Text(col, 0) + table.Text(0, row) + "  [" +
                       table.Text(col, row) + "]");
    }
  const CurveInfo& info = a.Store.Info();
  std::vector<HideItem> items =
      GroupBy(a, injections, [&](int c) { return info.Injection[static_cast<size_t>(c)]; });
  for (size_t i = 0; i < items.size(); ++i) items[i].Label = std::move(labels[i]);
  return items;
}

std::vector<HideItem> ByCurve(const Analysis& a) {
  std::vector<HideItem> items(static_cast<size_t>(LoadedCurveCount(a)));
  for (size_t c = 0; c < items.size(); ++c) {
    items[c].Label = "Curve " + std::to_string(c + 1);
    items[c].Curves.push_back(static_cast<int>(c));
  }
  return items;
}

std::vector<HideItem> ByConcentration(const Analysis& a) {
  const CurveInfo& info = a.Store.Info();
  const int curves = LoadedCurveCount(a);
  std::vector<double> of(static_cast<size_t>(curves));
  std::vector<double> values;  // descending; the codes, which are negative, come last
  for (int c = 0; c < curves; ++c) {
    const double v = ConcentrationOfInjection(a, info.Injection[static_cast<size_t>(c)]);
    of[static_cast<size_t>(c)] = v;
    // Finds the first value not greater than v and inserts v there unless that value equals v,
    // which keeps the list descending without duplicates. For example, with 10 and 5 held, a 7
    // goes between them and a second 7 is skipped.
    const auto at = std::find_if(values.begin(), values.end(), [v](double w) { return w <= v; });
    if (at == values.end() || *at != v) values.insert(at, v);
  }
  std::vector<HideItem> items =
      GroupBy(a, values, [&](int c) { return of[static_cast<size_t>(c)]; });
  for (size_t i = 0; i < items.size(); ++i) items[i].Label = ConcentrationText(a, values[i]);
  return items;
}

}  // namespace

std::string HideItem::Text() const {
  return "(" + std::to_string(Shown) + "/" + std::to_string(Curves.size()) + ")" + Label;
}

void SplitHideItemText(const std::string& text, std::string& counts, std::string& label) {
  // Text without ")" puts the whole text in counts and leaves the label empty.
  const size_t close = text.find(')');
  counts = text.substr(0, close);
  label = close == std::string::npos ? std::string() : text.substr(close + 1);
}

std::vector<HideItem> HideGroups(const Analysis& a, int grouping) {
  // An empty list is returned with no loaded curves; an unknown grouping also gives an empty list.
  if (LoadedCurveCount(a) < 1) return {};
  std::vector<HideItem> items;
  switch (grouping) {
    case HideByAnalyte:
      items = ByAnalyte(a);
      break;
    case HideByFlowcell:
      items = ByFlowcell(a);
      break;
    case HideByInjection:
      items = ByInjection(a);
      break;
    case HideByCurve:
      items = ByCurve(a);
      break;
    case HideByConcentration:
      items = ByConcentration(a);
      break;
    default:
      break;
  }
  for (HideItem& item : items) Count(a, item);
  return items;
}

void FillHideList(Analysis& a) {
  HideDialog& d = a.Page.Hide;
  d.HideListBox = HideGroups(a, d.ListByGroup.ItemIndex);
}

bool HideButtonClick(Analysis& a) {
  // Opens whenever the raw buffer is allocated, even if the grouping yields no items.
  if (!a.Store.Raw().Allocated()) return false;
  FillHideList(a);
  a.Page.Hide.Open = true;
  return true;
}

void ListByGroupClick(Analysis& a) {
  FillHideList(a);
}

void HideListBoxClickCheck(Analysis& a, int item, bool checked) {
  std::vector<HideItem>& list = a.Page.Hide.HideListBox;
  // An item index outside the list is ignored.
  if (item < 0 || static_cast<size_t>(item) >= list.size()) return;
  HideItem& it = list[static_cast<size_t>(item)];
  // Checked is set before ApplyHideItem because that function reads it to decide between hiding
  // and showing.
  it.Checked = checked;
  ApplyHideItem(a, item);
  it.Shown = checked ? static_cast<int>(it.Curves.size()) : 0;
}

void ApplyHideItem(Analysis& a, int item) {
  const std::vector<HideItem>& list = a.Page.Hide.HideListBox;
  if (item < 0 || static_cast<size_t>(item) >= list.size()) return;
  const HideItem& it = list[static_cast<size_t>(item)];
  StageBuffer& raw = a.Store.Raw();
  // Curve indices at or beyond the raw curve count are skipped. An unchecked item sets
  // CurveHidden, and a checked one clears it.
  for (int c : it.Curves)
    if (c < raw.CurveCount)
      raw.CurveFlags[static_cast<size_t>(c)] =
          SetBits(raw.CurveFlags[static_cast<size_t>(c)], CurveHidden, !it.Checked);
  // Only the tables and the page are updated here; the stages are recomputed at "Done".
  SyncHiddenCells(a);
  a.RefreshActivePage();
}

void HideDoneClick(Analysis& a) {
  a.Page.Hide.Open = false;
  // The run starts at the raw stage, so every later stage sees the hidden flags.
  a.RunPipeline(StageRaw);
  a.RefreshActivePage();
}

}  // namespace delvorin
