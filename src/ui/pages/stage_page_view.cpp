/*
 * Builds the base stage page, on which subclasses place groups of controls along a single
 * left-aligned row. A user edit arrives through the control binding, refreshes the controls and
 * the optional forced-window note, and then calls the virtual ShowGraphs so the page can redraw
 * its graphs. ShowLines is the shared helper that subclasses call from ShowGraphs. It reads the
 * named boxes from the analysis and positions the input graph's time lines, and it turns the
 * output graph's time and end lines off.
 */
#include "ui/pages/stage_page_view.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/stages/time_window.h"
#include "fit/number_text.h"
#include "ui/plot/t_plot.h"

namespace delvorin {

StagePageView::StagePageView(Analysis& analysis, TPlot& from, TPlot& to, QWidget* parent)
    : QWidget(parent), analysis_(analysis), from_(from), to_(to), controls_(analysis, this) {
  // The lambda runs only after construction, so the ControlChanged override of the subclass is the
  // one reached.
  controls_.onChanged = [this](const char* name) { ControlChanged(name); };
  // This layout becomes the widget's own layout, and Row casts it back, so it must stay a
  // QHBoxLayout for Row and Group to work.
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 6, 8, 6);
  layout->setSpacing(12);
  layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void StagePageView::Refresh() {
  controls_.Refresh();
  // A page that never called AddWindowNote has no label, so only the controls are refreshed.
  if (!windowNote_) return;
  const std::string note = ForcedWindowNote(analysis_, windowNoteStage_);
  windowNote_->setText(QString::fromStdString(note));
  // An empty note hides the label, so the row takes no room for it.
  windowNote_->setVisible(!note.empty());
}

void StagePageView::AddWindowNote(int stage, QBoxLayout* into) {
  windowNoteStage_ = stage;
  windowNote_ = new QLabel;
  windowNote_->setObjectName("WindowNoteLabel");
  windowNote_->setStyleSheet("QLabel { color: #A05000; }");
  windowNote_->setWordWrap(true);
  windowNote_->setVisible(false);
  (into ? into : Row())->addWidget(windowNote_, 1);
}

QHBoxLayout* StagePageView::Row() {
  // The static_cast is only valid because the constructor installed a QHBoxLayout.
  return static_cast<QHBoxLayout*>(layout());
}

QGroupBox* StagePageView::Group(const QString& title) {
  auto* group = new QGroupBox(title);
  group->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
  Row()->addWidget(group);
  return group;
}

void StagePageView::ControlChanged(const char*) {
  Refresh();
  ShowGraphs();
}

void StagePageView::ShowLines(const char* startBox, const char* stopBox, const char* endBox) {
  auto at = [this](const char* box) { return ParseNumber(ControlValue(analysis_, box), 0.0); };
  from_.SetStepLines({});  // the Bound page's step windows are its own
  // Each line's visibility follows whether its box was named; a null box leaves that line hidden
  // and its time untouched.
  from_.SetStartLine(startBox != nullptr);
  from_.SetStopLine(stopBox != nullptr);
  from_.SetEndLine(endBox != nullptr);
  if (startBox) from_.SetStartTime(at(startBox));
  if (stopBox) from_.SetStopTime(at(stopBox));
  if (endBox) from_.SetEndTime(at(endBox));
  // The output graph of a stage page shows none of the time lines.
  to_.SetTimeLines(false);
  to_.SetEndLine(false);
}

}  // namespace delvorin
