#include "ui/graph_prop_dialog.h"

#include "core/analysis.h"
#include "ui/plot/plot_graph.h"

namespace delvorin {

TGraphPropDlg::TGraphPropDlg(Analysis& analysis, QWidget* parent)
    : QDialog(parent), analysis_(analysis) {
  setWindowTitle("Graph Properties");
}

bool TGraphPropDlg::Execute(PlotGraph&, PageId, GraphRole, const std::vector<PlotGraph*>&) {
  return false;
}

}  // namespace delvorin
