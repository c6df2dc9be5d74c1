#include "ui/pages/kinetics_page_view.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/flags.h"
#include "core/kinetics/kinetics_intervals.h"
#include "core/kinetics/kinetics_page.h"
#include "core/kinetics/kinetics_setup.h"
#include "core/kinetics/model_adoption.h"
#include "core/kinetics/step_lines.h"
#include "core/pages/sample_flow_cells.h"
#include "core/plot/kinetic_model_source.h"
#include "core/scheme.h"
#include "fit/fit_status.h"
#include "fit/model_description.h"
#include "ui/fit_progress_dialog.h"
#include "ui/grid/delvorin_grid.h"
#include "ui/kinetics_options_dialog.h"
#include "ui/list_tab_bar.h"
#include "ui/model_comparison_dialog.h"
#include "ui/plot/stage_graph.h"
#include "ui/plot/t_plot.h"
#include "ui/table_copy_menu.h"

namespace delvorin {

namespace {

// The lamp: green while the flow cell's last fit ended with "Fit OK", red otherwise.
constexpr const char* kLampGreen = "#008000";
constexpr const char* kLampRed = "#FF0000";

QPushButton* Button(const char* name, const char* caption) {
  auto* button = new QPushButton(caption);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

KineticsPageView::KineticsPageView(Analysis& analysis, double layoutScale, QWidget* parent)
    : QWidget(parent),
      analysis_(analysis),
      layoutScale_(layoutScale),
      controls_(analysis, this),
      models_(KineticModelSource(&analysis.Store.Info().Kinetics, &analysis)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  kinSplitter_ = new QSplitter(Qt::Horizontal);
  kinSplitter_->setObjectName("KinSplitter");
  kinSplitter_->setChildrenCollapsible(false);
  kinSplitter_->addWidget(BuildControls());
  kinSplitter_->addWidget(BuildGraphs());
  kinSplitter_->setStretchFactor(0, 0);
  kinSplitter_->setStretchFactor(1, 1);
  layout->addWidget(kinSplitter_);
  // Once the user has placed the splitter, the page leaves it where it is.
  connect(kinSplitter_, &QSplitter::splitterMoved, this, [this] { splitterPlaced_ = true; });
  controls_.onChanged = [this](const char* name) { ControlChanged(name); };
  Refresh();
}

KineticsPageView::~KineticsPageView() {
  // The table belongs to the analysis: leave it without the hooks of this view.
  CellTable& table = analysis_.Page.Kinetics.KineticsGrid;
  table.OnSelectionChange = nullptr;
  grid_->SetTable(nullptr);
}

QWidget* KineticsPageView::BuildControls() {
  auto* box = new QWidget;
  box->setObjectName("KinGroupBox");
  auto* left = new QVBoxLayout(box);
  left->setContentsMargins(0, 0, 4, 0);

  tabs_ = ListTabBar(
      analysis_, "KinFcTab", [this] { return showing_; }, [this] { Show(); });
  left->addWidget(tabs_);

  auto* models = new QHBoxLayout;
  models->addWidget(controls_.Radio("NoKinButton", "None"));
  for (const KineticModelDescription* m : KineticModels()) {
    QRadioButton* button = controls_.Radio(m->Button, m->Name);
    // The caption is the model's constants; the tip says what the model is.
    button->setToolTip(QString::fromStdString(ModelButtonTip(*m)));
    models->addWidget(button);
  }
  models->addSpacing(8);
  QCheckBox* drift = controls_.Check("KinDriftCheck", "Drift");
  drift->setToolTip(
      "Give each curve of this flow cell its own baseline drift, d (t - ts) after the "
      "injection start, fitted beside the model's constants");
  models->addWidget(drift);
  QCheckBox* singleCycle = controls_.Check("SingleCycleCheck", "Single cycle");
  singleCycle->setToolTip(
      "The curves of this flow cell carry several injections of rising concentration in one "
      "cycle: set their steps on the Steps tab of Options");
  models->addWidget(singleCycle);
  models->addStretch(1);
  left->addLayout(models);

  auto* times = new QHBoxLayout;
  times->addWidget(new QLabel("Inj start"));
  times->addWidget(controls_.Edit("StartKinBox", 70));
  times->addSpacing(8);
  times->addWidget(new QLabel("Inj end"));
  times->addWidget(controls_.Edit("EndKinBox", 70));
  times->addStretch(1);
  // Beside the times, where the row has room: the row of fit buttons is full.
  compareButton_ = Button("CompareModelsButton", "Compare models");
  compareButton_->setToolTip("Fit every model to the flow cell's curves and compare them");
  times->addWidget(compareButton_);
  left->addLayout(times);

  auto* buttons = new QHBoxLayout;
  estimateButton_ = Button("EstimateButton", "Estimate");
  fitButton_ = Button("FitButton", "Fit");
  intervalsButton_ = Button("IntervalsButton", "Intervals");
  intervalsButton_->setToolTip("95 % intervals of the fitted values (likelihood profiles)");
  fixButton_ = Button("FixButton", "Fix");
  floatButton_ = Button("FloatButton", "Float");
  optionsButton_ = Button("OptionsButton", "Options");
  for (QPushButton* b :
       {estimateButton_, fitButton_, intervalsButton_, fixButton_, floatButton_, optionsButton_})
    buttons->addWidget(b);
  buttons->addStretch(1);
  left->addLayout(buttons);
  connect(estimateButton_, &QPushButton::clicked, this, [this] {
    EstimateActionExecute(analysis_);
    Refresh();
    RepaintGraphs();
  });
  connect(fitButton_, &QPushButton::clicked, this, [this] { FitActionExecute(); });
  connect(intervalsButton_, &QPushButton::clicked, this, [this] {
    RunInDialog(
        [this](FitProgressDisplay* display) { return IntervalsButtonClick(analysis_, display); });
  });
  connect(fixButton_, &QPushButton::clicked, this, [this] {
    FixActionExecute(analysis_);
    grid_->viewport()->update();
  });
  connect(floatButton_, &QPushButton::clicked, this, [this] {
    FloatActionExecute(analysis_);
    grid_->viewport()->update();
  });
  connect(optionsButton_, &QPushButton::clicked, this, [this] { OptionActionExecute(); });
  connect(compareButton_, &QPushButton::clicked, this, [this] { CompareModelsExecute(); });

  // KineticsPanel: the table, exactly as tall as its rows.
  grid_ = new TDelvorinGrid;
  grid_->setObjectName("KineticsGrid");
  grid_->SetTable(&analysis_.Page.Kinetics.KineticsGrid);
  grid_->SetDefaultRowHeight(21);
  grid_->SetDefaultColWidth(89);  // wider where a text needs it
  grid_->SetAutoWidth(true);
  // Columns that widen to their texts (intervals, say) after the table was sized can bring
  // the horizontal scroll bar, which must not cover the last row.
  connect(grid_->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { SizeTable(); });
  CellTable& table = analysis_.Page.Kinetics.KineticsGrid;
  // A switch of column 0 restricts the analysis to the rows whose switches are pressed (the
  // table's own handler applies it); the page shows the outcome.
  auto previous = table.OnSelectionChange;
  table.OnSelectionChange = [this, previous](CellTable& sender, int col, int row) {
    if (previous) previous(sender, col, row);
    if (col != 0 || showing_) return;
    Refresh();
    RepaintGraphs();
  };
  gridMenu_ = new QMenu(this);
  AddSelectionCopyItems(*gridMenu_, *grid_, [this] {
    Refresh();
    RepaintGraphs();
  });
  QAction* noUnits = gridMenu_->addAction("No units");
  noUnits->setObjectName("NoUnitsItem");
  noUnits->setCheckable(true);
  connect(noUnits, &QAction::triggered, this, [this](bool on) {
    SetControl(analysis_, "NoUnits", on ? "1" : "0");
    Show();
  });
  grid_->SetPopupMenu(gridMenu_);
  grid_->OnControlKey = [this](TDelvorinGrid& grid, int& key, Qt::KeyboardModifiers) {
    ControlKey(grid, key);
  };
  left->addWidget(grid_, 100);

  // KineticsBasePanel: the lamp, the overall residual sd and the diagnostics line.
  auto* base = new QWidget;
  base->setObjectName("KineticsBasePanel");
  auto* baseLayout = new QVBoxLayout(base);
  baseLayout->setContentsMargins(0, 2, 0, 0);
  auto* rsd = new QHBoxLayout;
  lamp_ = new QFrame;
  lamp_->setObjectName("FitStatusPanel");
  lamp_->setFixedSize(16, 16);
  lamp_->setFrameShape(QFrame::Box);
  lamp_->setToolTip("Green: the last fit of this flow cell ended with \"Fit OK\"");
  rsd->addWidget(lamp_);
  rsd->addWidget(new QLabel("Res sd"));
  chisqLabel_ = new QLabel;
  chisqLabel_->setObjectName("ChisqLabel");
  chisqLabel_->setMinimumWidth(60);
  rsd->addWidget(chisqLabel_);
  // The table's greyed constants are an earlier fit's, of other curves or settings.
  staleLabel_ = new QLabel("refit needed");
  staleLabel_->setObjectName("StaleLabel");
  staleLabel_->setStyleSheet("QLabel { color: #C00000; font-weight: bold; }");
  staleLabel_->setToolTip(
      "The constants shown are those of an earlier fit, made before the curves or the fit "
      "settings changed: press Fit");
  staleLabel_->setVisible(false);
  rsd->addWidget(staleLabel_);
  rsd->addStretch(1);
  QCheckBox* ci = controls_.Check("KineticsCiCheck", "95 % CI");
  ci->setToolTip(
      "Show each fitted value's 95 % confidence interval in place of value(sd): "
      "\"<x\" where the data give only a limit, \"n.d.\" where they give none");
  rsd->addWidget(ci);
  baseLayout->addLayout(rsd);
  diagnostics_ = new QLabel;
  diagnostics_->setObjectName("DiagnosticsLabel");
  diagnostics_->setWordWrap(true);
  baseLayout->addWidget(diagnostics_);
  left->addWidget(base);
  left->addStretch(1);
  box->setMinimumWidth(static_cast<int>(300 * layoutScale_));
  return box;
}

QWidget* KineticsPageView::BuildGraphs() {
  auto* panel = new QWidget;
  panel->setObjectName("KinPlotArea");
  auto* right = new QVBoxLayout(panel);
  right->setContentsMargins(0, 0, 0, 0);
  // KinWarnPanel: what keeps the flow cell from being analysed, above the graph.
  warning_ = new QLabel;
  warning_->setObjectName("KinWarningLabel");
  warning_->setStyleSheet("QLabel { color: #C00000; font-weight: bold; }");
  warning_->setWordWrap(true);
  right->addWidget(warning_);

  plotSplitter_ = new QSplitter(Qt::Vertical);
  plotSplitter_->setObjectName("KinPlotSplitter");
  kineticsPlot_ = new TPlot;
  kineticsPlot_->setObjectName("KineticsPlot");
  kineticsPlot_->SetTitle("Flow Cell 1");
  auto* bottom = new QWidget;
  bottom->setObjectName("BottomKinPanel");
  auto* bottomLayout = new QVBoxLayout(bottom);
  bottomLayout->setContentsMargins(0, 0, 0, 0);
  residualPlot_ = new TPlot;
  residualPlot_->setObjectName("ResidualPlot");
  bottomLayout->addWidget(residualPlot_);
  // The residuals lie under the curves they belong to: both graphs share their plot
  // area's left and right edges.
  kineticsPlot_->OnPainted = [this](PlotGraph*) { AlignPlotAreas(); };
  residualPlot_->OnPainted = [this](PlotGraph*) { AlignPlotAreas(); };
  plotSplitter_->addWidget(kineticsPlot_);
  plotSplitter_->addWidget(bottom);
  plotSplitter_->setCollapsible(0, false);
  plotSplitter_->setCollapsible(1, true);
  right->addWidget(plotSplitter_, 1);
  connect(plotSplitter_, &QSplitter::splitterMoved, this,
          [this](int, int) { PlotSplitterMoved(); });

  // The time lines of the graph are the injection start and end of the flow cell, or of the
  // step being edited of a single-cycle flow cell.
  kineticsPlot_->OnStartChange = [this](PlotGraph*, double t) {
    KineticsLineDragged(analysis_, true, t);
    controls_.Refresh();
  };
  kineticsPlot_->OnEndChange = [this](PlotGraph*, double t) {
    KineticsLineDragged(analysis_, false, t);
    controls_.Refresh();
  };
  return panel;
}

void KineticsPageView::SetDialogs(TKinOptionsDlg* options, TFitProgDialog* progress) {
  optionsDialog_ = options;
  progressDialog_ = progress;
}

void KineticsPageView::ControlChanged(const char* name) {
  const std::string n = name;
  // Typing a time moves its line now; the display follows after the delay.
  if (n == "StartKinBox" || n == "EndKinBox") {
    ShowInjectionLines();
    return;
  }
  Show();
  if (onRefreshAll) onRefreshAll();
}

void KineticsPageView::Show() {
  if (analysis_.DataLoaded) KineticsPageShow(analysis_);
  Refresh();
  BindGraphs();
  SizeResidualGraph();
}

void KineticsPageView::ControlKey(TDelvorinGrid& grid, int& key) {
  // The table keeps its own copy and paste; the injection keys act on the injection table
  // of the active page, as the injection tables' own keys do.
  if (key == Qt::Key_C || key == Qt::Key_V) {
    if (key == Qt::Key_C) grid.CopySelected(false);
    if (key == Qt::Key_V) grid.PasteSelected();
    key = 0;
    return;
  }
  if (key != Qt::Key_H && key != Qt::Key_U && key != Qt::Key_B) return;
  CellTable& scheme = ActiveSchemeTable(analysis_);
  if (key == Qt::Key_H) SchemeHideClick(analysis_, scheme);
  if (key == Qt::Key_U) SchemeUnhideClick(analysis_, scheme);
  if (key == Qt::Key_B) SchemeBoldClick(analysis_, scheme);
  key = 0;
  Show();
  if (onRefreshAll) onRefreshAll();
}

void KineticsPageView::RefreshTabs() {
  ShowListTabs(*tabs_, analysis_.Page.Kinetics.KinFcTab, FlowCellsOfRun(analysis_));
}

void KineticsPageView::Refresh() {
  showing_ = true;
  const KineticsPage& page = analysis_.Page.Kinetics;
  const KineticsCellSettings& cell = page.Settings(page.FlowCell());
  RefreshTabs();
  controls_.Refresh();
  warning_->setText(QString::fromStdString(page.KinWarningLabel.Text));
  warning_->setVisible(page.KinWarningLabel.Visible && !page.KinWarningLabel.Text.empty());
  lamp_->setStyleSheet(
      QString("#FitStatusPanel { background: %1; }").arg(cell.FitDone ? kLampGreen : kLampRed));
  chisqLabel_->setText(QString::fromStdString(page.ChisqLabel));
  staleLabel_->setVisible(page.ShownStale && cell.KineticModel != 0);
  diagnostics_->setText(QString::fromStdString(page.DiagnosticsLabel));
  diagnostics_->setVisible(!page.DiagnosticsLabel.empty());
  gridMenu_->findChild<QAction*>("NoUnitsItem")->setChecked(page.NoUnits);
  grid_->setVisible(cell.KineticModel != 0);
  SizeTable();
  grid_->viewport()->update();
  EnableFitButtons();
  showing_ = false;
}

void KineticsPageView::EnableFitButtons() {
  const KineticsPage& page = analysis_.Page.Kinetics;
  const bool modelled = analysis_.DataLoaded && page.Settings(page.FlowCell()).KineticModel != 0 &&
                        analysis_.Store.Slot(StageKinetics).Allocated();
  for (QPushButton* b :
       {estimateButton_, fitButton_, fixButton_, floatButton_, optionsButton_, compareButton_})
    b->setEnabled(modelled);
  // Intervals belong to a fit of the curves at hand.
  intervalsButton_->setEnabled(modelled && page.Settings(page.FlowCell()).FitDone);
}

void KineticsPageView::SizeTable() {
  // The table is as tall as its rows (and a scroll bar when its columns do not fit).
  const CellTable& table = analysis_.Page.Kinetics.KineticsGrid;
  int height = 0;
  for (int row = 0; row < table.RowCount(); ++row) height += grid_->DefaultRowHeight() + 1;
  int width = 0;
  for (int col = 0; col < table.ColCount(); ++col) width += grid_->ColWidth(col) + 1;
  if (!splitterPlaced_) FitTableWidth(width);
  // Room for the horizontal scroll bar when the columns do not fit.
  const int room = kinSplitter_->sizes().value(0) - 4;
  if ((room > 0 && width + 2 * grid_->frameWidth() > room) ||
      grid_->horizontalScrollBar()->maximum() > 0)
    height += grid_->horizontalScrollBar()->sizeHint().height();
  grid_->setMaximumHeight(height + 2 * grid_->frameWidth());
}

void KineticsPageView::FitTableWidth(int tableWidth) {
  // The controls get the table's whole width, but the graphs keep at least two fifths.
  const QList<int> sizes = kinSplitter_->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  if (total <= 0) return;
  const int controls = kinSplitter_->widget(0)->minimumSizeHint().width();
  // The columns' widths follow their texts at the next drawing: a scroll bar's width spare.
  const int table =
      tableWidth + 2 * grid_->frameWidth() + grid_->verticalScrollBar()->sizeHint().width() + 8;
  const int wanted = std::min(std::max(table, controls), total * 3 / 5);
  if (wanted == sizes.value(0)) return;
  const QSignalBlocker block(kinSplitter_);
  kinSplitter_->setSizes({wanted, total - wanted});
}

void KineticsPageView::BindGraphs() {
  const KineticsPage& page = analysis_.Page.Kinetics;
  const int fc = page.FlowCell();
  const KineticsCellSettings& cell = page.Settings(fc);
  CurveStore& store = analysis_.Store;
  const int slot = page.ShownSlot;
  if (!analysis_.DataLoaded || slot < 0 || slot >= kSlotCount || !store.Slot(slot).Allocated()) {
    UnbindGraphs();
    return;
  }
  const StageBuffer& buffer = store.Slot(slot);
  const int display = std::max(0, store.FindDisplayStage(StageBound));
  const QString title =
      QString::fromStdString(analysis_.Page.Compound.LigandGrid.Text(kLigandName, fc));
  BindStageGraph(*kineticsPlot_, store, slot,
                 analysis_.GraphProps.StageProps[static_cast<size_t>(display)], title,
                 analysis_.AllPointsState, &models_);
  // The page's own curve flags: only the flow cell's shown curves, bold while picked.
  // A copy, so that the graph never points into a list the page model may replace.
  PlotData data = PlotData::FromSlot(buffer);
  if (page.KineticsCurveFlags.size() >= static_cast<size_t>(buffer.CurveCount)) {
    curveFlags_.assign(page.KineticsCurveFlags.begin(),
                       page.KineticsCurveFlags.begin() + buffer.CurveCount);
    data.CurveFlags = curveFlags_.data();
  }
  kineticsPlot_->SetDataPtrs(data, &models_);
  NameStageCurves(*kineticsPlot_, analysis_, slot);
  std::erase_if(kineticsPlot_->LegendItems, [&](const LegendItem& item) {
    return item.Entry.Curve < 0 || item.Entry.Curve >= data.CurveCount ||
           IsNotShown(data.CurveFlags[static_cast<size_t>(item.Entry.Curve)]);
  });
  kineticsPlot_->SetShowModels(cell.KineticModel != 0);
  ShowInjectionLines();

  // The residual graph: the same curves with the residuals as responses.
  std::span<double> residuals = store.KineticResidualY(0);
  if (slot != StageKinetics || residuals.empty()) {
    residualPlot_->Unbind();
  } else {
    const PlotData res = data.WithResponses(residuals.data());
    residualPlot_->SetProperties(
        analysis_.GraphProps.ResultTypeProps[static_cast<size_t>(gtCurveRes)]);
    residualPlot_->SetResidualPlot(true);
    residualPlot_->SetAllPoints(analysis_.AllPointsState);
    residualPlot_->SetShowXLabels(false);
    residualPlot_->SetShowTitle(false);
    residualPlot_->SetDataPtrs(res, nullptr);
  }
  InvalidateGraphs();
}

void KineticsPageView::ShowInjectionLines() {
  const KineticsLines lines = KineticsGraphLines(analysis_);
  std::vector<std::pair<double, double>> fixed;
  for (const StepLine& step : lines.Fixed) fixed.emplace_back(step.Start, step.End);
  kineticsPlot_->SetStepLines(std::move(fixed));
  kineticsPlot_->SetStartLine(lines.Draggable);
  kineticsPlot_->SetEndLine(lines.Draggable);
  if (!lines.Draggable) return;
  kineticsPlot_->SetStartTime(lines.Start);
  kineticsPlot_->SetEndTime(lines.End);
}

void KineticsPageView::UnbindGraphs() {
  kineticsPlot_->Unbind();
  residualPlot_->Unbind();
}

void KineticsPageView::RepaintGraphs() {
  // The page model's curve flags may have changed (a row switch, a curve picked in the
  // options dialog): the graphs' copy follows, or the graphs are bound again.
  if (!isVisible()) return;  // showing the page binds them
  const std::vector<uint32_t>& flags = analysis_.Page.Kinetics.KineticsCurveFlags;
  const int count = kineticsPlot_->CurveCount();
  if (count > 0 && static_cast<int>(curveFlags_.size()) == count &&
      flags.size() >= curveFlags_.size()) {
    std::copy(flags.begin(), flags.begin() + count, curveFlags_.begin());
    InvalidateGraphs();
  } else {
    BindGraphs();
  }
}

void KineticsPageView::InvalidateGraphs() {
  kineticsPlot_->Invalidate();
  residualPlot_->Invalidate();
  const KineticsPage& page = analysis_.Page.Kinetics;
  chisqLabel_->setText(QString::fromStdString(page.ChisqLabel));
  diagnostics_->setText(QString::fromStdString(page.DiagnosticsLabel));
  diagnostics_->setVisible(!page.DiagnosticsLabel.empty());
  lamp_->setStyleSheet(QString("#FitStatusPanel { background: %1; }")
                           .arg(page.Settings(page.FlowCell()).FitDone ? kLampGreen : kLampRed));
  staleLabel_->setVisible(page.ShownStale && page.Settings(page.FlowCell()).KineticModel != 0);
}

void KineticsPageView::AlignPlotAreas() {
  const double left = std::max(kineticsPlot_->NaturalLeftInset, residualPlot_->NaturalLeftInset);
  const double right = std::max(kineticsPlot_->NaturalRightInset, residualPlot_->NaturalRightInset);
  for (TPlot* plot : {kineticsPlot_, residualPlot_}) {
    if (plot->AlignedLeftInset == left && plot->AlignedRightInset == right) continue;
    plot->AlignedLeftInset = left;
    plot->AlignedRightInset = right;
    plot->Invalidate();
  }
}

void KineticsPageView::SizeResidualGraph() {
  const KineticsPage& page = analysis_.Page.Kinetics;
  const KineticsCellSettings& cell = page.Settings(page.FlowCell());
  const QList<int> sizes = plotSplitter_->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  if (total <= 0) return;
  int bottom = 0;
  // The flow cell's ratio, which a move of the splitter by the user sets.
  if (cell.KineticModel != 0)
    bottom = static_cast<int>(std::floor(total * cell.ResidualRatio + 0.5));
  const QSignalBlocker block(plotSplitter_);
  plotSplitter_->setSizes({total - bottom, bottom});
}

void KineticsPageView::PlotSplitterMoved() {
  const QList<int> sizes = plotSplitter_->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  if (total <= 0) return;
  KinPlotSplitterMoved(analysis_, static_cast<double>(sizes.value(1)) / total);
  residualPlot_->Invalidate();
}

void KineticsPageView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  SizeResidualGraph();
  SizeTable();
}

FitRunResult KineticsPageView::RunInDialog(
    const std::function<FitRunResult(FitProgressDisplay*)>& run) {
  FitRunResult result;
  if (progressDialog_ == nullptr) {
    result = run(nullptr);
  } else {
    progressDialog_->onFitValuesChanged = [this] { FitProgressed(); };
    result = progressDialog_->RunFit(run, [this] { StopKineticFit(analysis_); });
    progressDialog_->onFitValuesChanged = nullptr;
  }
  Refresh();
  BindGraphs();
  if (onRefreshAll) onRefreshAll();
  return result;
}

void KineticsPageView::FitProgressed() {
  // The table, the lamp and the graphs follow the fit while it runs.
  grid_->viewport()->update();
  RepaintGraphs();
}

FitRunResult KineticsPageView::FitActionExecute() {
  const FitRunResult result = RunInDialog(
      [this](FitProgressDisplay* display) { return RunFlowCellFit(analysis_, display); });
  if (onFitStatus && result.Ran) onFitStatus(FitStatusLine(result));
  return result;
}

FitRunResult KineticsPageView::FitFlowCellInDialog(int fc) {
  const FitRunResult result = RunInDialog(
      [this, fc](FitProgressDisplay* display) { return FitFlowCell(analysis_, fc, display); });
  if (onFitStatus && result.Ran) onFitStatus(FitStatusLine(result));
  return result;
}

bool KineticsPageView::CompareModelsExecute() {
  const int fc = analysis_.Page.Kinetics.FlowCell();
  FlowCellComparison comparison;
  RunInDialog([this, fc, &comparison](FitProgressDisplay* display) {
    comparison = CompareFlowCellModels(analysis_, fc, display);
    FitRunResult result;
    result.Ran = !comparison.Models.empty() || comparison.Stopped;
    result.Status = comparison.Stopped ? FitUserBreak : FitOk;
    return result;
  });
  if (comparison.Models.empty()) return false;
  KeepComparison(analysis_, std::move(comparison));
  TModelComparisonDialog dialog(analysis_, fc, this);
  const bool adopted = dialog.exec() == QDialog::Accepted;
  Show();
  if (onRefreshAll) onRefreshAll();
  return adopted;
}

bool KineticsPageView::OptionActionExecute() {
  if (optionsDialog_ == nullptr) return false;
  const bool ok = optionsDialog_->Execute();
  Show();
  if (onRefreshAll) onRefreshAll();
  return ok;
}

}  // namespace delvorin
