// The Ref and Blank pages.
#pragma once

#include "ui/pages/stage_page_view.h"

class QLabel;
class QRadioButton;

namespace delvorin {

// The Reference stage page, holding the widgets whose text or enabled state Refresh rewrites from
// the page model.
class RefPageView final : public StagePageView {
  Q_OBJECT

 public:
  RefPageView(Analysis& analysis, TPlot& from, TPlot& to);
  void Refresh() override;
  void BeforeBind() override;
  void ShowGraphs() override;
  void LineDragged(int line, double t) override;

 private:
  QGroupBox* group_ = nullptr;
  QRadioButton* ref3_ = nullptr;
  QRadioButton* ref4_ = nullptr;
  QLabel* injEnd_ = nullptr;
};

// The Blank stage page, with Remove and Add buttons for the blank chosen in the input graph and a
// warning label driven by the page model.
class BlankPageView final : public StagePageView {
  Q_OBJECT

 public:
  BlankPageView(Analysis& analysis, TPlot& from, TPlot& to);
  void Refresh() override;
  void BeforeBind() override;
  void ShowGraphs() override;

 private:
  QLabel* warning_ = nullptr;
};

}  // namespace delvorin
