// KmGrid, the Affinity page's results table: one row per analyte (two for an analyte with a
// second site), its texts, and what a click or a typed Rmax does to the curves' switches.
#include <string>
#include <vector>

#include "core/affinity_flags.h"
#include "core/analysis.h"
#include "core/concentration_unit.h"
#include "core/stages/affinity.h"
#include "core/stages/affinity_page.h"
#include "core/undo/undo_recording.h"
#include "core/units.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

size_t At(int i) {
  return static_cast<size_t>(i);
}

// The loaded curves a flow cell's analyte row stands for: its samples that take part.
bool RowCurve(const Analysis& a, int raw, int fc, int analyte) {
  // Curves at concentration 0 or flagged excluded belong to no row, so they neither set a row's
  // switches through AnalyteFlags nor are changed by ToggleCell.
  const CurveInfo& info = a.Store.Info();
  const auto r = At(raw);
  return info.FlowCell[r] == fc && info.Analyte[r] == analyte && info.Concentration[r] > 0 &&
         !IsExcluded(a.Store.Raw().CurveFlags[r]);
}

// The switches of the analyte's curves on the flow cell (those of its first curve; the
// table's commands set them alike on all of them).
int AnalyteFlags(const Analysis& a, int fc, int analyte) {
  // Returns the flags of the first matching curve in store order. An analyte with no such curve on
  // the flow cell gets 0, so it shows no second site and no local Rmax.
  const CurveInfo& info = a.Store.Info();
  for (int r = 0; r < static_cast<int>(info.AffinityFlags.size()); ++r)
    if (RowCurve(a, r, fc, analyte)) return info.AffinityFlags[At(r)];
  return 0;
}

struct TableRow {
  int analyte = 0;
  int site = 0;  // 0 or 1
};

// Analytes come in order, each followed by a site-1 row when its flags carry SecondSite. With
// three analytes and only analyte 2 two-sited, the rows are {1,0}, {2,0}, {2,1}, {3,0}, and grid
// row r is rows[r - 1], so grid row 3 is analyte 2's second site.
std::vector<TableRow> TableRows(const Analysis& a, int fc) {
  std::vector<TableRow> rows;
  for (int g = 1; g <= a.Page.Compound.AnalyteCount(); ++g) {
    rows.push_back({g, 0});
    if (AnalyteFlags(a, fc, g) & SecondSite) rows.push_back({g, 1});
  }
  return rows;
}

bool Local(int flags, int site) {
  return (flags & (site == 0 ? Rmax1Local : Rmax2Local)) != 0;
}
bool LocalFitted(int flags, int site) {
  return (flags & (site == 0 ? Rmax1Fitted : Rmax2Fitted)) != 0;
}

// KdNoUnits selects the bare exponent format, matching the unit KmColumnUnit then puts in the KD
// title; otherwise each cell writes its own concentration unit.
std::string KdText(const Analysis& a, double kdShown, double sd) {
  const bool exp = a.Page.Affinity.KdNoUnits;
  // Where the data do not reach KD it is only known to be larger: ">3.55uM".
  if (kdShown < 0) return exp ? FormatConcentrationExp(kdShown) : ConcentrationText(a, kdShown);
  return exp ? FormatExpWithSd(sd, kdShown) : KdWithSdText(a.ConcentrationUnit, sd, kdShown);
}

// For record q of the affinity slot, point flag 5 (site 0) or 7 (site 1) says whether the site's
// Rmax is local. A site that is not local shows the flow cell's global Rmax, with its sd only
// while the global Rmax is fitted. A local value comes from y[1] or y[6] with sd y[2] or y[7], and
// an unfitted one gets sd 0.
std::string RmaxText(const Analysis& a, int fc, int q, int site) {
  const StageBuffer& out = a.Store.Slot(StageAffinity);
  const auto y = out.Y(q);
  const int bits = out.PointFlags(q)[At(site == 0 ? 5 : 7)];
  if (!(bits & kRecordLocal)) {
    const AffinityCellSettings& cell = a.Page.Affinity.Settings(fc);
    return FormatWithSd(cell.GlobalRmaxFitted ? cell.GlobalRmaxSd : 0.0, cell.GlobalRmax);
  }
  // The value is divided only when point 8 is flagged normalised and y[8] is positive: y[1] = 120
  // with y[8] = 2 shows 60, and with y[8] = 0 it shows 120.
  const bool normalised = (out.PointFlags(q)[8] & kRecordNormalised) && y[8] > 0;
  const double value = y[At(site == 0 ? 1 : 6)] / (normalised ? y[8] : 1.0);
  return FormatWithSd((bits & kRecordFitted) ? y[At(site == 0 ? 2 : 7)] : 0.0, value);
}

// Every sample curve of the flow cell's analyte that takes part.
template <typename F>
void ForRowCurves(Analysis& a, int fc, int analyte, F change) {
  const int n = static_cast<int>(a.Store.Info().AffinityFlags.size());
  for (int r = 0; r < n; ++r)
    if (RowCurve(a, r, fc, analyte)) change(At(r));
}

// Applies a click on the "2", "L" or "F" column to all of the row's curves; on is the state the
// cell is set to, not a flip.
void ToggleCell(Analysis& a, int fc, const TableRow& row, const std::string& title, bool on) {
  CurveInfo& info = a.Store.Info();
  const int local = row.site == 0 ? (Rmax1Local | Rmax1Fitted) : (Rmax2Local | Rmax2Fitted);
  const int fitted = row.site == 0 ? Rmax1Fitted : Rmax2Fitted;
  ForRowCurves(a, fc, row.analyte, [&](size_t r) {
    int& flags = info.AffinityFlags[r];
    if (title == kKmSecondSite) {
      if (on) {
        flags |= SecondSite;
      } else {
        // Switching the second site off also drops its local and fitted bits and zeroes
        // LocalRmax2, so a second site switched on again is not local.
        flags &= ~(SecondSite | Rmax2Fitted | Rmax2Local);
        info.LocalRmax2[r] = 0;
      }
    } else if (title == kKmLocal) {
      // The L column sets or clears the local and fitted bits together, so a site made local
      // starts fitted.
      flags = on ? (flags | local) : (flags & ~local);
    } else if (on) {
      // Switching F on for a site that is not local changes nothing; switching it off clears the
      // fitted bit whatever the local bit is.
      if (Local(flags, row.site)) flags |= fitted;
    } else {
      flags &= ~fitted;
    }
  });
}

}  // namespace

// Analyte 0 gives the header of a printed table. For other analytes the texts start at "---",
// which stays when there is no affinity record (Found false) or the fit was not made. Point flag 4
// marks a made fit and flag 6 a second site; the KD of site s is x[4] or x[5], with sd x[2] or
// x[7].
AffinityTexts AnalyteAffinityTexts(const Analysis& a, int fc, int analyte) {
  AffinityTexts t;
  if (analyte == 0) {  // the header of a printed table: the ligand and "Rmax"
    const std::string& ligand = a.Page.Compound.LigandGrid.Text(kLigandName, fc);
    for (int s = 0; s < 2; ++s) {
      t.Kd[s] = t.Percent[s] = ligand;
      t.Rmax[s] = "Rmax";
    }
    return t;
  }
  for (int s = 0; s < 2; ++s) t.Kd[s] = t.Percent[s] = t.Rmax[s] = "---";
  const int q = FirstAffinityRecord(a, fc, analyte);
  if (q < 0) return t;
  t.Found = true;
  const StageBuffer& out = a.Store.Slot(StageAffinity);
  const auto x = out.X(q);
  const auto in = out.PointFlags(q);
  t.Fitted = (in[4] & kRecordFitted) != 0;
  t.TwoSites = (in[6] & kRecordFitted) != 0;
  if (!t.TwoSites) t.Kd[1] = t.Percent[1] = t.Rmax[1] = "";
  if (!t.Fitted) return t;  // a fit that could not be made shows no values
  const int sites = t.TwoSites ? 2 : 1;
  for (int s = 0; s < sites; ++s) {
    t.Kd[s] = KdText(a, x[At(s == 0 ? 4 : 5)], x[At(s == 0 ? 2 : 7)]);
    t.Rmax[s] = RmaxText(a, fc, q, s);
  }
  if (a.Page.Affinity.Settings(fc).CalcBound) {
    // Only one site gets a percentage: site 1 when there are two sites and x[1] >= x[6], else site
    // 0. With x[1] = 0.4 and x[6] = 0.6, it is site 0.
    const int s = t.TwoSites && x[1] >= x[6] ? 1 : 0;
    const double shown = x[At(s == 0 ? 4 : 5)];
    // A KD of -3.55, a lower limit, takes the else branch and gives "< " followed by the
    // percentage bound at 3.55.
    if (shown > 0) {
      const double sd = x[At(s == 0 ? 2 : 7)];
      t.Percent[s] = FormatWithSd(PercentBoundSd(a, fc, shown, sd), PercentBound(a, fc, shown));
    } else {
      // A KD above its limit binds less of the drug than the limit would.
      t.Percent[s] = "< " + FormatWithSd(0, PercentBound(a, fc, -shown));
    }
  }
  ApplyAffinityFitState(a, fc, analyte, q, t);
  return t;
}

std::string KmColumnUnit(const Analysis& a, std::string_view title) {
  if (title == kKmRmax) return kResponseUnit;
  // A KD carries its unit in each cell, unless "No units" writes bare numbers.
  if (title == kKmKd && a.Page.Affinity.KdNoUnits)
    return HeldConcentrationUnit(a.ConcentrationUnit);
  return {};
}

std::string KmColumnTip(std::string_view title) {
  if (title == kKmSecondSite)
    return "Second binding site: * fits a second KD and Rmax for the analyte, whose row "
           "follows (#); click to switch, on the title for every analyte";
  if (title == kKmLocal)
    return "Local Rmax: * gives the site an Rmax of its own instead of the global one";
  if (title == kKmFitted)
    return "Fit the local Rmax: * fits it; without, it stays at the value typed in Rmax";
  return {};
}

int KmColumn(const Analysis& a, const char* title) {
  const CellTable& grid = a.Page.Affinity.KmGrid;
  for (int col = 0; col < grid.ColCount(); ++col)
    if (grid.Text(col, 0) == title) return col;
  return -1;
}

// The columns are Name, 2 and KD, then % Bound with CalcBound, then Rmax, L and F with AllowLocal.
// With both switches on, Rmax is column 4; with CalcBound off, it is column 3. This is why the row
// loop counts col up instead of using fixed indexes.
void FillAffinityTable(Analysis& a) {
  AffinityPage& page = a.Page.Affinity;
  const int fc = page.FlowCell();
  const AffinityCellSettings& cell = page.Settings(fc);
  std::vector<std::string> titles = {kKmName, kKmSecondSite, kKmKd};
  if (cell.CalcBound) titles.push_back(kKmPercent);
  if (cell.AllowLocal) titles.insert(titles.end(), {kKmRmax, kKmLocal, kKmFitted});
  const std::vector<TableRow> rows =
      a.Store.Info().Empty() ? std::vector<TableRow>{} : TableRows(a, fc);
  CellTable& grid = page.KmGrid;
  grid.ClearSelection();
  grid.ClearAll();
  grid.SetSize(static_cast<int>(titles.size()),
               std::max<int>(2, static_cast<int>(rows.size()) + 1));
  for (size_t col = 0; col < titles.size(); ++col) {
    grid.SetText(static_cast<int>(col), 0, titles[col]);
    grid.SetHeaderUnit(static_cast<int>(col), KmColumnUnit(a, titles[col]));
  }
  std::vector<AffinityTexts> texts;
  for (const TableRow& row : rows) texts.push_back(AnalyteAffinityTexts(a, fc, row.analyte));
  // An analyte whose fit did not converge has a "Status" column beside it.
  bool anyFailed = false;
  for (const AffinityTexts& t : texts) anyFailed = anyFailed || (t.Found && !t.Converged);
  // Whether Status is needed is known only after every row's texts are made, so the grid is
  // resized a second time. statusCol is written only when the column was added.
  if (anyFailed && cell.AffinityFitOn) titles.push_back(kKmStatus);
  const int statusCol = static_cast<int>(titles.size()) - 1;
  grid.SetSize(static_cast<int>(titles.size()), grid.RowCount());
  if (anyFailed && cell.AffinityFitOn) grid.SetText(statusCol, 0, kKmStatus);
  for (size_t i = 0; i < rows.size(); ++i) {
    const TableRow& row = rows[i];
    const int r = static_cast<int>(i) + 1;
    if (row.site == 0) grid.SetText(0, r, a.Page.Compound.AnalyteName(row.analyte));
    const AffinityTexts& t = texts[i];
    if (!cell.AffinityFitOn || !t.Found) continue;
    const int flags = AnalyteFlags(a, fc, row.analyte);
    const bool two = (flags & SecondSite) != 0;
    // Site 0 of a two-site analyte shows "*" and its second row shows "#". KmGridMouseDown skips
    // "#" cells, so the second row's cell cannot be clicked.
    grid.SetText(1, r, two ? (row.site == 0 ? "*" : "#") : "");
    const auto s = At(row.site);
    // The values of a fit that did not converge are grey: no results.
    const std::string mark = t.Converged ? "" : "!";
    if (anyFailed && row.site == 0) grid.SetText(statusCol, r, t.Status);
    grid.SetText(2, r, mark + ShownAffinityText(a, t.Kd[s], t.KdCi[s]));
    int col = 3;
    if (cell.CalcBound) {
      const std::string& p = t.Percent[s];
      grid.SetText(col++, r, two && p != "---" && !p.empty() ? "[ " + p + " ]" : p);
    }
    if (!cell.AllowLocal) continue;
    const bool local = Local(flags, row.site);
    grid.SetText(col, r, mark + ShownAffinityText(a, t.Rmax[s], t.RmaxCi[s]));
    grid.SetText(col + 1, r, local ? "*" : "");
    // F shows "#", which makes it unclickable, where the site is not local; a local site shows "*"
    // only when it is fitted.
    grid.SetText(col + 2, r, local ? (LocalFitted(flags, row.site) ? "*" : "") : "#");
  }
  if (!cell.AffinityFitOn) return;
  // The global Rmax is of no use when every curve has local ones: its box goes grey.
  // A flow cell without sample curves (yet) has no say.
  bool globalUsed = false;
  bool anyCurve = false;
  const CurveInfo& info = a.Store.Info();
  for (int r = 0; r < static_cast<int>(info.AffinityFlags.size()); ++r) {
    const int g = info.Analyte[At(r)];
    if (g < 1 || g > a.Page.Compound.AnalyteCount() || !RowCurve(a, r, fc, g)) continue;
    anyCurve = true;
    const int f = info.AffinityFlags[At(r)];
    // A curve uses the global Rmax when its first site is not local, or when its fitted KD has a
    // second site that is not local.
    if (!(f & Rmax1Local) || ((f & KdFitted) && (f & SecondSite) && !(f & Rmax2Local)))
      globalUsed = true;
  }
  if (!anyCurve) globalUsed = true;
  // Where no curve uses the global Rmax, the float switch is also cleared, both in the control and
  // in the flow cell's settings, so the global Rmax is no longer marked fitted.
  page.Rmax1Box.Enabled = page.FloatCheck.Enabled = globalUsed;
  if (!globalUsed) {
    page.FloatCheck.Checked = false;
    page.Settings(fc).GlobalRmaxFitted = false;
  }
}

std::string KmGridCopyText(const Analysis& a, int col, int row) {
  const int fc = a.Page.Affinity.FlowCell();
  if (row < 1 || a.Store.Info().Empty() || !a.Page.Affinity.Settings(fc).AffinityFitOn) return {};
  const std::vector<TableRow> rows = TableRows(a, fc);
  if (At(row - 1) >= rows.size()) return {};
  const TableRow& target = rows[At(row - 1)];
  const AffinityTexts t = AnalyteAffinityTexts(a, fc, target.analyte);
  if (!t.Found || !t.Converged) return {};
  const std::string& title = a.Page.Affinity.KmGrid.Text(col, 0);
  const auto s = At(target.site);
  const auto joined = [](const std::string& value, const std::string& interval) {
    return interval.empty() || interval == value ? value : value + " " + interval;
  };
  if (title == kKmKd) return joined(t.Kd[s], t.KdCi[s]);
  if (title == kKmRmax) return joined(t.Rmax[s], t.RmaxCi[s]);
  return {};
}

void ConnectAffinityTable(Analysis& a) {
  // The lambda keeps a reference to a, so a must outlive KmGrid's use of CopyText.
  a.Page.Affinity.KmGrid.CopyText = [&a](int col, int row) { return KmGridCopyText(a, col, row); };
  a.Page.Affinity.KmGrid.CellTip = [](const CellTable& grid, int col, int) {
    return KmColumnTip(grid.Text(col, 0));
  };
}

bool KmGridSelectCell(const Analysis& a, int col, int row) {
  // col >= 1 keeps KmColumn's -1 from matching, so without an Rmax column no cell can be selected.
  return row >= 1 && col >= 1 && col == KmColumn(a, kKmRmax);
}

void KmGridMouseDown(Analysis& a, int col, int row) {
  CellTable& grid = a.Page.Affinity.KmGrid;
  const std::string title = grid.Text(col, 0);
  if (title != kKmSecondSite && title != kKmLocal && title != kKmFitted) return;
  const int fc = a.Page.Affinity.FlowCell();
  const bool fitOn = a.Page.Affinity.Settings(fc).AffinityFitOn;
  // rows is taken before any ToggleCell. Switching a second site on or off therefore does not
  // shift which analyte a grid row stands for during this click.
  const std::vector<TableRow> rows = TableRows(a, fc);
  std::vector<int> targets;
  for (int r = (row == 0 ? 1 : row); r <= (row == 0 ? grid.RowCount() - 1 : row); ++r)
    if (grid.Text(col, r) != "#") targets.push_back(r);
  if (targets.empty()) return;
  // A click on the title sets the whole column unless all of it is set already.
  bool on = false;
  // on is true when any target is not "*": targets "*", "" and "*" all become "*", and a column
  // that is all "*" is cleared.
  for (int r : targets) on = on || grid.Text(col, r) != "*";
  for (int r : targets) {
    grid.SetText(col, r, on ? "*" : "");
    if (fitOn && At(r - 1) < rows.size()) ToggleCell(a, fc, rows[At(r - 1)], title, on);
  }
  FillAffinityTable(a);
  if (fitOn) a.ScheduleRun(StageBound);
}

void KmGridSetEditText(Analysis& a, int col, int row, const std::string& text) {
  AffinityPage& page = a.Page.Affinity;
  const int fc = page.FlowCell();
  if (!page.Settings(fc).AllowLocal || !KmGridSelectCell(a, col, row)) return;
  const std::vector<TableRow> rows = TableRows(a, fc);
  if (At(row - 1) >= rows.size()) return;
  const TableRow target = rows[At(row - 1)];
  // The Rmax cell's step recomputes the affinity stage that reads it.
  RecordGridCell(a, page.KmGrid, PageId::Affinity, col, row, text, page.KmGrid.Text(col, row),
                 StageAffinity);
  page.KmGrid.SetText(col, row, text);
  const double value = ParseNumber(text, 1.0);
  CurveInfo& info = a.Store.Info();
  const int local = target.site == 0 ? Rmax1Local : Rmax2Local;
  const int fitted = target.site == 0 ? Rmax1Fitted : Rmax2Fitted;
  const int n = static_cast<int>(info.AffinityFlags.size());
  // Unlike ForRowCurves, this loop sets every curve of the analyte on the flow cell, including
  // zero-concentration and excluded ones. Typing 80 in a second-site row stores LocalRmax2 = 80,
  // sets Rmax2Local and clears Rmax2Fitted, so the value stays fixed.
  for (int r = 0; r < n; ++r) {
    if (info.FlowCell[At(r)] != fc || info.Analyte[At(r)] != target.analyte) continue;
    (target.site == 0 ? info.LocalRmax1 : info.LocalRmax2)[At(r)] = value;
    info.AffinityFlags[At(r)] = (info.AffinityFlags[At(r)] | local) & ~fitted;
  }
  if (page.Settings(fc).AffinityFitOn) a.ScheduleRun(StageAffinity);
}

}  // namespace delvorin
