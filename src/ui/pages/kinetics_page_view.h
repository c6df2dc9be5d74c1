// The Kinetics page: on the left the flow-cell tabs, the model buttons, the injection times,
// the Estimate, Fit, Fix, Float and Options buttons and the kinetics table with the fit's
// lamp, residual sd and diagnostics below it; on the right the warnings, the kinetics graph
// with the fitted models and, below a splitter, the residual graph. The widgets mirror the
// page model (KineticsPage); every handler lives in the core.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/kinetics/kinetics_fit_run.h"
#include "core/plot/graph_properties.h"
#include "core/plot/model_source.h"
#include "ui/control_binding.h"

class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QTabBar;

namespace delvorin {

class Analysis;
class TDelvorinGrid;
class TFitProgDialog;
class TKinOptionsDlg;
class TPlot;

class KineticsPageView final : public QWidget {
  Q_OBJECT

 public:
  KineticsPageView(Analysis& analysis, double layoutScale, QWidget* parent = nullptr);
  ~KineticsPageView() override;

  // The dialogs the window created at start-up (not owned).
  void SetDialogs(TKinOptionsDlg* options, TFitProgDialog* progress);

  // The page's show handler: the page rebuilt for the chosen flow cell, the graphs bound.
  void Show();
  // The widgets from the page model, without recomputing anything.
  void Refresh();
  // The graphs bound to the slot the page model shows (or unbound).
  void BindGraphs();
  // Both graphs drop their arrays (a slot is about to be freed).
  void UnbindGraphs();
  void RepaintGraphs();

  // The Fit button: the chosen flow cell's fit inside the progress dialog.
  FitRunResult FitActionExecute();
  // The fit of flow cell fc as the Fit button runs it (tab chosen, page shown, estimate,
  // fit), inside the progress dialog.
  FitRunResult FitFlowCellInDialog(int fc);
  // The Compare models button: every model fitted to the chosen flow cell inside the progress
  // dialog, then the comparison's table; true when a row was adopted.
  bool CompareModelsExecute();
  // The Options button: the options dialog; true after OK.
  bool OptionActionExecute();

  TPlot* KineticsPlot() const { return kineticsPlot_; }
  TPlot* ResidualPlot() const { return residualPlot_; }
  TDelvorinGrid* KineticsGrid() const { return grid_; }
  QSplitter* KinPlotSplitter() const { return plotSplitter_; }
  QFrame* FitStatusPanel() const { return lamp_; }
  QLabel* ChisqLabel() const { return chisqLabel_; }
  QLabel* StaleLabel() const { return staleLabel_; }
  QLabel* WarningLabel() const { return warning_; }
  QLabel* DiagnosticsLabel() const { return diagnostics_; }
  const ModelSource& Models() const { return models_; }

  // The analysis changed in a way that other parts of the window show too.
  std::function<void()> onRefreshAll;
  // After a fit: the line the window's status bar shows (FitStatusLine).
  std::function<void(const std::string&)> onFitStatus;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* BuildControls();
  QWidget* BuildGraphs();
  void ControlChanged(const char* name);
  void RefreshTabs();
  // A key pressed with Ctrl in the table: copy, paste and the injection keys.
  void ControlKey(TDelvorinGrid& grid, int& key);
  void InvalidateGraphs();
  // The graph's injection lines: the flow cell's start and end, or its steps.
  void ShowInjectionLines();
  void SizeTable();
  void FitTableWidth(int tableWidth);
  void SizeResidualGraph();
  // Gives both graphs the plot area edges the wider labels of either need.
  void AlignPlotAreas();
  void PlotSplitterMoved();
  void EnableFitButtons();
  FitRunResult RunInDialog(const std::function<FitRunResult(FitProgressDisplay*)>& run);
  void FitProgressed();

  Analysis& analysis_;
  double layoutScale_ = 1.0;
  ControlBinding controls_;
  ModelSource models_;
  std::vector<int32_t> curveFlags_;  // the graphs' copy of KineticsCurveFlags
  TKinOptionsDlg* optionsDialog_ = nullptr;
  TFitProgDialog* progressDialog_ = nullptr;

  QTabBar* tabs_ = nullptr;
  QPushButton* estimateButton_ = nullptr;
  QPushButton* fitButton_ = nullptr;
  QPushButton* intervalsButton_ = nullptr;
  QPushButton* fixButton_ = nullptr;
  QPushButton* floatButton_ = nullptr;
  QPushButton* optionsButton_ = nullptr;
  QPushButton* compareButton_ = nullptr;
  TDelvorinGrid* grid_ = nullptr;
  QMenu* gridMenu_ = nullptr;
  QFrame* lamp_ = nullptr;
  QLabel* chisqLabel_ = nullptr;
  QLabel* staleLabel_ = nullptr;  // "refit needed" beside the lamp
  QLabel* diagnostics_ = nullptr;
  QLabel* warning_ = nullptr;
  QSplitter* kinSplitter_ = nullptr;
  bool splitterPlaced_ = false;
  QSplitter* plotSplitter_ = nullptr;
  TPlot* kineticsPlot_ = nullptr;
  TPlot* residualPlot_ = nullptr;
  bool showing_ = false;
};

}  // namespace delvorin
