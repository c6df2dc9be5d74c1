// The Affinity page: the flow-cell tabs and the fit's switches above the results table
// (KmGrid), the percent-bound boxes below it, and the affinity graph beside them. The
// page has no stage graphs of the bottom panel; it holds its own graph and table.
#pragma once

#include <QWidget>
#include <functional>

#include "ui/control_binding.h"

class QLabel;
class QMenu;
class QPainter;
class QTabBar;

namespace delvorin {

class Analysis;
class TDelvorinGrid;
class TPlot;

class AffinityPageView final : public QWidget {
  Q_OBJECT

 public:
  AffinityPageView(Analysis& analysis, double layoutScale, QWidget* parent = nullptr);

  // The page's show handler: the table and controls of the chosen flow cell, and the
  // graph bound to the affinity records.
  void Show();
  // The controls and the table from the page model, without recomputing anything.
  void Refresh();

  TPlot* AffinityPlot() const { return plot_; }
  TDelvorinGrid* KmGrid() const { return grid_; }

  // The analysis changed in a way that other pages show too.
  std::function<void()> onRefreshAll;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ControlChanged(const char* name);
  void SetColumnWidths();
  bool DrawCell(QPainter& painter, int col, int row, const QRect& rect) const;
  void BindGraph();
  void MouseOver(int record);
  bool DoubleClick(int record);

  Analysis& analysis_;
  double layoutScale_ = 1.0;
  ControlBinding controls_;
  QTabBar* tabs_ = nullptr;
  TDelvorinGrid* grid_ = nullptr;
  QMenu* gridMenu_ = nullptr;
  QLabel* warning_ = nullptr;
  QLabel* drugLabel_ = nullptr;
  QLabel* proteinLabel_ = nullptr;
  TPlot* plot_ = nullptr;
  int hovered_ = -1;
  bool showing_ = false;
};

}  // namespace delvorin
