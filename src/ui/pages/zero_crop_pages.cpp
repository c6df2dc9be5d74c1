/*
 * Builds the Zero and Crop stage pages. Each constructor puts its controls, bound by box name,
 * into groups on the base page's row, then calls Refresh to load the model's values. ShowGraphs
 * places the input graph's start and stop lines at those boxes. LineDragged hands a dragged line
 * to the stage's core handler and refreshes, so the boxes show the time the core stored.
 */
#include "ui/pages/zero_crop_pages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "core/analysis.h"
#include "core/stages/zero_crop.h"

namespace delvorin {

ZeroPageView::ZeroPageView(Analysis& analysis, TPlot& from, TPlot& to)
    : StagePageView(analysis, from, to) {
  QGroupBox* group = Group("Baseline");
  auto* row = new QHBoxLayout(group);
  row->addWidget(new QLabel("Average from"));
  row->addWidget(controls_.Edit("StartZeroBox"));
  row->addWidget(new QLabel("to"));
  row->addWidget(controls_.Edit("StopZeroBox"));
  row->addSpacing(12);
  row->addWidget(controls_.Check("ZeroCheck", "Zero"));
  // Refresh comes after every control exists, so all of them show the model's values from the
  // start.
  Refresh();
}

void ZeroPageView::ShowGraphs() {
  // No end box is passed, so the end line stays hidden on this page.
  ShowLines("StartZeroBox", "StopZeroBox");
}

void ZeroPageView::LineDragged(int line, double t) {
  ZeroLineDragged(analysis_, line == 0, t);
  Refresh();
}

CropPageView::CropPageView(Analysis& analysis, TPlot& from, TPlot& to)
    : StagePageView(analysis, from, to) {
  QGroupBox* window = Group("Time window");
  auto* row = new QHBoxLayout(window);
  row->addWidget(new QLabel("Start time"));
  row->addWidget(controls_.Edit("StartCropBox"));
  row->addWidget(new QLabel("Stop time"));
  row->addWidget(controls_.Edit("StopCropBox"));
  row->addSpacing(12);
  row->addWidget(controls_.Check("CropCheck", "Crop"));
  QGroupBox* reduce = Group("Reduce point count");
  auto* reduceRow = new QHBoxLayout(reduce);
  reduceRow->addWidget(controls_.Edit("CropSecondsBox", 50));
  reduceRow->addWidget(new QLabel("seconds"));
  reduceRow->addWidget(controls_.Check("CropAverageCheck", "Average"));
  Refresh();
}

void CropPageView::ShowGraphs() {
  ShowLines("StartCropBox", "StopCropBox");
}

void CropPageView::LineDragged(int line, double t) {
  CropLineDragged(analysis_, line == 0, t);
  // Refresh after the core handler so the boxes show the stored time, which may differ from the
  // dragged one.
  Refresh();
}

}  // namespace delvorin
