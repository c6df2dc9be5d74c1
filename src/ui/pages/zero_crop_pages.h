// The Zero and Crop pages.
#pragma once

#include "ui/pages/stage_page_view.h"

namespace delvorin {

// The Zero page has a Baseline group with the averaging range boxes and the Zero check, and start
// and stop lines on the input graph.
class ZeroPageView final : public StagePageView {
  Q_OBJECT

 public:
  ZeroPageView(Analysis& analysis, TPlot& from, TPlot& to);
  void ShowGraphs() override;
  void LineDragged(int line, double t) override;
};

// The Crop page has the time-window boxes with the Crop check and a point-reduction group, and
// start and stop lines on the input graph.
class CropPageView final : public StagePageView {
  Q_OBJECT

 public:
  CropPageView(Analysis& analysis, TPlot& from, TPlot& to);
  void ShowGraphs() override;
  void LineDragged(int line, double t) override;
};

}  // namespace delvorin
