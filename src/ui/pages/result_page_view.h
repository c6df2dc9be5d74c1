// The Result page: a white panel (ResultPanel) holding one graph widget per Result graph
// that the result stage describes (ResultPage::Graphs), laid out in a grid, and on the
// right a tool bar with the save-data button and the seven check buttons that choose the
// graphs. The widgets mirror the page model: a new generation of descriptions replaces
// them, otherwise they are bound again in place (keeping zoom, chosen curve and selection).
// What the buttons and the mouse do lives in the core (core/result/).
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/plot/model_source.h"
#include "core/result/result_stage.h"

class QToolButton;

namespace delvorin {

class Analysis;
class PlotGraph;
class PlotPopup;
class TGraphPropDlg;
class TPlot;

class ResultPageView final : public QWidget {
  Q_OBJECT

 public:
  explicit ResultPageView(Analysis& analysis, QWidget* parent = nullptr);
  ~ResultPageView() override;

  // The graph pop-up menu and the properties dialog the window shares among its graphs.
  void SetPopup(PlotPopup* popup, TGraphPropDlg* properties);

  // ResultPageShow: the Result switch on (building the page) when it was off, the graph
  // widgets in step with the page's descriptions, laid out, the buttons set.
  void Show();
  // The graph widgets in step with ResultPage::Graphs.
  void BindGraphs();
  // Every graph drops its arrays (the result slot is about to be freed).
  void UnbindGraphs();
  // LayoutResultGraphs: the graphs placed on the panel in their grid.
  void LayoutResultGraphs();
  // FillResultInsets: every graph's inset table from its own inset flags.
  void FillResultInsets();
  // UpdateResultButtons: the buttons' down and enabled states while the page is active
  // (on) or not; leaving the page also drops the graphs' selection.
  void UpdateResultButtons(bool on);
  // The properties of the graphs as drawn, one record per graph, into the page model (what
  // the method file saves).
  void StoreDrawnProps();

  // The seven switch buttons, by switch.
  QToolButton* SwitchButton(ResultSwitch which) const;
  QToolButton* SaveDataButton() const { return saveDataButton_; }
  QToolButton* SaveResultsButton() const { return saveResultsButton_; }
  QToolButton* SaveAsmButton() const { return saveAsmButton_; }
  QWidget* ResultPanel() const { return panel_; }
  const std::vector<TPlot*>& Graphs() const { return plots_; }
  std::vector<PlotGraph*> GraphList() const;
  const ModelSource& Models() const { return models_; }

  // The analysis changed in a way the rest of the window shows (the tool bar).
  std::function<void()> onRefreshAll;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct SwitchButtonInfo {
    ResultSwitch which;
    QToolButton* button;
  };
  QWidget* BuildToolBar();
  void SwitchButtonClick(ResultSwitch which, bool down);
  void ReplaceGraphs(int count);
  void BindGraph(int g);
  // The graph events: selection on every graph, hover and double click on trend graphs.
  void InstallEvents(TPlot* plot, int g);
  void GraphSelect(int g);
  void TrendMouseOver(int g, int curve);
  bool TrendDoubleClick(int g, int curve);
  int IndexOf(const PlotGraph* graph) const;
  void SyncPopup();
  void ResultPanelResize();

  Analysis& analysis_;
  ModelSource models_;
  PlotPopup* popup_ = nullptr;
  TGraphPropDlg* properties_ = nullptr;
  QWidget* panel_ = nullptr;
  QToolButton* saveDataButton_ = nullptr;
  QToolButton* saveResultsButton_ = nullptr;
  QToolButton* saveAsmButton_ = nullptr;  // "Save as Allotrope JSON…"
  std::vector<SwitchButtonInfo> switchButtons_;
  std::vector<TPlot*> plots_;
  // Each graph's copy of its curve flags: the widget never points into the page model,
  // whose descriptions a rebuild may replace.
  std::vector<std::vector<int32_t>> flags_;
  int generation_ = -1;
  bool showing_ = false;
};

}  // namespace delvorin
