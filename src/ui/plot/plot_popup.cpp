/*
 * Builds the right-click menu that all graphs share and carries out its commands. Attach records
 * each graph's role and routes its context-menu request to Open, which sets every item's state for
 * that graph through PlotPopupPopup, remembers the graph in graph_ and pops the menu up. Display
 * toggles change the graph, write its settings back into its property record through
 * StoreProperties and repaint it. Data commands (labelling, hiding, excluding a line) pass the
 * graph's arrays and selection rectangle to the analysis' graph commands, then Refresh lets the
 * owner rebind the page. graph_ is a QPointer, so it becomes null once its graph is destroyed, and
 * every handler then returns at once.
 */
#include "ui/plot/plot_popup.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "core/analysis.h"
#include "core/flags.h"
#include "core/graph_edits.h"
#include "core/plot/colour_scale.h"
#include "ui/graph_prop_dialog.h"
#include "ui/plot/t_plot.h"
#include "ui/result_export.h"

namespace delvorin {

PlotPopup::PlotPopup(Analysis& analysis, TGraphPropDlg* properties, QWidget* parent)
    : QMenu(parent), analysis_(analysis), properties_(properties) {
  setObjectName("PlotPopup");
  // Each action gets an object name because PlotPopupPopup finds items by name with findChild; a
  // name changed in only one place leaves that lookup null.
  Item("ZoomInItem", "Zoom in", &PlotPopup::ZoomInItemClick);
  Item("ZoomOutItem", "Zoom out", &PlotPopup::ZoomOutItemClick);
  addSeparator();
  Item("LegendItem", "Legend", &PlotPopup::LegendItemClick)->setCheckable(true);
  Item("LabelsItem", "Labels", &PlotPopup::LabelsItemClick)->setCheckable(true);
  Item("LogItem", "Log scale", &PlotPopup::LogItemClick)->setCheckable(true);
  BuildColourByMenu();
  Item("LabelPointsItem", "Label points", &PlotPopup::LabelPointsItemClick);
  Item("UnlabelPointsItem", "Unlabel points", &PlotPopup::UnlabelPointsItemClick);
  addSeparator();
  Item("CopyGraphItem", "Copy graph", &PlotPopup::CopyGraphItemClick);
  Item("CopyDataItem", "Copy data", &PlotPopup::CopyDataItemClick);
  addSeparator();
  Item("ExcludeItem", "Hide points", &PlotPopup::ExcludeItemClick);
  Item("IncludeItem", "Unhide points", &PlotPopup::IncludeItemClick);
  Item("ExcludeLineItem", "Exclude Line", &PlotPopup::ExcludeLineItemClick);
  addSeparator();
  Item("PropertiesItem", "Properties...", &PlotPopup::PropertiesItemClick);
}

// Returns the new action so a caller can make it checkable.
QAction* PlotPopup::Item(const char* name, const char* caption, void (PlotPopup::*handler)()) {
  QAction* action = addAction(caption);
  action->setObjectName(name);
  connect(action, &QAction::triggered, this, handler);
  return action;
}

void PlotPopup::BuildColourByMenu() {
  QMenu* menu = addMenu("Colour by");
  menu->setObjectName("ColourByMenu");
  // The submenu owns the group, which makes the choices exclusive: checking one item in
  // PlotPopupPopup unchecks the others.
  auto* group = new QActionGroup(menu);
  // One item per CurveColourBy value, named ColourByItem0, ColourByItem1 and so on; by is captured
  // by value, so each item passes its own number.
  for (int by = 0; by < kColourByCount; ++by) {
    const std::string_view caption = ColourByCaption(static_cast<CurveColourBy>(by));
    QAction* action =
        menu->addAction(QString::fromUtf8(caption.data(), static_cast<int>(caption.size())));
    action->setObjectName(QString("ColourByItem%1").arg(by));
    action->setCheckable(true);
    action->setActionGroup(group);
    connect(action, &QAction::triggered, this, [this, by] { ColourByItemClick(by); });
  }
}

void PlotPopup::Attach(TPlot* graph, GraphRole role) {
  roles_[graph] = role;
  // The Result page replaces its graphs; a graph that goes leaves no role behind.
  connect(graph, &QObject::destroyed, this, [this, graph] { roles_.erase(graph); });
  graph->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(graph, &QWidget::customContextMenuRequested, this,
          [this, graph](const QPoint& at) { Open(graph, graph->mapToGlobal(at)); });
}

GraphRole PlotPopup::RoleOf(const TPlot* graph) const {
  const auto it = roles_.find(graph);
  // A graph that was never attached, or whose entry went with its destruction, counts as a Result
  // graph.
  return it != roles_.end() ? it->second : GraphRole::ResultGraph;
}

PageId PlotPopup::ActivePage() const {
  return analysis_.ActivePage;
}

GraphKindFlags PlotPopup::KindOf(const TPlot& graph) const {
  return {graph.IsKdPlot, graph.IsResidualPlot, graph.IsNormPlot, graph.IsTrendPlot};
}

void PlotPopup::Open(TPlot* graph, QPoint globalPos) {
  PlotPopupPopup(graph);
  popup(globalPos);
}

void PlotPopup::PlotPopupPopup(TPlot* graph) {
  graph_ = graph;
  auto item = [this](const char* name) { return findChild<QAction*>(name); };
  // Labelling and hiding use the selection rectangle, so they are enabled under the same CanZoom
  // test as zooming in.
  const bool zoom = graph->CanZoom();
  const PlotMode mode = graph->Mode();
  item("ZoomInItem")->setEnabled(zoom);
  item("ZoomOutItem")->setEnabled(graph->IsZoomed());
  item("LegendItem")->setChecked(graph->ShowLegend);
  item("LabelsItem")->setChecked(graph->ShowLabels);
  item("LogItem")->setEnabled(mode == PlotMode::Affinity);
  item("LogItem")->setChecked(graph->IsLogPlot);
  // The graph's ColourBy, passed through ColourByOf, picks the item to check; if no item has that
  // name, the group keeps its previous check.
  const int colourBy = static_cast<int>(ColourByOf(graph->ColourBy));
  if (auto* choice = findChild<QAction*>(QString("ColourByItem%1").arg(colourBy)))
    choice->setChecked(true);
  item("LabelPointsItem")->setEnabled(zoom);
  item("UnlabelPointsItem")->setEnabled(zoom);
  // The data of a graph are copied as text only from the Result page's graphs.
  item("CopyDataItem")->setEnabled(ResultGraphIndex(graph) >= 0);
  item("ExcludeItem")->setEnabled(zoom && mode != PlotMode::Trend);
  item("IncludeItem")->setEnabled(zoom && mode != PlotMode::Trend);
  // The raw index is checked against the loaded stage's curve count before its flags are read, so
  // -1 or an index past the end counts as not hidden.
  const int raw = graph->GetOriginal();
  const StageBuffer& loaded = analysis_.Store.Raw();
  const bool hidden =
      raw >= 0 && raw < loaded.CurveCount && IsHidden(loaded.CurveFlags[static_cast<size_t>(raw)]);
  QAction* line = item("ExcludeLineItem");
  line->setEnabled(graph->CurrCurve >= 0 && raw >= 0);
  // The caption reads "Include Line" only for an enabled item whose raw curve is hidden; the same
  // handler toggles either way.
  line->setText(line->isEnabled() && hidden ? "Include Line" : "Exclude Line");
}

void PlotPopup::StoreProperties() {
  TPlot* graph = graph_;
  if (!graph) return;
  const PageId page = ActivePage();
  // The record comes back by reference, so GetProperties writes straight into the stored record
  // chosen by page, role and graph kind.
  TGraphPropData& record = ChosenPropsRecord(analysis_, page, RoleOf(graph), KindOf(*graph));
  graph->GetProperties(record);
  // The Result page's type record serves graphs of every size and content: they scale
  // themselves. Each Result graph keeps what it shows in its stored record, which the page
  // applies again when it rebuilds the graph.
  if (page == PageId::Result) {
    record.AutoScaleX = record.AutoScaleY = true;
    // Every Result graph's settings, not only this one's, are written into the page's stored
    // records.
    StoreResultProps(resultGraphs, analysis_.Page.Result.StoredResultProps);
  }
  if (onStored) onStored();
}

void PlotPopup::ZoomInItemClick() {
  if (!graph_) return;
  // Stored after the change so the record holds the new zoom state, and invalidated last so the
  // repaint uses it.
  graph_->SetZoomed(true);
  StoreProperties();
  graph_->Invalidate();
}

void PlotPopup::ZoomOutItemClick() {
  if (!graph_) return;
  graph_->SetZoomed(false);
  StoreProperties();
  graph_->Invalidate();
}

void PlotPopup::LegendItemClick() {
  if (!graph_) return;
  graph_->SetShowLegend(!graph_->ShowLegend);
  StoreProperties();
  graph_->Invalidate();
}

void PlotPopup::LabelsItemClick() {
  if (!graph_) return;
  graph_->SetShowLabels(!graph_->ShowLabels);
  StoreProperties();
  graph_->Invalidate();
}

void PlotPopup::LogItemClick() {
  if (!graph_) return;
  graph_->SetLogPlot(!graph_->IsLogPlot);
  StoreProperties();
  graph_->Invalidate();
}

void PlotPopup::ColourByItemClick(int by) {
  if (!graph_) return;
  // A scratch record filled from the graph, so ChooseColourBy can set ColourBy and LabelMode
  // together; only those two go back to the graph.
  TGraphPropData choice;
  graph_->GetProperties(choice);
  ChooseColourBy(choice, by);
  graph_->ColourBy = choice.ColourBy;
  // A LabelMode of 2 turns the legend on; any other value turns it off.
  graph_->SetShowLegend(choice.LabelMode == 2);
  StoreProperties();
  // The colours and their legend come from the data: the page binds its graphs again.
  Refresh();
}

EditedGraph PlotPopup::Target(const TPlot& graph) const {
  EditedGraph target;
  target.Slot = GraphSlot(analysis_.Store, ActivePage(), RoleOf(&graph));
  target.Data = graph.Data();
  target.Mode = graph.Mode();
  target.CurrCurve = graph.CurrCurve;
  // The log axis counts only for an affinity graph; a log flag left on in another mode is ignored.
  target.LogX = graph.IsLogPlot && target.Mode == PlotMode::Affinity;
  return target;
}

DataRect PlotPopup::Selection(const TPlot& graph) {
  return {graph.SelX1(), graph.SelY1(), graph.SelX2(), graph.SelY2()};
}

void PlotPopup::LabelOrUnlabel(bool label) {
  TPlot* graph = graph_;
  if (!graph || !graph->HasData()) return;
  LabelFilters filters = PageLabelFilters(analysis_, ActivePage());
  // The popup's first curve number for the Result graphs replaces the page's value.
  filters.FirstGraphCurve = resultFirstGraphCurve;
  const EditedGraph target = Target(*graph);
  LabelPoints(analysis_, target, SlotMarksOfView(analysis_.Store, target.Data, target.Slot),
              Selection(*graph), label, filters);
  Refresh();
}

void PlotPopup::LabelPointsItemClick() {
  LabelOrUnlabel(true);
}

void PlotPopup::UnlabelPointsItemClick() {
  LabelOrUnlabel(false);
}

QImage PlotPopup::GraphPicture(PlotGraph& graph, int width, int height) {
  // std::max keeps the image at least 1 by 1 when the copy size is zero or negative; the white
  // fill shows wherever the plot paints nothing.
  QImage picture(std::max(1, width), std::max(1, height), QImage::Format_RGB888);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  // Options 0: a colour drawing, not monochrome, printer or large.
  graph.Plot(painter, 0, 0, picture.width(), picture.height(), 0);
  return picture;
}

void PlotPopup::CopyGraphItemClick() {
  TPlot* graph = graph_;
  if (!graph) return;
  const GraphPropertySet& props = analysis_.GraphProps;
  QApplication::clipboard()->setImage(GraphPicture(*graph, props.CopyWidth, props.CopyHeight));
  // The drawing laid the graph out for the picture's size: lay it out for the window again.
  graph->Invalidate();
}

int PlotPopup::ResultGraphIndex(const TPlot* graph) const {
  if (!graph) return -1;
  const PlotGraph* plain = graph;
  // resultGraphs holds PlotGraph pointers, so the search compares the graph as one; the position
  // found is the number CopyGraphData takes.
  const auto it = std::find(resultGraphs.begin(), resultGraphs.end(), plain);
  return it == resultGraphs.end() ? -1 : static_cast<int>(it - resultGraphs.begin());
}

void PlotPopup::CopyDataItemClick() {
  const int g = ResultGraphIndex(graph_);
  if (g >= 0) CopyGraphData(analysis_, g);
}

void PlotPopup::HideOrUnhide(bool hide) {
  TPlot* graph = graph_;
  if (!graph || !graph->HasData()) return;
  HidePoints(analysis_, Target(*graph), Selection(*graph), hide);
  Refresh();
}

void PlotPopup::ExcludeItemClick() {
  HideOrUnhide(true);
}

void PlotPopup::IncludeItemClick() {
  HideOrUnhide(false);
}

void PlotPopup::ExcludeLineItemClick() {
  TPlot* graph = graph_;
  if (!graph || graph->CurrCurve < 0) return;
  const int raw = graph->GetOriginal();
  // The raw index is taken while the curve is still current; the graph then falls back to all
  // curves before the line is toggled and the page rebound.
  graph->SetCurve(-1);
  ExcludeLineToggle(analysis_, raw);
  Refresh();
}

void PlotPopup::PropertiesItemClick() {
  TPlot* graph = graph_;
  if (!graph || !properties_) return;
  // The page is rebound only when Execute returns true.
  if (properties_->Execute(*graph, ActivePage(), RoleOf(graph), resultGraphs)) Refresh();
}

void PlotPopup::Refresh() {
  // The owner rebinds the page first, so the repaint queued next draws the new data.
  if (onRefresh) onRefresh();
  if (graph_) graph_->Invalidate();
}

}  // namespace delvorin
