// The controls of the stage pages that the loader and a reset set: the time windows of
// Zero, Crop, Align, Dmso, Bound and Kinetics, the stage switches' check boxes and radio
// buttons, and the Affinity page's per-flow-cell settings. Default-constructed, each is in
// its start state.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/cell_table.h"
#include "core/controls.h"
#include "core/kinetics/kinetics_diagnostics.h"
#include "core/kinetics/kinetics_steps.h"
#include "fit/fit_control.h"
#include "fit/parameter_interval.h"

namespace delvorin {

struct ZeroPage {
  EditBox StartZeroBox;
  EditBox StopZeroBox;
  CheckBox ZeroCheck;
};

struct CropPage {
  EditBox StartCropBox;
  EditBox StopCropBox;
  EditBox CropSecondsBox;
  CheckBox CropCheck;
  CheckBox CropAverageCheck;
};

struct AlignPage {
  EditBox StartAlignBox;
  EditBox StopAlignBox;
  EditBox InjTimeBox;
  EditBox AlignLabel;
  UpDown AlignUpDown{0, 0, 0, true};  // the browsed curve of the aligned slot, from 0
  UpDown InjTimeUpDown{0, -1000000, 1000000, false};
  CheckBox AlignCheck;
  CheckBox AutoCheck;
  CheckBox SingleCheck{false, false, true};
};

struct RefPage {
  RadioButton RefNoneButton{true};
  RadioButton Ref1Button;
  RadioButton Ref2Button;
  RadioButton Ref3Button;
  RadioButton Ref4Button;
  RadioButton CurveRefButton{true};
  RadioButton JumpRefButton;
  EditBox StopRefBox;  // "Inj end"; active (Enabled) only for a jump
  // Captions that follow the instrument: "Reference flow cell" or "Reference spot".
  EditBox RefGroupCaption{"Reference flow cell"};
  EditBox Ref3Caption{"3"};
  EditBox Ref4Caption{"4"};
};

// DMSOGroup items: 0 "None" (the switch off), 1 "Linear fit", 2 "Second order
// polynomial", 3 "File" (standards of another method file).
struct DmsoPage {
  EditBox StartDMSOBox;
  EditBox StopDMSOBox;
  EditBox InjEndBox;
  EditBox DMSOFileBox{"", false, true};  // editable only with "File"
  RadioGroup DMSOGroup;
  EditBox DmsoWarningLabel{"", true, false};  // the warning panel: text and visibility
};

struct BlankPage {
  RadioButton BlankNoneButton{true};
  RadioButton BlankClosestButton;
  RadioButton BlankAverageButton;
  EditBox BlankWarningLabel{"", true, false};  // the warning panel: text and visibility
};

struct BoundPage {
  EditBox StartBoundBox;
  EditBox StopBoundBox;
  CheckBox BoundCheck;
  CheckBox BoundPerStepCheck;  // "Each step": the window at each injection step's end
  EditBox BoundWarningLabel{"", true, false};  // the warning panel: text and visibility
};

// The affinity settings of one flow cell.
struct AffinityCellSettings {
  bool AffinityFitOn = false;         // "Fit" above the table
  double GlobalRmax = 0.0;            // Rmax1Box: the Rmax shared by the analytes
  bool GlobalRmaxFitted = true;       // "Fit" beside Rmax1Box
  double GlobalRmaxSd = 0.0;          // sd of the fitted GlobalRmax, -1: negative variance
  bool AllowLocal = false;            // "Allow local"
  bool CalcBound = false;             // "Calc % Bound"
  std::string DrugText = "10uM";      // "Drug conc"
  std::string ProteinText = "680uM";  // "Prot. conc"
  // Not written to the method file: what the last fit says beyond the values and sds. Per
  // analyte (index analyte - 1): the 95 % intervals of KD1, Rmax 1, KD2 and Rmax 2 (Rmax 1
  // only where it is local), the white-noise sds of the same four, and how the fit of the
  // analyte's group of parameters ended (fit_status.h codes; one group per analyte unless
  // the global Rmax joins them).
  struct AnalyteFit {
    std::array<ParameterInterval, 4> Ci;
    std::array<double, 4> SdAsymptotic{};
    bool Fitted = false;
    int Status = 0;
    // The fit of the analyte's group (the analytes a fitted global Rmax joins): its
    // chi-square over the individual responses (RU^2), residual sd, and the injections and
    // responses it took.
    double ChiSquare = 0;
    double ResidualSd = 0;
    int Injections = 0;
    int Responses = 0;
  };
  std::vector<AnalyteFit> AnalyteFits;
  ParameterInterval GlobalRmaxCi;
  double GlobalRmaxSdAsymptotic = 0.0;
};

struct AffinityPage {
  // Flow cells 1 to 4 at index 0 to 3 (Settings(fc) takes the number).
  std::array<AffinityCellSettings, 4> Cell;
  AffinityCellSettings& Settings(int fc) { return Cell[static_cast<size_t>(CellIndex(fc))]; }
  const AffinityCellSettings& Settings(int fc) const {
    return Cell[static_cast<size_t>(CellIndex(fc))];
  }
  static int CellIndex(int fc) { return fc < 1 ? 0 : (fc > 4 ? 3 : fc - 1); }
  // The flow cell of the chosen tab (1 to 4).
  int FlowCell() const { return FitFcTab.ItemIndex + 1; }

  // For every flow cell: "Show as % max" and the table's "No units".
  bool NormalizeAffinity = false;
  bool KdNoUnits = false;
  // "95 % CI": the table shows the intervals of the fitted values in place of value(sd).
  bool ShowIntervals = false;

  // The controls show the settings of the chosen flow cell.
  CheckBox FitCheck;
  CheckBox FloatCheck{true};
  EditBox Rmax1Box;
  CheckBox IndependentCheck;
  CheckBox CalcBoundCheck;
  EditBox DrugBox{"10uM", true, false};  // shown with "Calc % Bound"
  EditBox ProteinBox{"680uM", true, false};
  CheckBox NormalizeAffinityCheck;
  CheckBox MolarItem;
  CheckBox AffinityCiCheck;
  ListBox FitFcTab{{"Fc 1", "Fc 2", "Fc 3", "Fc 4"}, 0, true};
  EditBox FitWarningLabel{"", true, false};  // the warning panel: text and visibility
  CellTable KmGrid{3, 2};

  bool AnyFitOn() const {
    for (const AffinityCellSettings& c : Cell)
      if (c.AffinityFitOn) return true;
    return false;
  }
};

// The kinetic fit settings of one flow cell.
struct KineticsCellSettings {
  int KineticModel = 0;         // 0 none, 1 "kd", 2 "ka kd", 3 "km ka kd"
  double CommonStart = 0.0;     // "Inj start": the injection start shared by the curves (s)
  double CommonEnd = 40.0;      // "Inj end"
  bool StartForAll = true;      // Begin tab "All" (false: "Separate")
  bool EndForAll = true;        // End tab "All"
  bool FitCommonStart = false;  // Begin tab "Fit"
  bool FitCommonEnd = false;    // End tab "Fit"
  bool OwnTimes = false;        // the user set this flow cell's times
  bool FitDone = false;         // the last fit ended with "Fit OK": the lamp is green
  double ResidualRatio = 0.2;   // the residual graph's share of the graph area
  // While HasFittedInput, the constants in the records are a fit's results and FittedInput
  // the digest of what that fit read (kinetics_fit_stamp.h); 0 stands for curves that are
  // not at hand (a method read with other data than its fits were made on).
  bool HasFittedInput = false;
  uint64_t FittedInput = 0;
  // Single cycle: the injection steps of the flow cell's curves.
  FlowCellSteps Steps;
};

struct KineticsPage {
  // Flow cells 1 to 4 at index 0 to 3 (Settings(fc) takes the number).
  std::array<KineticsCellSettings, 4> Cell;
  KineticsCellSettings& Settings(int fc) { return Cell[static_cast<size_t>(CellIndex(fc))]; }
  const KineticsCellSettings& Settings(int fc) const {
    return Cell[static_cast<size_t>(CellIndex(fc))];
  }
  static int CellIndex(int fc) { return fc < 1 ? 0 : (fc > 4 ? 3 : fc - 1); }
  // The flow cell of the chosen tab (1 to 4, whatever the tab index).
  int FlowCell() const { return CellIndex(KinFcTab.ItemIndex + 1) + 1; }
  bool AnyModel() const {
    for (const KineticsCellSettings& c : Cell)
      if (c.KineticModel != 0) return true;
    return false;
  }

  // For every flow cell: the fit's numbers and three switches of the options dialog.
  FitControl Control;
  bool DisplayPercentRmax = false;  // "Display as % Rmax"
  bool ShowZeroConc = false;        // "Show zero conc curves"
  bool RestartIfStalled = false;    // "Restart if stalled"
  bool NoUnits = false;             // the table's pop-up item "No units"
  bool ShowIntervals = false;       // "95 % CI": intervals in place of value(sd)
  // A method file just read carried fits of these curves: the next kinetics run (the one
  // after the read, on the curves the fits were made on) keeps the flow cells' FitDone.
  bool KeepFitDone = false;
  // The chosen flow cell's constants are an earlier fit's, made on other curves or settings
  // than the present ones: the page shows them greyed with "refit needed".
  bool ShownStale = false;

  // The controls show the settings of the chosen flow cell.
  EditBox StartKinBox;
  EditBox EndKinBox;
  ListBox KinFcTab{{"Fc 1", "Fc 2", "Fc 3", "Fc 4"}, 0, true};
  RadioButton NoKinButton{true};
  RadioButton KinkdButton;
  RadioButton KinkakdButton;
  RadioButton KinkmkakdButton;
  RadioButton KinHetLigandButton;
  RadioButton KinTwoStateButton;
  CheckBox KineticsCiCheck;
  CheckBox KinDriftCheck;     // "Drift": shows whether the chosen flow cell's curves drift
  CheckBox SingleCycleCheck;  // "Single cycle": the chosen flow cell's Steps.SingleCycle
  CellTable KineticsGrid{1, 1};
  EditBox KinWarningLabel{"", true, false};  // KinWarnPanel: text and visibility
  bool NoKinWarnVisible = true;              // NoKinWarnPanel
  std::string ChisqLabel;                    // the overall residual sd beside "Res sd"
  std::string DiagnosticsLabel;              // ka-kd correlation, bounds, noise ratio
  // The numbers DiagnosticsLabel says, and the flow cell they are of (0 while the label says
  // no flow cell's numbers of the present state), so that a report of the shown flow cell
  // takes them instead of working them out again.
  KineticDiagnostics Diagnostics;
  int DiagnosticsFlowCell = 0;
  // Per curve of the slot the page shows: its curve flags with CurveNotShown recomputed
  // by the page and CurveBold while the options dialog picks it.
  std::vector<uint32_t> KineticsCurveFlags;
  int ShownSlot = -1;  // the slot the graphs are bound to (11, or the input of 11), -1 none

  // The fit run: true while the engine runs; Stop clears it. The first and last positions
  // of the flow cell being fitted, for the progress bar.
  bool FitRunning = false;
  // The Fit action without a display: the residual sds and residuals of the page are
  // computed once, after the fit, instead of also while the page is prepared for it.
  bool StatisticsDeferred = false;
  int FitFirst = 0;
  int FitLast = 0;
  // The profile intervals are computed right after a fit whose estimated cost (model
  // evaluations of one sample, kinetic_intervals.h) stays below this; larger fits get them
  // from the Intervals button. The batch command computes them always (or never).
  double IntervalCostLimit = 3e7;
};

}  // namespace delvorin
