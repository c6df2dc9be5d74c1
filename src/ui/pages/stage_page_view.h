// A stage page of the window: its controls above, and what it asks of the two stage
// graphs of the bottom panel (time lines, one curve, the curves it draws). The controls
// act on the analysis by name; the page tells the window when it must show the analysis
// again.
#pragma once

#include <QWidget>
#include <functional>

#include "ui/control_binding.h"

class QGroupBox;
class QBoxLayout;
class QHBoxLayout;
class QLabel;

namespace delvorin {

class Analysis;
class TPlot;

class StagePageView : public QWidget {
  Q_OBJECT

 public:
  StagePageView(Analysis& analysis, TPlot& from, TPlot& to, QWidget* parent = nullptr);

  // The controls from the page model (and the note on a forced window).
  virtual void Refresh();
  // Runs before the window binds the graphs to the slots (the page's show handler).
  virtual void BeforeBind() {}
  // After the graphs were bound: time lines, a single curve, the page's own drawing.
  virtual void ShowGraphs() {}
  // A time line of the input graph was dragged (0 start, 1 stop, 2 end).
  virtual void LineDragged(int /*line*/, double /*t*/) {}
  // A double click on a curve of a graph; false stops the graph's own reaction.
  virtual bool FromDoubleClick(int /*curve*/) { return true; }
  virtual bool ToDoubleClick(int /*curve*/) { return true; }
  // The pointer moved over the output graph; curve is the one nearest (-1 for none).
  virtual void ToMouseOver(int /*curve*/) {}

  // The window shows the analysis again (graphs rebound, controls refreshed).
  std::function<void()> onRefreshAll;

 protected:
  // A control changed by the user: the time lines follow the boxes; the rest is up to the
  // handler, which runs the pipeline and refreshes the page itself when it must.
  virtual void ControlChanged(const char* name);
  // Input graph lines at the values of the boxes (0 for an unreadable box), or none.
  void ShowLines(const char* startBox, const char* stopBox, const char* endBox = nullptr);
  QGroupBox* Group(const QString& title);
  QHBoxLayout* Row();
  // A line beside the controls that says when the data's time range holds the window of
  // stage k away from the values the user set (and which values those are); in the page's
  // row unless another layout is given.
  void AddWindowNote(int stage, QBoxLayout* into = nullptr);

  Analysis& analysis_;
  TPlot& from_;
  TPlot& to_;
  ControlBinding controls_;

 private:
  QLabel* windowNote_ = nullptr;
  int windowNoteStage_ = -1;
};

}  // namespace delvorin
