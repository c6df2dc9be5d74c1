/*
 * Shows a label in the top-right corner of each visible graph once a run has lasted momentMs, or
 * once a delay has waited that long. All labels are hidden when the run ends, or when a delay is
 * stopped outside a run. The run clock starts at a run's first stage and restarts only after
 * RunEnded. The single-shot timer covers waits, when no stage calls in.
 */
#include "ui/updating_mark.h"

#include <QLabel>
#include <QWidget>

#include "ui/plot/t_plot.h"

namespace delvorin {

namespace {

constexpr const char* kMarkName = "UpdatingMark";
constexpr int kMargin = 6;

}  // namespace

UpdatingMark::UpdatingMark(QWidget& window, int momentMs)
    : QObject(&window), window_(window), momentMs_(momentMs) {
  delay_.setSingleShot(true);
  connect(&delay_, &QTimer::timeout, this, &UpdatingMark::Show);
}

void UpdatingMark::StageStarted() {
  if (!running_) {
    running_ = true;
    runClock_.start();
  }
  // Checked at every stage start. With momentMs 300, a stage starting 350 ms into the run shows
  // the mark, while one at 200 ms does not.
  if (!shown_ && runClock_.elapsed() >= momentMs_) Show();
}

void UpdatingMark::RunEnded() {
  running_ = false;
  delay_.stop();
  Hide();
}

void UpdatingMark::DelayStarted() {
  // The timer is not started while the mark already shows; its timeout calls Show.
  if (!shown_) delay_.start(momentMs_);
}

void UpdatingMark::DelayStopped() {
  delay_.stop();
  // During a run the mark stays until RunEnded.
  if (!running_) Hide();
}

QLabel* UpdatingMark::MarkOf(QWidget& graph) {
  // The label is found again by its object name, so repeated Shows keep one label per graph.
  auto* mark = graph.findChild<QLabel*>(kMarkName, Qt::FindDirectChildrenOnly);
  if (mark) return mark;
  mark = new QLabel(QString::fromUtf8(kText), &graph);
  mark->setObjectName(kMarkName);
  mark->setAttribute(Qt::WA_TransparentForMouseEvents);
  mark->setStyleSheet(
      "QLabel { background: rgba(255, 248, 200, 230); color: #404040;"
      " border: 1px solid #b0a060; border-radius: 3px; padding: 1px 6px; }");
  mark->adjustSize();
  return mark;
}

void UpdatingMark::Show() {
  shown_ = true;
  for (TPlot* graph : window_.findChildren<TPlot*>()) {
    if (!graph->isVisible()) continue;
    QLabel* mark = MarkOf(*graph);
    // The label sits kMargin pixels from the top and right edges. A 400-wide graph with an 80-wide
    // label gives x = 314.
    mark->move(graph->width() - mark->width() - kMargin, kMargin);
    mark->show();
    mark->raise();
    // The window's thread is busy with the run: the mark is painted now or not at all.
    mark->repaint();
  }
}

void UpdatingMark::Hide() {
  if (!shown_) return;
  shown_ = false;
  // Hides by name across the whole window, which includes the labels of graphs that were hidden
  // since.
  for (QLabel* mark : window_.findChildren<QLabel*>(kMarkName)) mark->hide();
}

}  // namespace delvorin
