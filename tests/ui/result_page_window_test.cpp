// The Result page in the window on the bundled example (a method with its data, affinity and
// kinetic fits): the first showing builds the page, the switch buttons rebuild it, the
// pop-up menu and the method file see its graphs, and the batch command's picture of a
// Result graph is the graph as the window binds it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "support/example_settings.h"
#include "support/qt_test_app.h"
#include "support/scratch_folder.h"
#include "ui/main_form.h"
#include "ui/pages/result_page_view.h"
#include "ui/plot/plot_popup.h"
#include "ui/plot/result_graph_image.h"
#include "ui/plot/t_plot.h"

namespace delvorin {
namespace {

using ResultPageWindowTest = testing::QtAppTest;

// The window with the example method and its data loaded and the Result page shown.
ResultPageView* ShowExample(TMainForm& form) {
  form.host().autoAnswer = true;
  form.host().recordMessages = true;
  form.resize(1000, 700);
  form.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.analysis().Load.LoadAssociatedData = true;
  EXPECT_TRUE(form.LoadChosen(testing::ExamplePath("example_run.dlv")));
  EXPECT_TRUE(form.ShowPageNamed("Result"));
  QApplication::processEvents();
  return form.ResultView();
}

// How many pixels of the image are not white.
int InkedPixels(const QImage& image) {
  int inked = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) inked += (image.pixel(x, y) & 0xffffff) != 0xffffff;
  return inked;
}

TEST_F(ResultPageWindowTest, FirstShowingBuildsThePageAndTheButtonsRebuildIt) {
  TMainForm form;
  ResultPageView* view = ShowExample(form);
  Analysis& a = form.analysis();
  EXPECT_TRUE(a.Switch.ResultShown);
  const size_t built = a.Page.Result.Graphs.size();
  ASSERT_GT(built, 0u);
  ASSERT_EQ(view->Graphs().size(), built);
  const QRect panel = view->ResultPanel()->rect();
  for (TPlot* plot : view->Graphs()) {
    EXPECT_TRUE(plot->isVisible());
    EXPECT_TRUE(plot->HasData());
    EXPECT_TRUE(panel.contains(plot->geometry()));
  }
  EXPECT_EQ(a.Page.Result.DrawnGraphProps.size(), built);
  EXPECT_EQ(form.GraphPopup()->resultGraphs.size(), built);
  EXPECT_EQ(form.GraphPopup()->resultFirstGraphCurve, a.Page.Result.FirstBoundCurve);
  EXPECT_FALSE(form.BottomPanel()->isVisible());

  // Affinity graphs join the sensorgrams; the page's widgets follow at once.
  QToolButton* conc = view->SwitchButton(&ResultPage::ShowConc);
  ASSERT_TRUE(conc->isEnabled());
  ASSERT_FALSE(conc->isChecked());
  conc->click();
  EXPECT_TRUE(a.Page.Result.ShowConc);
  EXPECT_TRUE(conc->isChecked());
  ASSERT_GT(a.Page.Result.Graphs.size(), built);
  ASSERT_EQ(view->Graphs().size(), a.Page.Result.Graphs.size());
  int affinity = 0;
  for (TPlot* plot : view->Graphs()) affinity += plot->IsKdPlot;
  EXPECT_GT(affinity, 0);
  conc->click();
  EXPECT_EQ(view->Graphs().size(), built);

  // Leaving the page: its buttons are up and disabled.
  ASSERT_TRUE(form.ShowPageNamed("Data"));
  EXPECT_FALSE(view->SwitchButton(&ResultPage::ShowLigand)->isEnabled());
  EXPECT_FALSE(view->SaveDataButton()->isEnabled());
}

TEST_F(ResultPageWindowTest, WhatThePopUpMenuSetsOnAGraphSurvivesARebuildAndIsSaved) {
  TMainForm form;
  ResultPageView* view = ShowExample(form);
  Analysis& a = form.analysis();
  ASSERT_GE(view->Graphs().size(), 2u);
  TPlot* second = view->Graphs()[1];
  ASSERT_FALSE(second->ShowLegend);
  PlotPopup* popup = form.GraphPopup();
  popup->PlotPopupPopup(second);
  popup->LegendItemClick();
  EXPECT_TRUE(second->ShowLegend);
  // The graph's own record is stored, and the drawn records the method file writes follow.
  int stored = 0;
  for (const TGraphPropData& r : a.Page.Result.StoredResultProps)
    if (r.CompFcNum == second->CompFcNum && r.Type == second->Type()) {
      ++stored;
      EXPECT_EQ(r.LabelMode, 2);
    }
  EXPECT_EQ(stored, 1);
  ASSERT_EQ(a.Page.Result.DrawnGraphProps.size(), view->Graphs().size());
  EXPECT_EQ(a.Page.Result.DrawnGraphProps[1].LabelMode, 2);
  EXPECT_EQ(a.Page.Result.DrawnGraphProps[0].LabelMode, 0);

  // A rebuild applies it again; the other graphs keep their type's look.
  a.RunPipeline(StageRaw);
  a.RefreshActivePage();
  ASSERT_GE(view->Graphs().size(), 2u);
  EXPECT_TRUE(view->Graphs()[1]->ShowLegend);
  EXPECT_FALSE(view->Graphs()[0]->ShowLegend);
}

TEST_F(ResultPageWindowTest, BatchPictureOfAResultGraphHasTheAskedSizeAndShowsTheGraph) {
  TMainForm form;
  ShowExample(form);
  const Analysis& a = form.analysis();
  ASSERT_FALSE(a.Page.Result.Graphs.empty());
  const testing::ScratchFolder folder("delvorin_result_graph");
  const std::string path = folder.Path("graph.png");
  std::string error;
  ASSERT_TRUE(RenderResultPng(a, 0, path, 640, 400, &error)) << error;
  const QImage picture(QString::fromStdString(path));
  std::filesystem::remove(path);
  ASSERT_EQ(picture.size(), QSize(640, 400));
  EXPECT_GT(InkedPixels(picture), 640 * 400 / 100);  // axes, curves and labels
  EXPECT_FALSE(
      RenderResultPng(a, static_cast<int>(a.Page.Result.Graphs.size()), path, 640, 400, &error));
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace delvorin
