/*
 * Builds the text contents of the report's tables from the analysis pages and stores. The analyte
 * and injection tables copy grid cells row by row into a DirectTable. The affinity, percent-bound
 * and kinetics tables fill a TableText column by column: AddCell on column 0 returns the row index
 * that the row's other cells are set in. Affinity and kinetics rows may be followed by a "95 % CI"
 * row with their intervals, and a "Status" column appears only when some row failed to converge.
 * Model comparison tables are built only from a comparison that is still current for the flow
 * cell.
 */
#include "core/report/report_tables.h"

#include <algorithm>

#include "core/analysis.h"
#include "core/kinetics/derived_columns.h"
#include "core/kinetics/kinetic_texts.h"
#include "core/kinetics/kinetics_fit_stamp.h"
#include "core/kinetics/kinetics_page.h"
#include "core/kinetics/kinetics_slot.h"
#include "core/kinetics/kinetics_units.h"
#include "core/kinetics/model_adoption.h"
#include "core/kinetics/model_comparison_texts.h"
#include "core/kinetics/rate_bounds.h"
#include "core/stages/affinity.h"
#include "core/units.h"
#include "fit/kinetic_record.h"
#include "fit/model_description.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

std::string WithoutLeadingBlanks(const std::string& text) {
  // A text of blanks only becomes empty.
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

std::string LigandName(const Analysis& a, int fc) {
  const CellTable& ligands = a.Page.Compound.LigandGrid;
  // Without a name the titles end in ": " with nothing after it.
  return ligands.Contains(kLigandName, fc) ? ligands.Text(kLigandName, fc) : std::string();
}

bool HasSecondSite(const AffinityTexts& t) {
  // A "---" text counts as no second site, the same as an empty one.
  return !t.Kd[1].empty() && t.Kd[1] != "---";
}

std::vector<std::string> KineticsHeader(const Analysis& a, int model) {
  const KineticModelDescription* description = FindKineticModel(model);
  // An unknown model gives an empty header, and KineticsReportTable then returns an empty table.
  if (description == nullptr) return {};
  const std::vector<std::string> units =
      KineticsColumnUnits(model, a.Page.Kinetics.NoUnits, a.ConcentrationUnit);
  std::vector<std::string> titles;
  for (int block : description->Columns)
    titles.push_back(description->Parameter(block)->PrintTitle);
  for (DerivedColumn derived : description->Derived) titles.push_back(DerivedPrintTitle(derived));
  std::vector<std::string> header = {"Analyte"};
  // A title without a matching unit is printed with an empty unit.
  for (size_t i = 0; i < titles.size(); ++i)
    header.push_back(PrintedTitleWithUnit(titles[i], i < units.size() ? units[i] : std::string()));
  return header;
}

std::vector<std::string> KineticsCells(const Analysis& a, int fc, int model,
                                       const TCurveKinetics& r) {
  const KineticModelDescription* description = FindKineticModel(model);
  if (description == nullptr) return {};
  const KineticRowFit fit = RowFitOf(a, fc, r);
  KineticTextOptions o = KineticTextOptionsOf(a);
  o.Intervals = false;  // the report gives value(sd) and, on a line below, the intervals
  std::vector<std::string> cells;
  for (int block : description->Columns) cells.push_back(KineticBlockCell(r, fit, block, o));
  for (DerivedColumn derived : description->Derived)
    cells.push_back(DerivedCell(r, fit, derived, o));
  return cells;
}

// The intervals of a row's cells; all empty when none was computed.
std::vector<std::string> KineticsIntervals(const Analysis& a, int fc, int model,
                                           const TCurveKinetics& r) {
  const KineticModelDescription* description = FindKineticModel(model);
  if (description == nullptr) return {};
  const KineticRowFit fit = RowFitOf(a, fc, r);
  // The options are used only by the derived columns.
  const KineticTextOptions o = KineticTextOptionsOf(a);
  std::vector<std::string> cells;
  for (int block : description->Columns) cells.push_back(KineticBlockInterval(r, fit, block));
  for (DerivedColumn derived : description->Derived)
    cells.push_back(DerivedInterval(r, fit, derived, o));
  return cells;
}

bool AnyText(const std::vector<std::string>& cells) {
  for (const std::string& c : cells)
    if (!c.empty()) return true;
  return false;
}

constexpr const char* kIntervalRow = "  95 % CI";

}  // namespace

int DirectTable::ColumnCount() const {
  size_t n = 0;
  // Rows may differ in length, so the longest row sets the count.
  for (const auto& row : Rows) n = std::max(n, row.size());
  return static_cast<int>(n);
}

DirectTable AnalyteReportTable(const Analysis& a) {
  DirectTable t;
  t.Caption = "Analytes";
  const CellTable& grid = a.Page.Compound.CompoundGrid;
  for (int row = 0; row < grid.RowCount(); ++row) {
    std::vector<std::string> cells;
    // Only the first three columns are taken, and the number in column 0 keeps its blanks.
    for (int col = 0; col < 3; ++col) {
      const std::string text = grid.Contains(col, row) ? grid.Text(col, row) : std::string();
      cells.push_back(col == 0 ? text : WithoutLeadingBlanks(text));
    }
    t.Rows.push_back(std::move(cells));
  }
  return t;
}

DirectTable InjectionReportTable(const Analysis& a) {
  DirectTable t;
  t.Caption = "Injections";
  const CellTable& scheme = a.Page.Data.SchemeGrid;
  const CellTable& analytes = a.Page.Compound.AnalyteSchemeGrid;
  // The grid's header row plus at least two analyte rows.
  const bool several = a.Page.Compound.CompoundGrid.RowCount() >= 3;
  for (int row = 0; row < scheme.RowCount(); ++row) {
    std::vector<std::string> cells;
    for (int col = 0; col < scheme.ColCount(); ++col) {
      std::string text = scheme.Text(col, row);
      const bool inAnalytes = analytes.Contains(col, row);
      // A hidden cell always shows the dashes; row 0 and column 0 are headers and never get the
      // analyte prefix.
      if (scheme.Hidden(col, row))
        text = "------";
      else if (several && row >= 1 && col >= 1 && inAnalytes && !analytes.Hidden(col, row))
        text = analytes.Text(col, row) + " - " + text;
      cells.push_back(std::move(text));
    }
    t.Rows.push_back(std::move(cells));
  }
  return t;
}

TableText AffinityReportTable(const Analysis& a, int fc) {
  TableText t;
  t.Title = "Affinity results: " + LigandName(a, fc);
  const CompoundPage& compound = a.Page.Compound;
  std::vector<AffinityTexts> texts;
  bool second = false;
  for (int g = 1; g <= compound.AnalyteCount(); ++g) {
    texts.push_back(AnalyteAffinityTexts(a, fc, g));
    // One analyte with a second site gives every row KD2 and Rmax2 cells.
    second |= HasSecondSite(texts.back());
  }
  // KD cells carry their unit, unless "No units" writes bare numbers.
  const std::string kdUnit =
      a.Page.Affinity.KdNoUnits ? HeldConcentrationUnit(a.ConcentrationUnit) : std::string();
  t.AddCell(0, "Analyte");
  t.AddCell(1, WithUnit("KD", kdUnit));
  t.AddCell(2, WithUnit("Rmax", kResponseUnit));
  if (second) {
    t.AddCell(3, WithUnit("KD2", kdUnit));
    t.AddCell(4, WithUnit("Rmax2", kResponseUnit));
  }
  bool anyFailed = false;
  // Only an analyte whose fit was found and did not converge counts; one without any fit adds no
  // status column.
  for (const AffinityTexts& x : texts) anyFailed = anyFailed || (x.Found && !x.Converged);
  // The status column comes right after the last value column: 3 with one site, 5 with two.
  const int statusCol = second ? 5 : 3;
  if (anyFailed) t.SetCell(statusCol, 0, "Status");
  for (int g = 1; g <= compound.AnalyteCount(); ++g) {
    const AffinityTexts& x = texts[static_cast<size_t>(g - 1)];
    const int row = t.AddCell(0, compound.AnalyteName(g));
    t.SetCell(1, row, x.Kd[0]);
    t.SetCell(2, row, x.Rmax[0]);
    if (second) {
      t.SetCell(3, row, x.Kd[1]);
      t.SetCell(4, row, x.Rmax[1]);
    }
    if (anyFailed) t.SetCell(statusCol, row, x.Status);
    // The intervals on a line of their own below the values.
    if (x.KdCi[0].empty() && x.RmaxCi[0].empty() && x.KdCi[1].empty() && x.RmaxCi[1].empty())
      continue;
    const int below = t.AddCell(0, kIntervalRow);
    t.SetCell(1, below, x.KdCi[0]);
    t.SetCell(2, below, x.RmaxCi[0]);
    if (second) {
      t.SetCell(3, below, x.KdCi[1]);
      t.SetCell(4, below, x.RmaxCi[1]);
    }
  }
  return t;
}

TableText PercentBoundReportTable(const Analysis& a) {
  TableText t;
  const AffinityPage& affinity = a.Page.Affinity;
  const CompoundPage& compound = a.Page.Compound;
  int column = 0;
  for (int fc = 1; fc <= kFlowCellCount; ++fc) {
    const AffinityCellSettings& s = affinity.Settings(fc);
    // A flow cell needs both its affinity fit and its percent-bound calculation on to get a
    // column.
    if (!s.AffinityFitOn || !s.CalcBound) continue;
    // Value columns start at 1, leaving column 0 for the labels set after the loop.
    ++column;
    t.AddCell(column, s.ProteinText);
    t.AddCell(column, s.DrugText);
    t.AddCell(column, LigandName(a, fc));
    // Only the first site's percent-bound text is shown.
    for (int g = 1; g <= compound.AnalyteCount(); ++g)
      t.AddCell(column, AnalyteAffinityTexts(a, fc, g).Percent[0]);
  }
  // With no such flow cell the table stays untitled and empty.
  if (column == 0) return t;
  t.Title = "Percent Bound";
  t.SetCell(0, 0, "[Protein]");
  t.SetCell(0, 1, "[Drug]");
  t.SetCell(0, 2, "Analyte");
  // Rows 0 to 2 hold the protein, drug and ligand texts, so analyte g goes in row g + 2: analyte 1
  // in row 3.
  for (int g = 1; g <= compound.AnalyteCount(); ++g) t.SetCell(0, g + 2, compound.AnalyteName(g));
  return t;
}

TableText KineticsReportTable(const Analysis& a, int fc) {
  TableText t;
  const int model = a.Page.Kinetics.Settings(fc).KineticModel;
  const std::vector<std::string> header = KineticsHeader(a, model);
  // A table is built only with both a known model and an allocated kinetics slot.
  if (header.empty() || !a.Store.Slot(StageKinetics).Allocated()) return t;
  t.Title = "Kinetics results: " + LigandName(a, fc);
  // An earlier fit's constants are no results of these curves: the rows say that a refit
  // is needed instead of showing them.
  const bool stale = KineticsFitStale(a, fc);
  // A stale fit also blanks every value cell and drops the status column and the interval rows
  // below.
  if (stale) t.Title += " (refit needed)";
  for (size_t col = 0; col < header.size(); ++col) t.AddCell(static_cast<int>(col), header[col]);
  // A row whose fit did not converge is said so in a "Status" column beside its values.
  const std::vector<KineticsTableRow> rows = KineticsTableRows(a, fc);
  bool anyFailed = false;
  for (const KineticsTableRow& row : rows)
    anyFailed = anyFailed || !RowFitOf(a, fc, RecordAt(a, row.Curve)).Converged;
  // The header holds "Analyte" plus one title per value column, so its size is the next free
  // column: with four titles the values sit in columns 1 to 3 and the status in 4.
  const int statusCol = static_cast<int>(header.size());
  if (anyFailed && !stale) t.AddCell(statusCol, "Status");
  for (const KineticsTableRow& row : rows) {
    const TCurveKinetics& r = RecordAt(a, row.Curve);
    std::vector<std::string> cells = KineticsCells(a, fc, model, r);
    std::vector<std::string> intervals = KineticsIntervals(a, fc, model, r);
    // The cells are blanked rather than dropped, so the row keeps a cell in each column.
    if (stale) cells.assign(cells.size(), std::string());
    const int at = t.AddCell(0, row.Label);
    for (size_t col = 0; col < cells.size(); ++col)
      t.SetCell(static_cast<int>(col) + 1, at, cells[col]);
    if (anyFailed && !stale) t.SetCell(statusCol, at, RowFitOf(a, fc, r).Status);
    // A row without any interval text gets no interval row.
    if (stale || !AnyText(intervals)) continue;
    const int below = t.AddCell(0, kIntervalRow);
    for (size_t col = 0; col < intervals.size(); ++col)
      t.SetCell(static_cast<int>(col) + 1, below, intervals[col]);
  }
  return t;
}

TableText ModelComparisonReportTable(const Analysis& a, int fc) {
  // A comparison of other curves or settings is no result of these.
  const FlowCellComparison* c = ComparisonCurrent(a, fc) ? FindComparison(a, fc) : nullptr;
  return c ? ComparisonReportTable(*c, LigandName(a, fc)) : TableText{};
}

std::string ModelComparisonReportVerdict(const Analysis& a, int fc) {
  const FlowCellComparison* c = ComparisonCurrent(a, fc) ? FindComparison(a, fc) : nullptr;
  return c ? ComparisonVerdict(*c) : std::string();
}

}  // namespace delvorin
