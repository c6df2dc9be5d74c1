// The kinetics graph of a single-cycle flow cell in the window: every step's lines drawn
// dashed, the edited step's pair solid and dragged into its row; a multi-cycle flow cell
// keeps its "Inj start" and "Inj end" pair.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include "core/control_registry.h"
#include "core/plot/palette.h"
#include "support/kinetics_window.h"
#include "support/qt_test_app.h"
#include "ui/main_form.h"
#include "ui/pages/kinetics_page_view.h"
#include "ui/plot/t_plot.h"

namespace delvorin {
namespace {

using KineticsStepLinesTest = testing::QtAppTest;

// Rows of column x (and the columns beside it) inside the plot area showing the colour.
int RowsNear(const QImage& image, const TPlot& plot, int x, QRgb colour) {
  int rows = 0;
  for (int y = static_cast<int>(plot.AreaTop) + 1; y < static_cast<int>(plot.AreaBottom); ++y)
    for (int dx = -1; dx <= 1; ++dx)
      if ((image.pixel(x + dx, y) & 0xffffff) == (colour & 0xffffff)) {
        ++rows;
        break;
      }
  return rows;
}

int Column(const TPlot& plot, double t) {
  return static_cast<int>(std::floor((t - plot.XMin) * plot.XScale + plot.AreaLeft + 0.5));
}

TEST_F(KineticsStepLinesTest, StepsAreDrawnAndTheEditedOneIsDraggedIntoItsRow) {
  TMainForm form;
  KineticsPageView* page = testing::ShowKineticRun(form);
  ASSERT_NE(page, nullptr);
  Analysis& a = form.analysis();
  ASSERT_EQ(SetControl(a, "KinkakdButton", "1"), "");
  TPlot* plot = page->KineticsPlot();
  page->Show();
  QApplication::processEvents();
  EXPECT_TRUE(plot->StepLines().empty());  // multi cycle: the pair alone
  EXPECT_TRUE(plot->ShowStartLine());

  FlowCellSteps& steps = a.Page.Kinetics.Settings(1).Steps;
  steps.SingleCycle = true;
  steps.Rows = {{20, 40, "0.25"}, {60, 80, "0.5"}, {100, 120, "1"}};
  page->Show();
  QApplication::processEvents();
  EXPECT_FALSE(plot->ShowStartLine());  // no step edited: nothing to drag
  ASSERT_EQ(plot->StepLines().size(), 3u);

  steps.EditedStep = 1;
  page->Show();
  QApplication::processEvents();
  ASSERT_TRUE(plot->ShowStartLine() && plot->ShowEndLine());
  EXPECT_EQ(plot->StartLineTime, 60.0);
  EXPECT_EQ(plot->EndLineTime, 80.0);
  ASSERT_EQ(plot->StepLines().size(), 2u);

  // What the widget shows: dashed lines at the other steps (about half their rows), solid
  // ones at the edited step.
  const QImage shown = plot->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const int rows = static_cast<int>(plot->AreaBottom - plot->AreaTop) - 1;
  for (double t : {20.0, 100.0}) {
    const int n = RowsNear(shown, *plot, Column(*plot, t), kStartGreen);
    EXPECT_GT(n, rows / 4) << t;
    EXPECT_LT(n, rows * 9 / 10) << t;
  }
  EXPECT_GT(RowsNear(shown, *plot, Column(*plot, 120.0), kTitleBlue), rows / 4);
  EXPECT_GE(RowsNear(shown, *plot, plot->StartLinePx, kStartGreen), rows * 9 / 10);

  // Dragging the edited step's end writes its row; the flow cell's own end stays.
  const double commonEnd = a.Page.Kinetics.Settings(1).CommonEnd;
  plot->OnEndChange(plot, 85.0);
  EXPECT_EQ(steps.Rows[1].End, 85.0);
  EXPECT_EQ(a.Page.Kinetics.Settings(1).CommonEnd, commonEnd);
}

}  // namespace
}  // namespace delvorin
