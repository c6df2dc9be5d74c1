// The Dmso page (solvent correction, with its standard chart) and the Bound page.
#pragma once

#include <QWidget>
#include <functional>

#include "ui/pages/stage_page_view.h"

class QLabel;

namespace delvorin {

// The chart of the solvent standards. It highlights the standard under the pointer (with
// its injection as the hint) and excludes or restores it on a double click.
class StandardGraph final : public QWidget {
  Q_OBJECT

 public:
  explicit StandardGraph(Analysis& analysis, QWidget* parent = nullptr);
  // A highlight changed (the stage graphs draw the curve emphasised).
  std::function<void()> onHighlight;
  // A double click changed the standards (the correction has run again).
  std::function<void()> onExcluded;

  // The mouse, as the toolkit reports it (chart coordinates).
  void MouseMove(QPoint at);
  void DoubleClick();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  Analysis& analysis_;
};

class DmsoPageView final : public StagePageView {
  Q_OBJECT

 public:
  DmsoPageView(Analysis& analysis, TPlot& from, TPlot& to);
  void Refresh() override;
  void ShowGraphs() override;
  void LineDragged(int line, double t) override;
  StandardGraph* Chart() const { return chart_; }

 private:
  StandardGraph* chart_ = nullptr;
  QLabel* warning_ = nullptr;  // samples corrected by extrapolation
};

class BoundPageView final : public StagePageView {
  Q_OBJECT

 public:
  BoundPageView(Analysis& analysis, TPlot& from, TPlot& to);
  void Refresh() override;
  void ShowGraphs() override;
  void LineDragged(int line, double t) override;
  bool ToDoubleClick(int curve) override;
  void ToMouseOver(int curve) override;

 private:
  QLabel* warning_ = nullptr;
  int hovered_ = -1;  // the record under the pointer
};

}  // namespace delvorin
