// The Align page: the search window of the automatic injection times, the curve browser
// with its hand-set injection time, and the stage switch.
#pragma once

#include "ui/pages/stage_page_view.h"

class QLabel;

namespace delvorin {

class AlignPageView final : public StagePageView {
  Q_OBJECT

 public:
  AlignPageView(Analysis& analysis, TPlot& from, TPlot& to);
  void Refresh() override;
  void ShowGraphs() override;
  void LineDragged(int line, double t) override;
  bool ToDoubleClick(int curve) override;

 private:
  void Browse(int step);
  void Nudge(bool up);
  QLabel* label_ = nullptr;
  QWidget* arrows_ = nullptr;
};

}  // namespace delvorin
