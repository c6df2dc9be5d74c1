// The pop-up menu that every graph of the window shares. It opens on a right click on a
// graph; its commands act on that graph, mostly on its selection rectangle, and on the
// data through the analysis' graph commands (core/graph_edits.h).
#pragma once

#include <QMenu>
#include <QPointer>
#include <functional>
#include <map>
#include <vector>

#include "core/graph_edits.h"
#include "core/plot/graph_record_choice.h"

class QAction;
class QImage;

namespace delvorin {

class Analysis;
class PlotGraph;
class TGraphPropDlg;
class TPlot;

class PlotPopup final : public QMenu {
  Q_OBJECT

 public:
  PlotPopup(Analysis& analysis, TGraphPropDlg* properties, QWidget* parent = nullptr);

  // The graph opens this menu on a right click; role says where it sits in the window.
  void Attach(TPlot* graph, GraphRole role);
  // The Result page's graphs (none until that page exists) and where their own curves begin.
  std::vector<PlotGraph*> resultGraphs;
  int resultFirstGraphCurve = 0;
  // Rebinds the active page after a command changed the data.
  std::function<void()> onRefresh;
  // A graph's settings were stored back into its records (zoom, legend, labels, log scale).
  std::function<void()> onStored;

  // Sets every item's state for graph and opens the menu at the global position.
  void Open(TPlot* graph, QPoint globalPos);
  // The states of the items when the menu opens on graph.
  void PlotPopupPopup(TPlot* graph);
  TPlot* Graph() const { return graph_; }

  // The items' handlers; each acts on the graph the menu was opened on.
  void ZoomInItemClick();
  void ZoomOutItemClick();
  void LegendItemClick();
  void LabelsItemClick();
  void LogItemClick();
  // "Colour by": what the graph's curve colours follow (a CurveColourBy number); a choice
  // other than None shows the legend of the colours.
  void ColourByItemClick(int by);
  void LabelPointsItemClick();
  void UnlabelPointsItemClick();
  void CopyGraphItemClick();
  void CopyDataItemClick();
  void ExcludeItemClick();
  void IncludeItemClick();
  void ExcludeLineItemClick();
  void PropertiesItemClick();

  // The picture "Copy graph" puts on the clipboard.
  static QImage GraphPicture(PlotGraph& graph, int width, int height);

 private:
  QAction* Item(const char* name, const char* caption, void (PlotPopup::*handler)());
  void BuildColourByMenu();
  GraphRole RoleOf(const TPlot* graph) const;
  // The graph's place among resultGraphs (its Result graph number), -1 when not there.
  int ResultGraphIndex(const TPlot* graph) const;
  // What the commands act on: the graph's arrays as its page shows them, and the selection
  // rectangle in data units.
  EditedGraph Target(const TPlot& graph) const;
  static DataRect Selection(const TPlot& graph);
  PageId ActivePage() const;
  GraphKindFlags KindOf(const TPlot& graph) const;
  // Reads the graph's settings back into the record it is bound with.
  void StoreProperties();
  void HideOrUnhide(bool hide);
  void LabelOrUnlabel(bool label);
  void Refresh();

  Analysis& analysis_;
  TGraphPropDlg* properties_;
  QPointer<TPlot> graph_;
  std::map<const TPlot*, GraphRole> roles_;
};

}  // namespace delvorin
