/*
 * Builds the Result page: a white panel holding a grid of result graphs, with a scrolling column
 * of tool buttons on its right. The column has save buttons and seven checkable switches. A switch
 * click goes to the core, and Show then rebuilds the page model, rebinds the graphs, lays them out
 * and sets the buttons from the core's state. BindGraphs recreates the TPlot widgets only when the
 * graph count or the model's GraphGeneration changes, and binds each graph with its own copy of
 * the curve flags. Panel resizes relay the graphs while the page is shown. BindGraphs and
 * FillResultInsets both write every graph's drawn properties back into the page model.
 */
#include "ui/pages/result_page_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/analysis.h"
#include "core/plot/kinetic_model_source.h"
#include "core/result/result_events.h"
#include "core/result/result_layout.h"
#include "ui/asm_export.h"
#include "ui/graph_prop_dialog.h"
#include "ui/plot/plot_popup.h"
#include "ui/plot/result_graph_binding.h"
#include "ui/plot/t_plot.h"
#include "ui/result_export.h"
#include "ui/results_table_save.h"
#include "ui/tool_icons.h"

namespace delvorin {

namespace {

// which names the ResultPage switch; SwitchButton and UpdateResultButtons find a button by
// comparing it.
struct SwitchButtonSpec {
  ResultSwitch which;
  const char* name;
  ToolPicture picture;
  const char* hint;
};

// The switches in the order of the tool bar's column.
constexpr std::array<SwitchButtonSpec, 7> kSwitchButtons = {{
    {&ResultPage::ShowLigand, "ShowLigandButton", ToolPicture::ShowLigand,
     "One graph per flow cell"},
    {&ResultPage::ShowAnalyte, "ShowAnalyteButton", ToolPicture::ShowAnalyte,
     "One graph per analyte"},
    {&ResultPage::ShowTime, "ShowTimeButton", ToolPicture::ShowTime, "Sensorgrams"},
    {&ResultPage::ShowConc, "ShowConcButton", ToolPicture::ShowConc, "Affinity"},
    {&ResultPage::ShowTrend, "ShowTrendButton", ToolPicture::ShowTrend, "Trend"},
    {&ResultPage::ShowModel, "ShowModelButton", ToolPicture::ShowModel, "Fitted models"},
    {&ResultPage::ShowResidual, "ShowResidualButton", ToolPicture::ShowResidual, "Residuals"},
}};

// The fixed 39 by 38 size with a 32 by 32 icon keeps every button the same width, and the scroll
// area's width is sized from that.
QToolButton* ToolButton(const char* name, ToolPicture picture, const char* hint) {
  auto* button = new QToolButton;
  button->setObjectName(name);
  button->setIcon(ToolIcon(picture));
  button->setIconSize(QSize(32, 32));
  button->setFixedSize(39, 38);
  button->setToolTip(hint);
  button->setAutoRaise(true);
  return button;
}

}  // namespace

ResultPageView::ResultPageView(Analysis& analysis, QWidget* parent)
    : QWidget(parent),
      analysis_(analysis),
      models_(KineticModelSource(&analysis.Store.Info().Kinetics, &analysis)) {
  setObjectName("ResultPageView");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  panel_ = new QWidget;
  panel_->setObjectName("ResultPanel");
  panel_->setAutoFillBackground(true);
  QPalette white = panel_->palette();
  white.setColor(QPalette::Window, Qt::white);
  panel_->setPalette(white);
  // Lets eventFilter see the panel's resizes so that the graphs can be laid out again.
  panel_->installEventFilter(this);
  layout->addWidget(panel_, 1);
  // The tool bar scrolls rather than holding the window taller than the other pages need.
  auto* scroll = new QScrollArea;
  scroll->setObjectName("ResultToolBarScroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  QWidget* bar = BuildToolBar();
  scroll->setWidget(bar);
  // The width is the bar plus a vertical scroll bar, so the buttons are not clipped when that bar
  // appears; horizontal scrolling is off.
  scroll->setFixedWidth(bar->sizeHint().width() +
                        scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  layout->addWidget(scroll);
  // Starts in the off state, as the page does when it is left, which also sets SelectedResultGraph
  // to -1.
  UpdateResultButtons(false);
}

ResultPageView::~ResultPageView() {
  // The graphs go with the panel; they must not draw from the store meanwhile.
  UnbindGraphs();
}

QWidget* ResultPageView::BuildToolBar() {
  auto* bar = new QWidget;
  bar->setObjectName("ResultToolBar");
  auto* column = new QVBoxLayout(bar);
  column->setContentsMargins(2, 2, 2, 2);
  column->setSpacing(2);
  saveDataButton_ = ToolButton("SaveDataButton", ToolPicture::SaveData, "Save graph data");
  // GraphList is read at click time, so it holds the graphs that exist at that moment.
  connect(saveDataButton_, &QToolButton::clicked, this,
          [this] { SaveDataButtonClick(this, analysis_, GraphList()); });
  column->addWidget(saveDataButton_);
  saveResultsButton_ =
      ToolButton("SaveResultsButton", ToolPicture::SaveResults, kSaveResultsCaption);
  connect(saveResultsButton_, &QToolButton::clicked, this,
          [this] { SaveResultsTableClick(this, analysis_); });
  column->addWidget(saveResultsButton_);
  saveAsmButton_ =
      ToolButton("SaveAsmButton", ToolPicture::SaveAsm, "Save as Allotrope JSON\u2026");
  connect(saveAsmButton_, &QToolButton::clicked, this,
          [this] { SaveAsmButtonClick(this, analysis_); });
  column->addWidget(saveAsmButton_);
  column->addSpacing(8);
  for (const SwitchButtonSpec& spec : kSwitchButtons) {
    QToolButton* button = ToolButton(spec.name, spec.picture, spec.hint);
    button->setCheckable(true);
    const ResultSwitch which = spec.which;
    connect(button, &QToolButton::clicked, this,
            [this, which](bool down) { SwitchButtonClick(which, down); });
    column->addWidget(button);
    // The table's order is kept; SwitchButton searches this list linearly.
    switchButtons_.push_back({which, button});
  }
  column->addStretch(1);
  return bar;
}

void ResultPageView::SetPopup(PlotPopup* popup, TGraphPropDlg* properties) {
  popup_ = popup;
  properties_ = properties;
  if (popup_) {
    // Graphs created before the popup was set are attached here; ReplaceGraphs attaches later ones
    // itself.
    for (TPlot* plot : plots_) popup_->Attach(plot, GraphRole::ResultGraph);
    // What the menu stores on a graph is what the method file saves of it.
    popup_->onStored = [this] { StoreDrawnProps(); };
  }
  if (properties_) properties_->FillResultInsets = [this] { FillResultInsets(); };
  SyncPopup();
}

QToolButton* ResultPageView::SwitchButton(ResultSwitch which) const {
  for (const SwitchButtonInfo& info : switchButtons_)
    if (info.which == which) return info.button;
  // nullptr when no button carries that switch; UpdateResultButtons then skips it.
  return nullptr;
}

std::vector<PlotGraph*> ResultPageView::GraphList() const {
  return {plots_.begin(), plots_.end()};
}

// Returns -1 for a graph not in plots_, and GraphSelect and the trend handlers then do nothing.
int ResultPageView::IndexOf(const PlotGraph* graph) const {
  for (size_t g = 0; g < plots_.size(); ++g)
    if (plots_[g] == graph) return static_cast<int>(g);
  return -1;
}

void ResultPageView::SwitchButtonClick(ResultSwitch which, bool down) {
  // Ignored while UpdatingControls is set, so a click during a control update never reaches the
  // core.
  if (analysis_.UpdatingControls) return;
  ResultSwitchButtonClick(analysis_, which, down);
  Show();
}

void ResultPageView::Show() {
  // Building the page may ask the window to show the active page again.
  if (showing_) return;
  showing_ = true;
  // The order matters: the model is rebuilt first, then the graphs are bound to it and laid out,
  // and the buttons read the new switch state last.
  ResultPageShow(analysis_);
  BindGraphs();
  LayoutResultGraphs();
  UpdateResultButtons(true);
  showing_ = false;
}

void ResultPageView::BindGraphs() {
  const ResultPage& page = analysis_.Page.Result;
  const int n = static_cast<int>(page.Graphs.size());
  // For example, going from 4 graphs to 4 graphs with a higher GraphGeneration still replaces all
  // four widgets; with the same count and generation, the existing widgets are only rebound.
  if (n != static_cast<int>(plots_.size()) || page.GraphGeneration != generation_) ReplaceGraphs(n);
  generation_ = page.GraphGeneration;
  // BindGraph indexes plots_ and flags_ by g, and both have n entries at this point.
  for (int g = 0; g < n; ++g) BindGraph(g);
  SyncPopup();
  // The drawn properties are stored after binding so that the model holds what the new graphs
  // show.
  StoreDrawnProps();
}

void ResultPageView::ReplaceGraphs(int count) {
  for (TPlot* plot : plots_) {
    // The widget may be the one whose event led here: it goes once that event is done.
    plot->Unbind();
    plot->OnSelect = nullptr;
    plot->OnMouseOver = nullptr;
    plot->OnDoubleClick = nullptr;
    plot->hide();
    plot->deleteLater();
  }
  plots_.clear();
  // One empty vector per new graph; BindGraph fills each from the model.
  flags_.assign(static_cast<size_t>(count), {});
  for (int g = 0; g < count; ++g) {
    // Parented to panel_, so LayoutResultGraphs places the graph in panel coordinates.
    auto* plot = new TPlot(panel_);
    // The names run ResultPlot1, ResultPlot2 and so on, from g + 1.
    plot->setObjectName(QString("ResultPlot%1").arg(g + 1));
    if (popup_) popup_->Attach(plot, GraphRole::ResultGraph);
    plots_.push_back(plot);
  }
  // New graphs lay themselves out before they show.
  LayoutResultGraphs();
  for (TPlot* plot : plots_) plot->show();
}

void ResultPageView::BindGraph(int g) {
  TPlot* plot = plots_[static_cast<size_t>(g)];
  BindResultGraph(*plot, analysis_, g, &models_);
  // The widget reads its own copy of the flags (see flags_).
  const ResultGraphSpec& spec = analysis_.Page.Result.Graphs[static_cast<size_t>(g)];
  std::vector<int32_t>& flags = flags_[static_cast<size_t>(g)];
  // The widget points at this copy, not at the model's vector. TrendMouseOver refreshes it in
  // place when the sizes match, so the pointer set below stays valid.
  flags = spec.CurveFlags;
  PlotData data = plot->Data();
  // A graph without data gets neither the flags pointer nor the models.
  if (data.HasData()) {
    data.CurveFlags = flags.data();
    plot->SetDataPtrs(data, &models_);
  }
  InstallEvents(plot, g);
}

void ResultPageView::UnbindGraphs() {
  for (TPlot* plot : plots_) plot->Unbind();
}

void ResultPageView::LayoutResultGraphs() {
  const std::vector<GraphCellRect> cells =
      LayoutResultGrid(static_cast<int>(plots_.size()), panel_->width(), panel_->height());
  // If the layout returns a different count, every graph keeps its old place.
  if (cells.size() != plots_.size()) return;
  // Every graph is blanked before any of them moves and unblanked only after all have moved.
  for (TPlot* plot : plots_) plot->SetBlanked(true);
  for (size_t g = 0; g < plots_.size(); ++g)
    plots_[g]->setGeometry(cells[g].Left, cells[g].Top, cells[g].Width, cells[g].Height);
  for (TPlot* plot : plots_) plot->SetBlanked(false);
}

void ResultPageView::ResultPanelResize() {
  // Resizes are skipped while the Result page is not shown.
  if (analysis_.Switch.ResultShown) LayoutResultGraphs();
}

bool ResultPageView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == panel_ && event->type() == QEvent::Resize) ResultPanelResize();
  // The event still passes on to the panel.
  return QWidget::eventFilter(watched, event);
}

void ResultPageView::FillResultInsets() {
  for (size_t g = 0; g < plots_.size(); ++g) {
    FillResultInset(*plots_[g], analysis_, static_cast<int>(g));
    // Each graph is invalidated after its inset is filled so it repaints with the new inset.
    plots_[g]->Invalidate();
  }
  StoreDrawnProps();
}

void ResultPageView::UpdateResultButtons(bool on) {
  // Qualified with delvorin:: because this member function has the same name as the core call.
  const ResultButtons state = delvorin::UpdateResultButtons(analysis_, on);
  const std::array<std::pair<ResultSwitch, ResultButtonState>, 7> states = {{
      {&ResultPage::ShowLigand, state.ShowLigand},
      {&ResultPage::ShowAnalyte, state.ShowAnalyte},
      {&ResultPage::ShowTime, state.ShowTime},
      {&ResultPage::ShowConc, state.ShowConc},
      {&ResultPage::ShowTrend, state.ShowTrend},
      {&ResultPage::ShowModel, state.ShowModel},
      {&ResultPage::ShowResidual, state.ShowResidual},
  }};
  for (const auto& [which, s] : states) {
    QToolButton* button = SwitchButton(which);
    if (!button) continue;
    button->setChecked(s.Down);
    button->setEnabled(s.Enabled);
  }
  saveDataButton_->setEnabled(state.SaveDataEnabled);
  // Save results is enabled by the same SaveDataEnabled flag as Save data.
  saveResultsButton_->setEnabled(state.SaveDataEnabled);
  analysis_.Tools.PrintEnabled = state.PrintEnabled;
  if (on) return;
  // Leaving the page: no graph stays selected.
  analysis_.Page.Result.SelectedResultGraph = -1;
  for (TPlot* plot : plots_) plot->SetSelected(false);
}

void ResultPageView::StoreDrawnProps() {
  std::vector<TGraphPropData>& drawn = analysis_.Page.Result.DrawnGraphProps;
  // The vector is reset to one default entry per graph, so entries for removed graphs do not
  // remain.
  drawn.assign(plots_.size(), TGraphPropData{});
  for (size_t g = 0; g < plots_.size(); ++g) plots_[g]->GetProperties(drawn[g]);
}

void ResultPageView::SyncPopup() {
  if (!popup_) return;
  popup_->resultGraphs = GraphList();
  // The popup gets the current graph list and the model's FirstBoundCurve; SetPopup and BindGraphs
  // call this after the list may have changed.
  popup_->resultFirstGraphCurve = analysis_.Page.Result.FirstBoundCurve;
}

}  // namespace delvorin
