#include "ui/pages/stage_page_view.h"

#include <QGroupBox>
#include <QHBoxLayout>

#include "core/analysis.h"
#include "core/control_registry.h"
#include "fit/number_text.h"
#include "ui/plot/t_plot.h"

namespace delvorin {

StagePageView::StagePageView(Analysis& analysis, TPlot& from, TPlot& to, QWidget* parent)
    : QWidget(parent), analysis_(analysis), from_(from), to_(to), controls_(analysis, this) {
  controls_.onChanged = [this](const char* name) { ControlChanged(name); };
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 6, 8, 6);
  layout->setSpacing(12);
  layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QHBoxLayout* StagePageView::Row() {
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
  from_.SetStartLine(startBox != nullptr);
  from_.SetStopLine(stopBox != nullptr);
  from_.SetEndLine(endBox != nullptr);
  if (startBox) from_.SetStartTime(at(startBox));
  if (stopBox) from_.SetStopTime(at(stopBox));
  if (endBox) from_.SetEndTime(at(endBox));
  to_.SetTimeLines(false);
  to_.SetEndLine(false);
}

}  // namespace delvorin
