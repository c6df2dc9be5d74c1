// The Result page's widgets: graph widgets kept in step with the page's descriptions (reused
// while the generation stays, replaced when it changes), their grid on the panel, selection,
// the trend graph's hover and double click, and the tool bar's buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include "core/analysis.h"
#include "support/qt_test_app.h"
#include "support/recording_host.h"
#include "ui/pages/result_page_view.h"
#include "ui/plot/t_plot.h"
#include "ui/result_hand_page.h"

namespace delvorin {
namespace {

class ResultPageViewTest : public testing::QtAppTest {
 protected:
  ResultPageViewTest() {
    testing::MakeHandResultPage(a);
    a.Switch.ResultShown = true;
  }
  // The page's graphs: sensorgrams, affinity and a trend graph of the same cell.
  void AddTrendGraph() {
    a.Page.Result.Graphs.push_back(testing::HandGraph(ResultKind::Trend, gtTrend, "3 - Fc 2"));
    ++a.Page.Result.GraphGeneration;
  }

  testing::RecordingHost host;
  Analysis a{host};
};

TEST_F(ResultPageViewTest, WidgetsFollowTheDescriptionsAndAreReusedWithinAGeneration) {
  ResultPageView view(a);
  view.BindGraphs();
  ASSERT_EQ(view.Graphs().size(), 2u);
  TPlot* sensorgrams = view.Graphs()[0];
  TPlot* affinity = view.Graphs()[1];
  EXPECT_EQ(sensorgrams->parentWidget(), view.ResultPanel());
  EXPECT_EQ(affinity->Type(), gtBoundNorm);
  // The widget reads its own copy of the flags, equal to the page's.
  const std::vector<int32_t>& flags = a.Page.Result.Graphs[1].CurveFlags;
  ASSERT_TRUE(affinity->HasData());
  EXPECT_NE(affinity->Data().CurveFlags, flags.data());
  EXPECT_TRUE(std::equal(flags.begin(), flags.end(), affinity->Data().CurveFlags));
  ASSERT_EQ(a.Page.Result.DrawnGraphProps.size(), 2u);
  EXPECT_EQ(a.Page.Result.DrawnGraphProps[1].Type, gtBoundNorm);
  EXPECT_EQ(a.Page.Result.DrawnGraphProps[1].CompFcNum, 2);

  // A rebuild of the same generation keeps the widgets with their chosen curve and zoom.
  sensorgrams->SetCurve(1);
  sensorgrams->AutoScaleX = false;
  a.Page.Result.Graphs[0].Title = "1 - Ligand";
  view.BindGraphs();
  ASSERT_EQ(view.Graphs().size(), 2u);
  EXPECT_EQ(view.Graphs()[0], sensorgrams);
  EXPECT_EQ(sensorgrams->CurrCurve, 1);
  EXPECT_EQ(sensorgrams->PlotTitle, "1 - Ligand");

  // A new generation replaces them; the old ones are hidden and unbound at once.
  AddTrendGraph();
  view.BindGraphs();
  ASSERT_EQ(view.Graphs().size(), 3u);
  EXPECT_NE(view.Graphs()[0], sensorgrams);
  EXPECT_EQ(view.Graphs()[0]->CurrCurve, -1);
  EXPECT_FALSE(sensorgrams->HasData());
  EXPECT_FALSE(sensorgrams->isVisibleTo(view.ResultPanel()));
  EXPECT_TRUE(view.Graphs()[2]->IsTrendPlot);
  EXPECT_EQ(a.Page.Result.DrawnGraphProps.size(), 3u);

  // No graph left: no widget and nothing drawn for the method file.
  a.Page.Result.Graphs.clear();
  view.BindGraphs();
  EXPECT_TRUE(view.Graphs().empty());
  EXPECT_TRUE(a.Page.Result.DrawnGraphProps.empty());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(view.ResultPanel()->findChildren<TPlot*>().empty());
}

TEST_F(ResultPageViewTest, SevenGraphsOnAPanelTwiceAsWideAsHighUseThreeColumns) {
  for (int g = 2; g < 7; ++g) a.Page.Result.Graphs.push_back(a.Page.Result.Graphs[0]);
  ResultPageView view(a);
  view.BindGraphs();
  view.ResultPanel()->resize(700, 500);
  view.LayoutResultGraphs();
  const std::vector<TPlot*>& plots = view.Graphs();
  ASSERT_EQ(plots.size(), 7u);
  EXPECT_EQ(plots[0]->geometry(), QRect(0, 0, 233, 166));
  EXPECT_EQ(plots[2]->geometry(), QRect(466, 0, 233, 166));
  EXPECT_EQ(plots[4]->geometry(), QRect(233, 166, 233, 166));
  EXPECT_EQ(plots[6]->geometry(), QRect(0, 332, 233, 166));
  for (TPlot* plot : plots) EXPECT_FALSE(plot->IsBlanked);
}

TEST_F(ResultPageViewTest, AClickSelectsOneGraphAndEnablesSaving) {
  ResultPageView view(a);
  view.resize(800, 400);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.BindGraphs();
  view.LayoutResultGraphs();
  view.UpdateResultButtons(false);
  EXPECT_FALSE(view.SaveDataButton()->isEnabled());
  const std::vector<TPlot*>& plots = view.Graphs();
  plots[1]->MouseDown(Qt::LeftButton, 20, 20);
  EXPECT_EQ(a.Page.Result.SelectedResultGraph, 1);
  EXPECT_TRUE(view.SaveDataButton()->isEnabled());
  EXPECT_FALSE(plots[0]->IsSelected);
  EXPECT_TRUE(plots[1]->IsSelected);
  plots[0]->MouseDown(Qt::LeftButton, 20, 20);
  EXPECT_EQ(a.Page.Result.SelectedResultGraph, 0);
  EXPECT_TRUE(plots[0]->IsSelected);
  EXPECT_FALSE(plots[1]->IsSelected);
  // Leaving the page drops the selection.
  view.UpdateResultButtons(false);
  EXPECT_FALSE(plots[0]->IsSelected);
  EXPECT_EQ(a.Page.Result.SelectedResultGraph, -1);
}

TEST_F(ResultPageViewTest, TrendPointsNameTheirCurveAndPickTheMatchingSensorgram) {
  AddTrendGraph();
  ResultPageView view(a);
  view.BindGraphs();
  const std::vector<TPlot*>& plots = view.Graphs();
  ASSERT_EQ(plots.size(), 3u);
  TPlot* trend = plots[2];
  ASSERT_TRUE(trend->OnMouseOver && trend->OnDoubleClick);
  EXPECT_FALSE(plots[0]->OnMouseOver);
  EXPECT_FALSE(plots[1]->OnDoubleClick);

  // Hover over record 3: it alone is highlighted, in the page and in what the graph draws.
  trend->OnMouseOver(trend, 3);
  EXPECT_TRUE(a.Page.Result.Graphs[2].CurveFlags[3] & CurveHighlighted);
  EXPECT_TRUE(trend->Data().Flags(3) & CurveHighlighted);
  EXPECT_EQ(trend->toolTip(), trend->CurveNames[3].Text);
  trend->OnMouseOver(trend, -1);
  EXPECT_FALSE(trend->Data().Flags(3) & CurveHighlighted);
  EXPECT_TRUE(trend->toolTip().isEmpty());

  // Record 3 is loaded curve 1, whose sensorgram is curve 1 of the sensorgram graph.
  EXPECT_TRUE(trend->OnDoubleClick(trend, 3));
  EXPECT_EQ(plots[0]->CurrCurve, 1);
  EXPECT_EQ(plots[1]->CurrCurve, -1);  // the affinity graph is left alone
  // With the trend graph showing one curve, a second double click shows all again.
  trend->SetCurve(3);
  EXPECT_TRUE(trend->OnDoubleClick(trend, 3));
  EXPECT_EQ(plots[0]->CurrCurve, -1);
}

TEST_F(ResultPageViewTest, ButtonsFollowTheSwitchesAndTheStagesTheyNeed) {
  ResultPageView view(a);
  a.Page.Result.ShowConc = true;
  a.Switch.Bound = false;
  view.UpdateResultButtons(true);
  QToolButton* ligand = view.SwitchButton(&ResultPage::ShowLigand);
  QToolButton* conc = view.SwitchButton(&ResultPage::ShowConc);
  QToolButton* analyte = view.SwitchButton(&ResultPage::ShowAnalyte);
  ASSERT_TRUE(ligand && conc && analyte);
  EXPECT_TRUE(ligand->isChecked());
  EXPECT_TRUE(ligand->isEnabled());
  EXPECT_FALSE(analyte->isChecked());
  EXPECT_TRUE(analyte->isEnabled());
  // Affinity graphs need the bound responses: without them the button is up and disabled.
  EXPECT_FALSE(conc->isChecked());
  EXPECT_FALSE(conc->isEnabled());
  EXPECT_TRUE(view.SaveDataButton()->isEnabled());
  EXPECT_TRUE(a.Tools.PrintEnabled);

  a.Switch.Bound = true;
  view.UpdateResultButtons(true);
  EXPECT_TRUE(conc->isChecked());
  EXPECT_TRUE(conc->isEnabled());

  view.UpdateResultButtons(false);
  for (ResultSwitch s : {&ResultPage::ShowLigand, &ResultPage::ShowAnalyte, &ResultPage::ShowTime,
                         &ResultPage::ShowConc, &ResultPage::ShowTrend, &ResultPage::ShowModel,
                         &ResultPage::ShowResidual}) {
    EXPECT_FALSE(view.SwitchButton(s)->isChecked());
    EXPECT_FALSE(view.SwitchButton(s)->isEnabled());
  }
  EXPECT_FALSE(view.SaveDataButton()->isEnabled());
  EXPECT_FALSE(a.Tools.PrintEnabled);
}

}  // namespace
}  // namespace delvorin
