// The Affinity page: the results table KmGrid, the switches of the chosen flow cell's fit
// and the affinity graph's hover and double click. The controls show the settings of the
// flow cell of FitFcTab; each handler stores its control into those settings.
#pragma once

#include <string>
#include <string_view>

namespace delvorin {

class Analysis;

// KmGrid's column titles.
inline constexpr const char* kKmName = "Name";
inline constexpr const char* kKmSecondSite = "2";
inline constexpr const char* kKmKd = "@K^D";
inline constexpr const char* kKmPercent = "@% Bound";
inline constexpr const char* kKmRmax = "Rmax";
inline constexpr const char* kKmLocal = "L";
inline constexpr const char* kKmFitted = "F";
// Shown after the other columns while an analyte's fit did not converge.
inline constexpr const char* kKmStatus = "Status";

// What a copy of KmGrid writes for a KD or Rmax cell: its value(sd) and, when computed, its
// 95 % interval, whichever of them the cell shows; "" for the other cells.
std::string KmGridCopyText(const Analysis& a, int col, int row);
// Gives KmGrid its copy text (once, at start-up).
void ConnectAffinityTable(Analysis& a);

// Fills KmGrid for the flow cell of FitFcTab, and enables the global Rmax's controls only
// when some curve of the flow cell uses the global Rmax.
void FillAffinityTable(Analysis& a);
// The unit a KmGrid column's title shows ("RU" for Rmax), empty for none.
std::string KmColumnUnit(const Analysis& a, std::string_view title);
// What a code-named column holds ("2", "L", "F"), the tooltip of its cells; empty for others.
std::string KmColumnTip(std::string_view title);
// The column of KmGrid with that title, or -1.
int KmColumn(const Analysis& a, const char* title);
// Only the "Rmax" column's cells can be selected (edited).
bool KmGridSelectCell(const Analysis& a, int col, int row);
// A click on a cell of the "2", "L" or "F" column (on its title: every analyte) toggles it.
void KmGridMouseDown(Analysis& a, int col, int row);
// A value typed into the "Rmax" column: that site's Rmax becomes local and fixed at it.
void KmGridSetEditText(Analysis& a, int col, int row, const std::string& text);

// Control handlers.
void FitCheckClick(Analysis& a);
void FloatCheckClick(Analysis& a);
void Rmax1BoxChange(Analysis& a);
void IndependentCheckClick(Analysis& a);
void CalcBoundCheckClick(Analysis& a);
void DrugBoxChange(Analysis& a);
void ProteinBoxChange(Analysis& a);
void NormalizeAffinityCheckClick(Analysis& a);
void MolarItemClick(Analysis& a);
// "95 % CI": the table shows the intervals of KD and Rmax in place of value(sd).
void AffinityCiCheckClick(Analysis& a);
void FitFcTabChange(Analysis& a);
// The page is shown or its flow cell changed: warnings, the table, the controls from the
// flow cell's settings and which records the graph shows.
void FitPageShow(Analysis& a);

// The pointer over record `record` of slot 10 (-1 beside the points): it alone is
// highlighted; returns the hint ("Analyte 1  [250nM]") or "" for none.
std::string AffinityPlotMouseOver(Analysis& a, int record);
// A double click on a record toggles its loaded curve's exclusion from the fit.
void AffinityPlotDoubleClick(Analysis& a, int record);

}  // namespace delvorin
