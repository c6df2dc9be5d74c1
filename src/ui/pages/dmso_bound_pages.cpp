/*
 * Builds two stage pages: the solvent-correction page, which adds a chart of the solvent standards
 * beside its controls, and the bound-response page. Both inherit the control binding, the from/to
 * stage graphs and the draggable window lines from StagePageView, and they add a warning label
 * mirrored from the page model. The chart reports pointer moves and double clicks to the analysis
 * and then asks, through its callbacks, for the stage graphs to be redrawn or for the whole window
 * to refresh. Line drags are written to the analysis first and then the page is refreshed.
 */
#include "ui/pages/dmso_bound_pages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "core/analysis.h"
#include "core/stages/bound.h"
#include "core/stages/solvent.h"
#include "ui/pages/standard_chart.h"
#include "ui/plot/t_plot.h"

namespace delvorin {

namespace {

// A page's warning panel: bold dark red, wrapped.
QLabel* WarningLabel(const char* name) {
  auto* label = new QLabel;
  label->setObjectName(name);
  label->setStyleSheet("QLabel { color: #C00000; font-weight: bold; }");
  label->setWordWrap(true);
  return label;
}

// Text and visibility both come from the model, so an empty visible warning still takes up its
// row.
void ShowWarning(QLabel* label, const EditBox& warning) {
  label->setText(QString::fromStdString(warning.Text));
  label->setVisible(warning.Visible);
}

}  // namespace

StandardGraph::StandardGraph(Analysis& analysis, QWidget* parent)
    : QWidget(parent), analysis_(analysis) {
  setObjectName("StandardGraph");
  setMouseTracking(true);
  setMinimumSize(160, 120);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void StandardGraph::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  // Draws nothing but white while the solvent stage is switched off.
  if (analysis_.Switch.Solvent)
    DrawStandardChart(painter, analysis_, 0, 0, width(), height(), true, false);
}

void StandardGraph::MouseMove(QPoint at) {
  bool changed = false;
  // The analysis sets changed only when the highlighted standard moves, so the repaint and the
  // graph redraw are skipped for moves within the same standard.
  const std::string hint = StandardGraphMouseMove(analysis_, at.x(), at.y(), changed);
  setToolTip(QString::fromStdString(hint));
  // An empty hint hides any tooltip already shown. Otherwise the tip is shown at once at the
  // pointer instead of waiting for the toolkit's delay.
  if (hint.empty())
    QToolTip::hideText();
  else
    QToolTip::showText(mapToGlobal(at), toolTip(), this);
  if (!changed) return;
  update();
  if (onHighlight) onHighlight();
}

void StandardGraph::DoubleClick() {
  // Returns false when the click changed nothing, and then no repaint or refresh follows.
  if (!StandardGraphDblClick(analysis_)) return;
  update();
  if (onExcluded) onExcluded();
}

void StandardGraph::mouseMoveEvent(QMouseEvent* event) {
  MouseMove(event->position().toPoint());
}

void StandardGraph::mouseDoubleClickEvent(QMouseEvent*) {
  DoubleClick();
}

DmsoPageView::DmsoPageView(Analysis& analysis, TPlot& from, TPlot& to)
    : StagePageView(analysis, from, to) {
  // The chart takes the room the controls leave.
  Row()->setAlignment(Qt::Alignment());
  auto* column = new QWidget;
  auto* controls = new QVBoxLayout(column);
  controls->setContentsMargins(0, 0, 0, 0);
  auto addGroup = [controls](const QString& title) {
    auto* group = new QGroupBox(title);
    group->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    controls->addWidget(group);
    return group;
  };
  auto* window = new QHBoxLayout(addGroup("Window"));
  window->addWidget(new QLabel("Average from"));
  window->addWidget(controls_.Edit("StartDMSOBox", 60));
  window->addWidget(new QLabel("to"));
  window->addWidget(controls_.Edit("StopDMSOBox", 60));
  window->addSpacing(8);
  window->addWidget(new QLabel("Inj end"));
  window->addWidget(controls_.Edit("InjEndBox", 60));
  auto* type = new QGridLayout(addGroup("Correction"));
  const char* items[] = {"None", "Linear fit", "Second order polynomial", "File"};
  for (int i = 0; i < 4; ++i)
    type->addWidget(controls_.RadioItem("DMSOGroup", i, items[i]), i / 2, i % 2);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(controls_.PathEdit("DMSOFileBox", 220));
  auto* browse = new QPushButton("...");
  browse->setObjectName("DMSOFileButton");
  browse->setToolTip("Take the solvent standards of another method file");
  browse->setMaximumWidth(30);
  fileRow->addWidget(browse);
  type->addLayout(fileRow, 2, 0, 1, 2);
  warning_ = WarningLabel("DmsoWarningLabel");
  controls->addWidget(warning_);
  AddWindowNote(StageSolvent, controls);
  controls->addStretch(1);
  Row()->addWidget(column);
  chart_ = new StandardGraph(analysis_);
  Row()->addWidget(chart_, 1);
  chart_->onHighlight = [this] {
    // A highlight changes only how the curves are drawn, so the graphs are repainted without a
    // full refresh.
    from_.Invalidate();
    to_.Invalidate();
  };
  chart_->onExcluded = [this] {
    // Excluding or restoring a standard reruns the correction, so later stages and every page must
    // be shown again.
    if (onRefreshAll) onRefreshAll();
  };
  connect(browse, &QPushButton::clicked, this, [this] {
    DMSOFileButtonClick(analysis_);
    Refresh();
    if (onRefreshAll) onRefreshAll();
  });
  // The page area is made taller for this page; the other pages must not inherit the
  // height its controls and chart would ask for.
  setMinimumSize(1, 1);
  Refresh();
}

void DmsoPageView::Refresh() {
  StagePageView::Refresh();
  ShowWarning(warning_, analysis_.Page.Dmso.DmsoWarningLabel);
  chart_->update();
}

void DmsoPageView::ShowGraphs() {
  ShowLines("StartDMSOBox", "StopDMSOBox", "InjEndBox");
  // The output graph is titled only once the solvent slot holds curves.
  if (analysis_.Store.Slot(StageSolvent).Allocated()) to_.SetTitle("Corrected");
  chart_->update();
}

void DmsoPageView::LineDragged(int line, double t) {
  DmsoLineDragged(analysis_, line, t);
  Refresh();
}

BoundPageView::BoundPageView(Analysis& analysis, TPlot& from, TPlot& to)
    : StagePageView(analysis, from, to) {
  QGroupBox* window = Group("Bound window");
  auto* row = new QHBoxLayout(window);
  row->addWidget(new QLabel("Average from"));
  row->addWidget(controls_.Edit("StartBoundBox"));
  row->addWidget(new QLabel("to"));
  row->addWidget(controls_.Edit("StopBoundBox"));
  row->addSpacing(12);
  row->addWidget(controls_.Check("BoundCheck", "Calc"));
  QCheckBox* perStep = controls_.Check("BoundPerStepCheck", "Each step");
  perStep->setToolTip(
      "Single-cycle runs: take the window at the same place before each injection step's end, "
      "one bound response per step at the step's concentration");
  row->addWidget(perStep);
  warning_ = WarningLabel("BoundWarningLabel");
  Row()->addWidget(warning_, 1);
  AddWindowNote(StageBound);
  Refresh();
}

void BoundPageView::Refresh() {
  StagePageView::Refresh();
  ShowWarning(warning_, analysis_.Page.Bound.BoundWarningLabel);
}

void BoundPageView::ShowGraphs() {
  ShowLines("StartBoundBox", "StopBoundBox");
  from_.SetStepLines(BoundStepWindowLines(analysis_));
  // The input graph is titled after the slot it shows (scaled curves are "Scaled").
  const int input = analysis_.Store.FindInputStage(StageBound);
  from_.SetTitle(QString::fromUtf8(StageTitle[static_cast<size_t>(input)].data()));
  if (analysis_.Store.Slot(StageBound).Allocated()) to_.SetTitle("Bound");
}

void BoundPageView::LineDragged(int line, double t) {
  BoundLineDragged(analysis_, line == 0, t);
  Refresh();
}

void BoundPageView::ToMouseOver(int curve) {
  // Skipped while the bound slot is empty, and when the pointer stays on the same record, so the
  // hint is not rebuilt on every move.
  if (!analysis_.Store.Slot(StageBound).Allocated() || curve == hovered_) return;
  hovered_ = curve;
  to_.setToolTip(QString::fromStdString(BoundPlotMouseOver(analysis_, curve)));
  from_.InvalidateHighlight();
  to_.InvalidateHighlight();
}

bool BoundPageView::ToDoubleClick(int curve) {
  // Returns true without acting while there are no bound curves. After handling a click it returns
  // false.
  if (!analysis_.Store.Slot(StageBound).Allocated()) return true;
  const int alone = BoundPlotDoubleClick(analysis_, curve);
  // A click off any curve clears the hint and the remembered record, so the next hover builds the
  // hint afresh.
  if (curve < 0) {
    to_.setToolTip(QString());
    hovered_ = -1;
  }
  if (onRefreshAll) onRefreshAll();
  // Shows in the input graph the curve that the analysis returns for the click.
  from_.SetCurve(alone);
  from_.Invalidate();
  return false;
}

}  // namespace delvorin
