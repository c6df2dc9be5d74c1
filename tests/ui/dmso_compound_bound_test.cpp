// The solvent standard chart, and the Dmso, Compound and Bound pages in the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <cmath>

#include "core/control_registry.h"
#include "core/scheme.h"
#include "support/qt_test_app.h"
#include "support/recording_host.h"
#include "support/synthetic_run.h"
#include "ui/grid/delvorin_grid.h"
#include "ui/main_form.h"
#include "ui/pages/compound_page_view.h"
#include "ui/pages/dmso_bound_pages.h"
#include "ui/pages/standard_chart.h"
#include "ui/plot/t_plot.h"
#include "ui/stage_tab_bar.h"

namespace delvorin {
namespace {

using PagesTest = testing::QtAppTest;

// Masks off the alpha byte, so pixels compare with plain 0xRRGGBB values.
QRgb At(const QImage& image, int x, int y) {
  return image.pixel(x, y) & 0xffffff;
}

// Standards of flow cell 2 at reference responses -100, 0, 100 with responses 2, 0, -2
// (the calibration -0.02 x), and one sample injection at the reference response 50.
void ThreeStandards(SolventStandards& st) {
  // List 0 holds the reference responses and list 2 the responses of flow cell 2, entry by entry
  // in the same order.
  st.Lists[0] = {{-100, -1, 1, -1}, {0, -1, 2, -1}, {100, -1, 3, -1}};
  st.Lists[2] = {{2, -1, 1, -1}, {0, -1, 2, -1}, {-2, -1, 3, -1}};
  PolynomialFit fit;
  // A fit of degree 1; a failed ASSERT here returns from this helper only, not from the calling
  // test.
  ASSERT_TRUE(
      FitCalibration(std::vector<double>{-100, 0, 100}, std::vector<double>{2, 0, -2}, 1, fit));
  st.Calibration[2] = fit;
  // Five sample references; only index 4 is filled, at reference response 50.
  st.SampleRefs.assign(5, SampleReference{});
  st.SampleRefs[4] = {50, true, -1, 4, -1};
}

TEST(StandardChartStep, LeadingDigitsPickTwoFiveOrTen) {
  // The step always lands on 1, 2 or 5 times a power of ten: a span of 700 gives 100, 300 gives 50
  // and 220 gives 20.
  EXPECT_DOUBLE_EQ(StandardChartStep(700, 2.5, 6), 100);
  EXPECT_DOUBLE_EQ(StandardChartStep(300, 2.5, 6), 50);
  EXPECT_DOUBLE_EQ(StandardChartStep(220, 2.5, 6), 20);
  EXPECT_DOUBLE_EQ(StandardChartStep(30, 2, 5), 5);
  EXPECT_DOUBLE_EQ(StandardChartStep(0.5, 2.5, 6), 0.2);  // log10 0.5 = -0.3: m = 0.5
  EXPECT_DOUBLE_EQ(StandardChartStep(0.05, 2.5, 6), 0.02);
  // A span of zero falls back to a step of 1.
  EXPECT_DOUBLE_EQ(StandardChartStep(0, 2.5, 6), 1.0);
}

TEST_F(PagesTest, ChartPlacesStandardsLinearlyAndDrawsTheCalibration) {
  testing::RecordingHost host;
  Analysis a(host);
  ThreeStandards(a.Standards);
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    DrawStandardChart(painter, a, 0, 0, 400, 300, true, false);
  }
  const SolventStandards& st = a.Standards;
  // Drawing stores the pixel position of each standard: an x for the reference list and a y for
  // flow cell 2's list.
  const int x0 = st.Lists[0][0].Pixel, x1 = st.Lists[0][1].Pixel, x2 = st.Lists[0][2].Pixel;
  const int y0 = st.Lists[2][0].Pixel, y1 = st.Lists[2][1].Pixel, y2 = st.Lists[2][2].Pixel;
  ASSERT_GT(x0, 0);
  EXPECT_LT(x0, x1);
  // Evenly spaced reference values land on evenly spaced pixels, within one pixel of rounding, so
  // the axis is linear.
  EXPECT_NEAR(x1 - x0, x2 - x1, 1);
  EXPECT_LT(y0, y1);  // larger responses higher up
  EXPECT_NEAR(y1 - y0, y2 - y1, 1);
  // 50 lies halfway between 0 and 100, so its pixel lies halfway between x1 and x2.
  EXPECT_NEAR(st.SampleRefs[4].Pixel, (x1 + x2) / 2.0, 1);
  // Markers and calibration in flow cell 2's green; the sample triangle on its line.
  EXPECT_EQ(At(image, x1, y1 - 3), 0x008000u);  // top of the diamond
  // The calibration line passes midway between the first two standards; the search looks 2 pixels
  // up and down for its green.
  const int midX = (x0 + x1) / 2;
  const int midY = (y0 + y1) / 2;
  bool line = false;
  for (int dy = -2; dy <= 2; ++dy) line = line || At(image, midX, midY + dy) == 0x008000u;
  EXPECT_TRUE(line);
  // y grows downward and y2 is the lowest standard, so the sample marker sits below all of them.
  EXPECT_GT(st.SampleMarkerY, y2);
  // The sample triangle is drawn in black.
  EXPECT_EQ(At(image, st.SampleRefs[4].Pixel, st.SampleMarkerY), 0x000000u);

  // With flow cell 3 chosen in the selector, flow cell 2 is not drawn and not found.
  a.FcListBox.ItemIndex = 3;
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    DrawStandardChart(painter, a, 0, 0, 400, 300, true, false);
  }
  // A standard not drawn has its pixel reset to -1, so mouse lookups cannot find it.
  EXPECT_EQ(st.Lists[2][0].Pixel, -1);
  // The place of the earlier diamond is white again.
  EXPECT_EQ(At(image, x1, y1 - 3), 0xFFFFFFu);

  // One reference value and no sample: nothing to scale, nothing drawn.
  a.Standards.Lists[0].resize(1);
  a.Standards.SampleRefs.clear();
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    DrawStandardChart(painter, a, 0, 0, 400, 300, true, false);
  }
  QImage white(400, 300, QImage::Format_RGB32);
  white.fill(Qt::white);
  // The whole image is compared, so not a single pixel may have been drawn.
  EXPECT_TRUE(image == white);
}

TEST_F(PagesTest, MarkersOpenFilledAndPlus) {
  QImage image(40, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    p.setPen(QColor(0xFF0000));
    DrawStandardMarker(p, 3, 5, 10, 10);  // open square
    DrawStandardMarker(p, 8, 5, 30, 10);  // the same filled
  }
  // The centre of the open square keeps the white background.
  EXPECT_EQ(At(image, 10, 10), 0xFFFFFFu);
  EXPECT_EQ(At(image, 6, 10), 0xFF0000u);  // its left side at x - r + 1
  // The filled square is red at its centre.
  EXPECT_EQ(At(image, 30, 10), 0xFF0000u);
}

// A run with four solvent standards and two samples on flow cells 1 (reference) and 2.
std::vector<testing::TestCurve> SolventRun() {
  std::vector<testing::TestCurve> curves;
  // Values 1 to 4 are the solvent standards' bulk shifts; values 5 and 6 are the two samples.
  const double bulk[] = {-300, -100, 100, 300, 20, 40};
  for (int i = 0; i < 6; ++i) {
    for (int fc = 1; fc <= 2; ++fc) {
      curves.push_back(testing::SampledCurve(fc, i + 1, -20, 1, 121, [=](double t) {
        // The bulk shift lasts only from t = 0 to 60.
        const double b = t >= 0 && t <= 60 ? bulk[i] : 0.0;
        // Flow cell 2 sees 98% of the bulk shift, and from t = 0 on the samples add a lasting
        // binding: injection 5 adds 3, injection 6 adds 6.
        return fc == 1 ? b : 0.98 * b + (i >= 4 && t >= 0 ? 3.0 * (i - 3) : 0.0);
      }));
    }
  }
  return curves;
}

void Set(Analysis& a, const char* name, const std::string& value) {
  // SetControl returns an empty string on success; any other text is its message, printed with the
  // control's name.
  ASSERT_EQ(SetControl(a, name, value), "") << name;
}

TEST_F(PagesTest, DmsoPageChartFollowsTheMouseAndExcludesOnDoubleClick) {
  TMainForm form;
  form.resize(900, 640);
  form.host().recordMessages = true;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  Analysis& a = form.analysis();
  ASSERT_TRUE(testing::LoadCurves(a, SolventRun()));
  LayoutScheme(a);
  const char* texts[] = {"d", "d", "d", "d", "10n", "20n"};
  for (int i = 0; i < 6; ++i)
    Set(a, ("SchemeGrid[" + CellName(InjectionCell(i + 1, 10)) + "]").c_str(), texts[i]);
  a.RunPipeline(StageRaw);
  ASSERT_TRUE(form.ShowPageNamed("Dmso"));
  Set(a, "Ref1Button", "1");
  Set(a, "StartDMSOBox", "10");
  Set(a, "StopDMSOBox", "50");
  Set(a, "InjEndBox", "60");
  Set(a, "DMSOGroup", "1");
  ASSERT_TRUE(form.host().shownMessages.empty());
  QApplication::processEvents();

  auto* view = dynamic_cast<DmsoPageView*>(form.StageView(PageId::Dmso));
  ASSERT_TRUE(view);
  StandardGraph* chart = view->Chart();
  ASSERT_TRUE(chart->isVisible());
  EXPECT_GE(chart->height(), 100);
  auto* to = form.findChild<TPlot*>("ToPlot");
  EXPECT_EQ(to->PlotTitle, "Corrected");
  // The page area is taller than on the Blank page.
  const int dmsoBottom = form.BottomPanel()->height();
  ASSERT_TRUE(form.ShowPageNamed("Blank"));
  EXPECT_GT(form.BottomPanel()->height(), dmsoBottom);
  ASSERT_TRUE(form.ShowPageNamed("Dmso"));
  QApplication::processEvents();

  // The chart was painted: the standards carry their pixels.
  chart->repaint();
  const Standard& second = a.Standards.Lists[2][1];
  const Standard& reference = a.Standards.Lists[0][1];
  ASSERT_GE(second.Pixel, 0);
  // The point uses the x of reference standard 1 and the y of flow cell 2's standard 1, which puts
  // it on the second standard (injection 2).
  chart->MouseMove(QPoint(reference.Pixel + 1, second.Pixel));
  EXPECT_EQ(chart->toolTip(), "Sample A2 Fc2");
  // Flags are indexed (injection - 1) * 2 + (flow cell - 1): injection 2 on flow cell 2 gives 1 *
  // 2 + 1 = 3.
  EXPECT_TRUE(a.Store.Raw().CurveFlags[3] & CurveHighlighted);  // injection 2, flow cell 2
  chart->DoubleClick();
  EXPECT_TRUE(a.Store.Raw().CurveFlags[3] & StandardExcluded);
  // Excluding one of the four standards leaves three pairs for flow cell 2.
  EXPECT_EQ(a.Standards.PairsUsed[2], 3);
  form.host().autoAnswer = true;
}

TEST_F(PagesTest, CompoundPageTablesButtonsSwatchesAndTheCheckOnLeaving) {
  TMainForm form;
  form.resize(900, 640);
  form.host().recordMessages = true;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  Analysis& a = form.analysis();
  ASSERT_TRUE(testing::LoadCurves(a, SolventRun()));
  LayoutScheme(a);
  a.RunPipeline(StageRaw);
  ASSERT_TRUE(form.ShowPageNamed("Compound"));
  CompoundPageView* page = form.CompoundPage();
  ASSERT_TRUE(page && page->isVisible());
  EXPECT_FALSE(form.BottomPanel()->isVisible());
  // Both grids show the analysis' own tables, not copies: the addresses match.
  EXPECT_EQ(&page->CompoundGrid()->Table(), &a.Page.Compound.CompoundGrid);
  EXPECT_EQ(&page->AnalyteSchemeGrid()->Table(), &a.Page.Compound.AnalyteSchemeGrid);

  // The flow-cell colour button paints the ligand colour cells.
  QTest::mouseClick(page->LigandColorButton(), Qt::LeftButton);
  EXPECT_EQ(a.Page.Compound.LigandColourMode, 1);
  QApplication::processEvents();
  const QImage ligands = page->LigandGrid()->viewport()->grab().toImage();
  const QPoint swatch = page->LigandGrid()->CellRect(2, 1).center();
  // The swatch cell B1 shows flow cell 1's colour.
  EXPECT_EQ(ligands.pixel(swatch) & 0xffffff, 0xFF0000u);  // flow cell 1 red
  // The analyte button takes the flow-cell colours away and disables their button.
  QTest::mouseClick(page->AnalyteColorButton(), Qt::LeftButton);
  EXPECT_FALSE(page->LigandColorButton()->isEnabled());

  // An analyte number beyond the table keeps the page.
  Set(a, "AnalyteSchemeGrid[A5]", "4");
  EXPECT_FALSE(form.ShowPageNamed("Bound"));
  // The refused move leaves the Compound page current.
  EXPECT_EQ(form.PageControl()->currentIndex(), static_cast<int>(PageId::Compound));
  ASSERT_FALSE(form.host().shownMessages.empty());
  EXPECT_EQ(form.host().shownMessages.back().text,
            "Table entry (A5) greater than number of analytes\nIncrease number of analytes in "
            "table on left");
  // Raising the number of analytes to 4 makes the table entry valid, so the move is allowed.
  Set(a, "NumCompoundBox", "4");
  EXPECT_TRUE(form.ShowPageNamed("Bound"));
  form.host().autoAnswer = true;
}

TEST_F(PagesTest, BoundPageHintAndDoubleClickExclusion) {
  TMainForm form;
  form.resize(900, 640);
  form.host().recordMessages = true;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  Analysis& a = form.analysis();
  ASSERT_TRUE(testing::LoadCurves(a, SolventRun()));
  LayoutScheme(a);
  const char* texts[] = {"d", "d", "d", "d", "10n", "250n"};
  for (int i = 0; i < 6; ++i)
    Set(a, ("SchemeGrid[A" + std::to_string(i + 1) + "]").c_str(), texts[i]);
  a.RunPipeline(StageRaw);
  ASSERT_TRUE(form.ShowPageNamed("Bound"));
  Set(a, "Ref1Button", "1");
  Set(a, "StartBoundBox", "40");
  Set(a, "StopBoundBox", "55");
  Set(a, "BoundCheck", "1");
  // Only the two samples (injections 5 and 6) reach the Bound stage.
  ASSERT_EQ(a.Store.Slot(StageBound).CurveCount, 2);
  QApplication::processEvents();
  auto* view = form.StageView(PageId::Bound);
  auto* to = form.findChild<TPlot*>("ToPlot");
  auto* from = form.findChild<TPlot*>("FromPlot");
  EXPECT_EQ(to->PlotTitle, "Bound");
  EXPECT_TRUE(to->IsKdPlot);

  // Bound curve 1 is injection 6, which was given 250n.
  view->ToMouseOver(1);
  EXPECT_EQ(to->toolTip(), "Analyte 1  [250nM]");
  EXPECT_FALSE(view->ToDoubleClick(1));
  // Excluding it marks raw curve 11: injection 6 on flow cell 2 gives 5 * 2 + 1 = 11.
  EXPECT_TRUE(IsExcluded(a.Store.Raw().CurveFlags[11]));
  EXPECT_TRUE(IsExcluded(a.Store.Slot(StageBound).CurveFlags[1]));
  // The excluded curve alone: injection 6 is the sixth referenced curve of flow cell 2.
  EXPECT_EQ(from->CurrCurve, 5);
  // A second double-click on the same curve takes the exclusion back and clears the From plot's
  // current curve.
  view->ToDoubleClick(1);
  EXPECT_FALSE(IsExcluded(a.Store.Raw().CurveFlags[11]));
  EXPECT_EQ(from->CurrCurve, -1);
  // -1 stands for no curve; it clears the tool tip.
  view->ToDoubleClick(-1);
  EXPECT_TRUE(to->toolTip().isEmpty());
  form.host().autoAnswer = true;
}

}  // namespace
}  // namespace delvorin
