/*
 * Builds the Align page on top of StagePageView: the search-window boxes, the injection-time
 * controls, and arrow buttons that browse curves and nudge the injection time. All state lives in
 * analysis_.Page.Align. Each action changes it through SetControl or an align function, then calls
 * Refresh to copy the page model back into the widgets. ShowGraphs draws the window lines and
 * picks which curve the "to" graph shows.
 */
#include "ui/pages/align_page.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/stages/align.h"
#include "ui/plot/t_plot.h"

namespace delvorin {

namespace {

// Every arrow auto-repeats, so holding one down browses or nudges again and again.
QToolButton* Arrow(Qt::ArrowType type, const char* name, const char* hint) {
  auto* button = new QToolButton;
  button->setArrowType(type);
  button->setObjectName(name);
  button->setToolTip(hint);
  button->setAutoRepeat(true);
  return button;
}

}  // namespace

AlignPageView::AlignPageView(Analysis& analysis, TPlot& from, TPlot& to)
    : StagePageView(analysis, from, to) {
  QGroupBox* window = Group("Search window");
  auto* row = new QHBoxLayout(window);
  row->addWidget(new QLabel("Min inj time"));
  row->addWidget(controls_.Edit("StartAlignBox"));
  row->addWidget(new QLabel("Max inj time"));
  row->addWidget(controls_.Edit("StopAlignBox"));

  QGroupBox* hand = Group("Set injection time");
  auto* handRow = new QHBoxLayout(hand);
  auto* back = Arrow(Qt::LeftArrow, "AlignDownButton", "Previous curve");
  auto* next = Arrow(Qt::RightArrow, "AlignUpButton", "Next curve");
  label_ = new QLabel;
  label_->setObjectName("AlignLabel");
  label_->setMinimumWidth(28);
  label_->setAlignment(Qt::AlignCenter);
  handRow->addWidget(new QLabel("Curve"));
  handRow->addWidget(back);
  handRow->addWidget(label_);
  handRow->addWidget(next);
  handRow->addSpacing(8);
  handRow->addWidget(controls_.Edit("InjTimeBox"));
  arrows_ = new QWidget;
  auto* arrowColumn = new QVBoxLayout(arrows_);
  arrowColumn->setContentsMargins(0, 0, 0, 0);
  arrowColumn->setSpacing(0);
  auto* up = Arrow(Qt::UpArrow, "InjTimeUpButton", "0.1 s earlier");
  auto* down = Arrow(Qt::DownArrow, "InjTimeDownButton", "0.1 s later");
  // The up and down arrows are stacked at 12 px each so the pair fits beside the injection-time
  // box.
  up->setFixedHeight(12);
  down->setFixedHeight(12);
  arrowColumn->addWidget(up);
  arrowColumn->addWidget(down);
  handRow->addWidget(arrows_);
  handRow->addWidget(controls_.Check("AutoCheck", "Auto"));
  handRow->addWidget(controls_.Check("SingleCheck", "Single"));
  Row()->addWidget(controls_.Check("AlignCheck", "Align"));
  AddWindowNote(StageAlign);
  connect(back, &QToolButton::clicked, this, [this] { Browse(-1); });
  connect(next, &QToolButton::clicked, this, [this] { Browse(1); });
  connect(up, &QToolButton::clicked, this, [this] { Nudge(true); });
  connect(down, &QToolButton::clicked, this, [this] { Nudge(false); });
  Refresh();
}

void AlignPageView::Refresh() {
  StagePageView::Refresh();
  const AlignPage& page = analysis_.Page.Align;
  label_->setText(QString::fromStdString(page.AlignLabel.Text));
  // Both nudge arrows sit in one widget, enabled together from InjTimeUpDown.Enabled.
  arrows_->setEnabled(page.InjTimeUpDown.Enabled);
}

void AlignPageView::Browse(int step) {
  const UpDown& browser = analysis_.Page.Align.AlignUpDown;
  // A step outside Min..Max is ignored: at Position 0 with Min 0 the back arrow does nothing. The
  // new position is set as text through SetControl.
  const int position = browser.Position + step;
  if (position < browser.Min || position > browser.Max) return;
  SetControl(analysis_, "AlignUpDown", std::to_string(position));
  Refresh();
}

void AlignPageView::Nudge(bool up) {
  InjTimeUpDownClick(analysis_, up);
  Refresh();
}

void AlignPageView::ShowGraphs() {
  ShowLines("StartAlignBox", "StopAlignBox");
  const AlignPage& page = analysis_.Page.Align;
  // With Single checked the "to" graph is given the browsed curve's position; otherwise it is
  // given -1.
  to_.SetCurve(page.SingleCheck.Checked ? page.AlignUpDown.Position : -1);
  to_.Invalidate();
}

void AlignPageView::LineDragged(int line, double t) {
  AlignLineDragged(analysis_, line == 0, t);
  Refresh();
}

bool AlignPageView::ToDoubleClick(int curve) {
  AlignPlotDoubleClick(analysis_, curve);
  Refresh();
  // The graphs are redrawn as well as the controls, since the double click can change the curve
  // that Single shows.
  ShowGraphs();
  return false;
}

}  // namespace delvorin
