// The window's stage graphs: what each page binds, and letting go before slots are freed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "support/qt_test_app.h"
#include "support/synthetic_run.h"
#include "ui/main_form.h"
#include "ui/plot/stage_graph.h"
#include "ui/plot/t_plot.h"
#include "ui/stage_tab_bar.h"

namespace delvorin {
namespace {

class MainFormGraphsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureQtApplication(); }
};

TEST_F(MainFormGraphsTest, PagesBindTheirSlotsAndUnbindBeforeTheyGo) {
  TMainForm form;
  form.resize(900, 600);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  auto* data = form.findChild<TPlot*>("DataPlot");
  auto* from = form.findChild<TPlot*>("FromPlot");
  auto* to = form.findChild<TPlot*>("ToPlot");
  ASSERT_TRUE(data && from && to);

  ASSERT_TRUE(testing::LoadCurves(
      form.analysis(), {testing::SampledCurve(1, 1, 0, 1, 50, [](double t) { return t; }),
                        testing::SampledCurve(2, 1, 0, 1, 50, [](double t) { return 2 * t; })}));
  form.analysis().RunPipeline(StageRaw);
  form.analysis().RefreshActivePage();
  EXPECT_TRUE(data->HasData());
  EXPECT_EQ(data->Data().Y, form.analysis().Store.Raw().YData.data());
  EXPECT_EQ(data->PlotTitle, "Data");

  // The Zero page with zeroing off: its input (the cut curves) on both sides, with the look
  // and title of the loaded data.
  ASSERT_TRUE(form.PageControl()->RequestPage(1));
  const int input = form.analysis().Store.FindInputStage(StageZero);
  EXPECT_EQ(input, StageCut);
  const double* inputY = form.analysis().Store.Slot(input).YData.data();
  EXPECT_EQ(from->Data().Y, inputY);
  EXPECT_EQ(to->Data().Y, inputY);
  EXPECT_EQ(from->PlotTitle, "Data");
  EXPECT_EQ(to->PlotTitle, "Data");

  // Freeing the slots reaches the graphs first.
  form.analysis().Store.FreeStagesFrom(StageRaw);
  EXPECT_FALSE(data->HasData());
  EXPECT_FALSE(from->HasData());
  EXPECT_FALSE(to->HasData());
  form.host().autoAnswer = true;
}

}  // namespace
}  // namespace delvorin

namespace delvorin {
namespace {

// What delvorin-batch --png draws is what the Data page shows, pixel for pixel.
TEST(HeadlessGraph, DataPageAndBatchPictureAreTheSame) {
  testing::EnsureQtApplication();
  TMainForm form;
  form.host().recordMessages = true;
  const std::string path = std::string(DELVORIN_SOURCE_DIR) + "/examples/example_run.txt";
  ASSERT_TRUE(form.LoadChosen(path));
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  auto* data = form.findChild<TPlot*>("DataPlot");
  ASSERT_NE(data, nullptr);
  data->Paint();
  const QImage window = data->Image().convertToFormat(QImage::Format_RGB32);
  ASSERT_GT(window.width(), 100);
  const QImage batch = RenderSlotImage(form.analysis(), StageRaw, window.width(), window.height())
                           .convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(window.size(), batch.size());
  int differing = 0;
  for (int y = 0; y < window.height(); ++y)
    for (int x = 0; x < window.width(); ++x) differing += window.pixel(x, y) != batch.pixel(x, y);
  EXPECT_EQ(differing, 0);
  form.host().autoAnswer = true;
}

}  // namespace
}  // namespace delvorin
