// What the mouse does on the Result page's graphs: a click selects a graph (for the
// save-data button), the trend graphs name the point under the pointer and a double click
// on a trend point picks the matching sensorgram in the graphs of the same cell.
#include <QCursor>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>

#include "core/analysis.h"
#include "core/result/result_events.h"
#include "ui/pages/result_page_view.h"
#include "ui/plot/t_plot.h"

namespace delvorin {

void ResultPageView::InstallEvents(TPlot* plot, int g) {
  plot->OnSelect = [this](PlotGraph* graph) { GraphSelect(IndexOf(graph)); };
  const bool trend = analysis_.Page.Result.Graphs[static_cast<size_t>(g)].IsTrendPlot;
  if (!trend) {
    plot->OnMouseOver = nullptr;
    plot->OnDoubleClick = nullptr;
    return;
  }
  plot->OnMouseOver = [this](PlotGraph* graph, int curve) {
    TrendMouseOver(IndexOf(graph), curve);
  };
  plot->OnDoubleClick = [this](PlotGraph* graph, int curve) {
    return TrendDoubleClick(IndexOf(graph), curve);
  };
}

void ResultPageView::GraphSelect(int g) {
  if (g < 0) return;
  ResultGraphSelect(analysis_, g);
  saveDataButton_->setEnabled(true);
  for (size_t i = 0; i < plots_.size(); ++i) plots_[i]->SetSelected(static_cast<int>(i) == g);
}

void ResultPageView::TrendMouseOver(int g, int curve) {
  const auto n = static_cast<size_t>(g);
  if (g < 0 || n >= analysis_.Page.Result.Graphs.size() || n >= plots_.size()) return;
  TPlot* plot = plots_[n];
  std::vector<std::string> names;
  names.reserve(plot->CurveNames.size());
  for (const CurveName& name : plot->CurveNames) names.push_back(name.Text.toStdString());
  std::vector<int> changed;
  const std::string hint = ResultTrendMouseOver(analysis_, g, curve, names, changed);
  // The highlight lives in the page's flags; the widget reads its own copy of them.
  const std::vector<int32_t>& model = analysis_.Page.Result.Graphs[n].CurveFlags;
  std::vector<int32_t>& shown = flags_[n];
  if (model.size() == shown.size()) std::copy(model.begin(), model.end(), shown.begin());
  for (int c : changed) plot->PaintPoint(c);
  const QString text = QString::fromStdString(hint);
  plot->setToolTip(text);
  if (text.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(QCursor::pos(), text, plot);
}

bool ResultPageView::TrendDoubleClick(int g, int curve) {
  if (g < 0 || static_cast<size_t>(g) >= plots_.size()) return true;
  const int current = plots_[static_cast<size_t>(g)]->CurrCurve;
  for (const GraphCurveChoice& choice : ResultTrendDoubleClick(analysis_, g, curve, current)) {
    if (choice.Graph < 0 || static_cast<size_t>(choice.Graph) >= plots_.size()) continue;
    TPlot* other = plots_[static_cast<size_t>(choice.Graph)];
    other->SetCurve(choice.Curve);
    other->Invalidate();
  }
  return true;
}

}  // namespace delvorin
