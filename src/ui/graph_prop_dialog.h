// The Graph Properties dialog: every setting of a graph property record, edited for the
// graph the pop-up menu was opened on and applied to that graph (or to every Result graph
// of its kind). Created once with the window; every opening refills every control.
#pragma once

#include <QDialog>
#include <vector>

#include "core/plot/graph_record_choice.h"

namespace delvorin {

class Analysis;
class PlotGraph;

class TGraphPropDlg final : public QDialog {
  Q_OBJECT

 public:
  TGraphPropDlg(Analysis& analysis, QWidget* parent = nullptr);

  // Opens the dialog for graph, a graph of that role on the active page, modally. The
  // Result page's graphs are resultGraphs ("Apply to all" acts on them). True when the
  // record and the graph were changed (OK or "Apply to all"), false on Cancel.
  bool Execute(PlotGraph& graph, PageId page, GraphRole role,
               const std::vector<PlotGraph*>& resultGraphs = {});

 private:
  Analysis& analysis_;
};

}  // namespace delvorin
