// The Kinetics page: the table KineticsGrid (one row per analyte, or per curve whose
// constants are its own), the residual sds, the residual graph's values and the warnings.
// The controls show the settings of the flow cell of KinFcTab; each handler stores its
// control into those settings and rebuilds what depends on it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace delvorin {

class Analysis;
struct KineticsPage;
struct RadioButton;
struct TCurveKinetics;

// KineticsGrid's column titles.
inline constexpr const char* kKinKm = "k^m";
inline constexpr const char* kKinKa = "k^a";
inline constexpr const char* kKinKd = "k^d";
inline constexpr const char* kKinRmax = "Rmax";
inline constexpr const char* kKinHalfLife = "t^1/2";
inline constexpr const char* kKinKD = "K^D";
inline constexpr const char* kKinResSd = "Res sd";

// The warnings above the graph.
inline constexpr const char* kKinWarnReference = "Reference flow cell";
inline constexpr const char* kKinWarnZeroConc =
    "All concentrations are zero. Check concentrations on Data page";

// The column titles after column 0 for a model: its parameter columns, the derived column
// (half-life or KD) and the residual sd; none for no model.
std::vector<std::string> KineticsColumnTitles(int model);
// The number of parameter columns (1 .. count) of a model, 0 for no model.
int KineticsParameterColumns(int model);

// The page's model radio button of that name (a model description's Button, or
// "NoKinButton"), or null.
RadioButton* KineticModelButton(KineticsPage& page, std::string_view name);
// The model whose button is checked, 0 when none is.
int CheckedKineticModel(const KineticsPage& page);
// Checks the button of the model (NoKinButton for 0) and unchecks the others.
void CheckKineticModelButton(KineticsPage& page, int model);
// The column of KineticsGrid with that title for the chosen flow cell's model, or -1.
int KineticsColumn(const Analysis& a, const char* title);

// The flow cell of KinFcTab (1 to 4).
// A residual sd from a sum of squares s and its degrees of freedom d: sqrt(s / d), or
// sqrt(s) when d is below 1.
double ResidualSdOf(double s, double d);
int KineticsFlowCell(const Analysis& a);
// The positions of the flow cell's curves in StageKinetics: first and last, false when the
// slot does not exist or holds none of them.
bool KineticsFlowCellRange(const Analysis& a, int fc, int& first, int& last);

// Whether a curve with this record has a row of its own: some parameter of its model is not
// linked (one of its table columns).
bool HasOwnRow(const TCurveKinetics& record);

// A row of the kinetics table of a flow cell: per analyte, the curves with a concentration
// above 0 whose constants are their own, or the first such curve when none is (the row then
// stands for every curve of the analyte: Shared). Labelled with the analyte's name, and
// numbered by loaded curve when the analyte has two or more rows of its own.
struct KineticsTableRow {
  std::string Label;
  int Curve = -1;  // position in the kinetics slot
  int Analyte = 0;
  bool Shared = false;
};
std::vector<KineticsTableRow> KineticsTableRows(const Analysis& a, int fc);

// KD = kd / ka with its sd propagated from the sds of ka and kd and their covariance; false
// (nothing written) when ka <= 0.
bool KineticKD(const TCurveKinetics& record, double& kd, double& sd);
// The sd of KD the same way from the white-noise sds and covariance (SdAsymptotic); 0 when
// ka <= 0 or none were computed.
double KineticKDSdAsymptotic(const TCurveKinetics& record);
// The "K^D" cell's text of a record: "" when ka <= 0; in the run's mass unit when it has one
// (concentration_unit.h).
std::string KineticKDText(const TCurveKinetics& record, bool noUnits, std::string_view unit = {});

// Rebuilds the page for the chosen flow cell: warnings, the model buttons, the table's
// columns and rows, the curve flags of the graphs, the time boxes, the lamp and the
// residual sds.
void KineticsPageShow(Analysis& a);
// KinFcTab changed its tab.
void KinFcTabChange(Analysis& a);
// One of NoKinButton, KinkdButton, KinkakdButton, KinkmkakdButton was checked: the checked
// one gives the flow cell's model.
void KinCheckClick(Analysis& a);
// The table's "No units" item was clicked: NoUnits toggles and the KD texts follow.
void KinNoUnitsClick(Analysis& a);
// The residual graph's splitter moved: ratio = residual graph height / graph area height.
void KinPlotSplitterMoved(Analysis& a, double ratio);

// Rewrites the cells of the existing rows from their records, then the residual sds, the
// residuals and the lamp.
void RefreshKineticsTable(Analysis& a);
// The same at the end of a fit of the chosen flow cell, which has just noted its input (or,
// failed, forgotten it): the constants are current, and the input's digest is not taken
// again to tell.
void RefreshKineticsTableAfterFit(Analysis& a);
// The "Res sd" column and ChisqLabel.
void ShowResidualSd(Analysis& a);
// KineticResidualY of the shown curves of the flow cell.
void ComputeResiduals(Analysis& a);
// Sum of squares, points used and parameters used of the records of positions first..last
// of StageKinetics; returns 0 or the status of a failed model evaluation.
int CurveFitStatistics(Analysis& a, int first, int last);
// The flow cell's fit is no longer valid: FitDone cleared, sds and covariances 0, texts
// with an sd rewritten without it.
void ClearFitUncertainty(Analysis& a);

// A switch of column 0 changed: the rows left active decide which curves are shown and
// modelled.
void KineticsGridSwitchChanged(Analysis& a);
// A cell of KineticsGrid is being written (typing, clearing, pasting) with `text`: its row's
// curves of the flow cell take the text and its value. Connected to the grid's cell-change
// report.
void KineticsGridCellWritten(Analysis& a, int col, int row, const std::string& text);
// The edit ended (also after Delete cleared cells).
void KineticsGridEditFinished(Analysis& a);
// Connects KineticsGrid's edit reports to the two handlers above (once, at start-up).
void ConnectKineticsGrid(Analysis& a);

// The page's table and read-outs as at start-up (a reset): no rows, no switch pressed, no
// residual sd, diagnostics or warning. The table keeps its hooks.
void ClearKineticsPage(Analysis& a);

// The delayed refresh when the pipeline timer fires with stage 11 pending.
void KineticsDelayedRefresh(Analysis& a);

}  // namespace delvorin
