// The graph's state: current curve and its event, switches, properties, time lines, chop
// marks, names and point labels, the printed table and the widget's own drawing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <filesystem>

#include "core/analysis.h"
#include "fit/number_text.h"
#include "support/qt_test_app.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"
#include "support/synthetic_run.h"
#include "ui/plot/plot_graph.h"
#include "ui/plot/print_grid.h"
#include "ui/plot/stage_graph.h"
#include "ui/plot/t_plot.h"

namespace delvorin {
namespace {

// Each test gets a fresh store holding three raw curves, which the graphs below point into. Every
// graph is a local of the test body, so the store outlives it.
class PlotGraphTest : public ::testing::Test {
 protected:
  // A Qt application must exist before any widget, such as the TPlot in later tests, is created.
  static void SetUpTestSuite() { testing::EnsureQtApplication(); }

  void SetUp() override {
    // Each curve has 11 points at times 0 to 10 (the label test relies on point 4 sitting at x =
    // 4): a rising line y = t, a falling line y = -t and a flat line at 3.
    testing::FillRaw(store, {testing::SampledCurve(1, 1, 0, 1, 11, [](double t) { return t; }),
                             testing::SampledCurve(2, 1, 0, 1, 11, [](double t) { return -t; }),
                             testing::SampledCurve(1, 2, 0, 1, 11, [](double) { return 3.0; })});
    // Each curve gets its own flags value; the hidden-curve check further down ORs CurveHidden
    // into curve 0.
    for (int c = 0; c < 3; ++c) store.Raw().CurveFlags[static_cast<size_t>(c)] = 2 + c;
  }

  CurveStore store;
};

// Counts what the toolkit is asked to do.
class CountingGraph : public PlotGraph {
 public:
  // Counts Invalidate calls, which the tests expect when the drawing itself must be rebuilt, such
  // as after SetAllPoints.
  int invalidations = 0;
  // Counts Repaint calls, which the tests expect from a change of current curve or a start time
  // off the axis.
  int repaints = 0;

 protected:
  // Overriding these two lets the tests count redraw requests without a window to draw in.
  void Invalidate() override { ++invalidations; }
  void Repaint() override { ++repaints; }
};

TEST_F(PlotGraphTest, CurrentCurveAndItsEvent) {
  CountingGraph g;
  g.SetDataPtrs(store.Raw());
  std::vector<std::pair<int, int>> events;
  // The handler receives the old index and a reference to the new one, and records both.
  g.OnCurveChange = [&](PlotGraph*, int old, int& now) { events.emplace_back(old, now); };
  // SetCurve(3) wraps to 0, and the recorded event is (-1, 0), which shows that a new graph starts
  // with no current curve.
  g.SetCurve(3);  // at or beyond the curve count: the first curve
  EXPECT_EQ(g.CurrCurve, 0);
  g.SetCurve(0);  // the same again: no event
  g.SetCurve(-1);
  EXPECT_EQ(g.CurrCurve, -1);
  // Only the two real changes fire the event, and each one asks for exactly one repaint.
  EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}}));
  EXPECT_EQ(g.repaints, 2);

  // The handler may choose another curve.
  g.OnCurveChange = [](PlotGraph*, int, int& now) { now = 2; };
  // The handler rewrites 1 into 2 through the reference, so curve 2 becomes current.
  g.SetCurve(1);
  EXPECT_EQ(g.CurrCurve, 2);
  // On the raw slot the shown index and the loaded index are the same.
  EXPECT_EQ(g.GetOriginal(), 2);
  // The handler is cleared so that it does not redirect the SetOriginal calls below.
  g.OnCurveChange = nullptr;
  g.SetOriginal(7);  // no curve comes from loaded curve 7
  EXPECT_EQ(g.CurrCurve, -1);
  EXPECT_EQ(g.GetOriginal(), -1);
  g.SetOriginal(1);
  EXPECT_EQ(g.CurrCurve, 1);
  // While a curve is current, only that curve draws its line.
  EXPECT_TRUE(g.ShowsLine(1));
  EXPECT_FALSE(g.ShowsLine(0));
  // With no current curve every curve draws its line unless it is flagged hidden.
  g.SetCurve(-1);
  store.Raw().CurveFlags[0] |= CurveHidden;
  EXPECT_FALSE(g.ShowsLine(0));
  EXPECT_TRUE(g.ShowsLine(2));
}

TEST_F(PlotGraphTest, SwitchesAndTheirCompanions) {
  CountingGraph g;
  // Labels and legend exclude each other: whichever is switched on last turns the other off.
  g.SetShowLabels(true);
  g.SetShowLegend(true);
  EXPECT_TRUE(g.ShowLegend);
  EXPECT_FALSE(g.ShowLabels);
  g.SetShowLegend(false);
  EXPECT_FALSE(g.ShowLabels);  // turning one off leaves the other
  g.SetShowLabels(true);
  EXPECT_FALSE(g.ShowLegend);

  g.AutoScaleX = g.AutoScaleY = false;
  // Switching to the Kd plot turns both autoscales back on.
  g.SetKdPlot(true);
  EXPECT_TRUE(g.AutoScaleX && g.AutoScaleY);
  // Type() is derived from the switches: Kd gives gtBound, Kd with residuals gives gtBoundRes,
  // trend wins over Kd and clears it, and norm gives gtCurveNorm.
  EXPECT_EQ(g.Type(), gtBound);
  g.SetResidualPlot(true);
  EXPECT_EQ(g.Type(), gtBoundRes);
  g.SetTrendPlot(true);
  EXPECT_FALSE(g.IsKdPlot);
  EXPECT_EQ(g.Type(), gtTrend);
  g.SetTrendPlot(false);
  g.SetResidualPlot(false);
  g.SetNormPlot(true);
  EXPECT_EQ(g.Type(), gtCurveNorm);

  g.SetStartLine(true);
  EXPECT_TRUE(g.ShowStartLine());
  // The time-lines switch is separate from the start and end lines: turning the start line on
  // leaves it off.
  EXPECT_FALSE(g.GetTimeLines());
  g.SetEndLine(true);
  g.SetStartLine(false);
  EXPECT_TRUE(g.ShowEndLine());
  EXPECT_FALSE(g.ShowStartLine());
  g.SetTimeLines(true);
  EXPECT_TRUE(g.GetTimeLines());

  const int before = g.invalidations;
  // Setting the current value must not invalidate the graph; only a real change does.
  g.SetAllPoints(g.ShowAllPoints);  // unchanged: nothing to redraw
  EXPECT_EQ(g.invalidations, before);
  g.SetAllPoints(!g.ShowAllPoints);
  EXPECT_EQ(g.invalidations, before + 1);

  // ClearFlags turns the optional switches off, puts the defaults back on, and sets StartLinePx to
  // -1 so that no column is marked.
  g.ClearFlags();
  EXPECT_FALSE(g.IsNormPlot || g.ShowLabels || g.ShowAllPoints || g.GetTimeLines());
  EXPECT_TRUE(g.ShowTitle && g.AutoScaleX && g.ShowZeroLines && g.InsetTop && g.LegendBox);
  EXPECT_EQ(g.StartLinePx, -1);
}

TEST_F(PlotGraphTest, PropertiesGoInAndComeBack) {
  PlotGraph g;
  // The defaults for gtBound bring the log x axis and the "Concentration" title that are checked
  // below.
  TGraphPropData r = DefaultGraphProperties(gtBound);
  r.AutoScaleY = false;
  r.YMin = -5;
  r.YMax = 50;
  r.XMin = -9;  // not applied: x follows the data
  r.InsetLines = {"first", "second"};
  // LabelMode 1 means labels on and legend off.
  r.LabelMode = 1;
  g.SetProperties(r);
  EXPECT_TRUE(g.ShowLabels);
  EXPECT_FALSE(g.ShowLegend);
  EXPECT_EQ(g.YMin, -5);
  // XMin from the record is ignored because x follows the data.
  EXPECT_NE(g.XMin, -9);
  EXPECT_TRUE(g.IsLogPlot);
  EXPECT_EQ(g.XTitle, "Concentration");
  EXPECT_EQ(g.InsetLines, (QStringList{"first", "second"}));

  TGraphPropData back;
  back.LabelMode = 2;
  g.SetKdPlot(true);
  // With only labels on, GetProperties overwrites the record's LabelMode 2 with 1, and it reports
  // gtBound because the Kd plot was switched on first.
  g.GetProperties(back);
  EXPECT_EQ(back.LabelMode, 1);
  EXPECT_EQ(back.Type, gtBound);
  EXPECT_EQ(back.YMax, 50);
  EXPECT_EQ(back.InsetLines, r.InsetLines);
  EXPECT_EQ(back.PointLabelFormat, "a, y");

  // Both label switches on: the record keeps its own choice.
  g.ShowLegend = g.ShowLabels = true;
  // With both switches on there is no single mode to report, so the 2 already in the record
  // survives.
  back.LabelMode = 2;
  g.GetProperties(back);
  EXPECT_EQ(back.LabelMode, 2);
}

TEST_F(PlotGraphTest, TimeLinesAndChopMarksFollowTheScale) {
  CountingGraph g;
  g.SetDataPtrs(store.Raw());
  g.SetTimeLines(true);
  g.StartLineTime = 2;
  g.StopLineTime = 8;
  QImage image(300, 200, QImage::Format_RGB32);
  QPainter painter(&image);
  // Plotting once fixes XScale, XMin and AreaLeft, which the column conversion below depends on.
  g.Plot(painter, 0, 0, 300, 200, 0);
  const auto column = [&](double t) {
    // Time maps to a pixel column rounded to the nearest pixel. For example, with XScale 25, XMin
    // 0 and AreaLeft 40, time 4 gives floor(140.5) = 140.
    return static_cast<int>(std::floor(g.XScale * (t - g.XMin) + g.AreaLeft + 0.5));
  };
  // SetStartTime stores the time and also works out its pixel column.
  g.SetStartTime(4);
  EXPECT_EQ(g.StartLinePx, column(4));
  EXPECT_EQ(g.StartLineTime, 4);
  const int repaints = g.repaints;
  // A time off the axis cannot just be moved to, so the graph repaints once to find new ranges.
  g.SetStartTime(g.XMax + 5);  // beyond the axis: the graph must find new ranges
  EXPECT_EQ(g.repaints, repaints + 1);

  // Chop marks: inserted in time order, equal times keep their order, removal inclusive.
  g.SelCorner1 = g.SelCorner2 = QPoint(column(5), 50);
  // Two marks at the same time go in one after the other; equal times keep their insertion order.
  g.AddChop();
  g.AddChop();
  g.SelCorner1 = QPoint(column(3), 50);
  // Widening the selection leftwards adds a mark that sorts ahead of the two marks at time 5.
  g.AddChop();
  ASSERT_EQ(g.GetChopCount(), 3);
  EXPECT_LT(g.GetChopData(0).Time, g.GetChopData(1).Time);
  EXPECT_EQ(g.GetChopData(1).Time, g.GetChopData(2).Time);
  g.SelCorner1 = g.SelCorner2 = QPoint(column(5), 50);
  g.RemoveChop();  // a zero-width selection removes the marks exactly there
  ASSERT_EQ(g.GetChopCount(), 1);
  // The corner (-1, -1) means that no selection exists.
  g.SelCorner1 = QPoint(-1, -1);
  g.AddChop();  // no selection: nothing
  EXPECT_EQ(g.GetChopCount(), 1);
}

TEST_F(PlotGraphTest, NamesTitlesAndPointLabels) {
  PlotGraph g;
  g.SetDataPtrs(store.Raw());
  const QString name = "Inj A1: 50nM Analyte - Fc2";
  // The number is the 1-based position where the flow-cell part starts: "Fc2" is found at index
  // 23, which gives 24. From that split come injection "A1", analyte "50nM Analyte" and flow cell
  // "Fc2".
  g.CurveNames = {{name, static_cast<int>(name.indexOf("Fc2")) + 1}};
  EXPECT_EQ(g.InjectionPart(0), "A1");
  EXPECT_EQ(g.AnalytePart(0), "50nM Analyte");
  EXPECT_EQ(g.FlowCellPart(0), "Fc2");

  g.PointLabelFormat = "n: y";
  // In the format, n is the 1-based point number (index 4 prints as 5) and y is the value
  // formatted by magnitude.
  EXPECT_EQ(g.PointLabelText(0, 4),
            "5: " + QString::fromStdString(FormatByMagnitude(store.Raw().Y(0)[4])));
  // Text in single quotes is copied as written, x is the point's time, and l is the flow-cell part
  // of the name.
  g.PointLabelFormat = "'x='x [l]";
  EXPECT_EQ(g.PointLabelText(0, 4),
            "x=" + QString::fromStdString(FormatByMagnitude(4.0)) + " [Fc2]");

  QImage image(300, 200, QImage::Format_RGB32);
  QPainter painter(&image);
  g.SetTitle("Data");
  g.Plot(painter, 0, 0, 300, 200, 0);
  // ShownTitle is worked out during Plot. With no current curve it is the title set by SetTitle.
  EXPECT_EQ(g.ShownTitle, "Data");
  g.SetCurve(0);
  g.Plot(painter, 0, 0, 300, 200, 0);
  EXPECT_EQ(g.ShownTitle, name);
  g.SetCurve(2);  // beyond the names: numbered
  g.Plot(painter, 0, 0, 300, 200, 0);
  // The fallback title is the 1-based current index over the curve count.
  EXPECT_EQ(g.ShownTitle, "3 of 3");
}

TEST_F(PlotGraphTest, PrintedTableMeasuresAndShrinks) {
  QImage image(400, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QFont font("Arial");
  font.setPointSize(12);
  painter.setFont(font);
  TPrintGrid grid;
  int w = 0, h = 0;
  // An empty grid measures zero wide, and Draw returns 0 as its bottom.
  grid.Measure(painter, w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(grid.Draw(painter, 0, 0, 100, 100), 0);

  // AddCell returns the row it used, here row 0 of column 1. Column 0 stays empty until SetCell at
  // row 2 grows it to 3 rows.
  EXPECT_EQ(grid.AddCell(1, "K^D^ = 5 nM"), 0);
  EXPECT_EQ(grid.RowCount(0), 0);
  grid.SetCell(0, 2, "x");
  EXPECT_EQ(grid.RowCount(0), 3);
  // As these two cases show, leading spaces and a leading '!' are dropped, and only the first
  // inner '!' becomes a space.
  EXPECT_EQ(TPrintGrid::PrintedText("  a!b!c"), "a b!c");
  EXPECT_EQ(TPrintGrid::PrintedText("!x"), "x");
  grid.Measure(painter, w, h);
  const QFontMetrics fm(painter.font());
  // Each row is one and a half font heights, using integer division. For example, a font height of
  // 20 gives 30 per row, so 90 for 3 rows.
  EXPECT_EQ(h, 3 * (3 * fm.height() / 2));

  // Twice too wide: drawn at half the font size, which is restored afterwards.
  const int bottom = grid.Draw(painter, 10, 10, w / 2, 1000);
  EXPECT_GT(bottom, 10);
  EXPECT_EQ(painter.font().pointSize(), 12);
  // Deleting column 0 moves the text of column 1 into column 0.
  grid.DeleteColumn(0);
  EXPECT_EQ(grid.ColumnCount(), 1);
  EXPECT_EQ(grid.Cell(0, 0), "K^D^ = 5 nM");

  // Without outer lines the frame is gone but the cells stay separated.
  TPrintGrid lines;
  // Outer lines are off and inner lines are on, as the pixel checks below expect.
  lines.SetLines(false, true);
  lines.AddCell(0, "aaaa");
  lines.AddCell(0, "bbbb");
  lines.AddCell(1, "cccc");
  QImage table(200, 100, QImage::Format_RGB32);
  table.fill(Qt::white);
  QPainter tp(&table);
  tp.setFont(font);
  lines.Draw(tp, 5, 5, 200, 100);
  int framePixels = 0;
  for (int y = 0; y < 100; ++y) framePixels += table.pixel(5, y) != qRgb(255, 255, 255) ? 1 : 0;
  EXPECT_LE(framePixels, 1);  // no left line: only where the row separator starts
  int inner = 0;
  for (int x = 0; x < 200; ++x) inner += table.pixel(x, 5) != qRgb(255, 255, 255) ? 1 : 0;
  EXPECT_LE(inner, 1);  // no top line: only where the column separator ends
  // The row separator runs across both columns.
  int separator = 0;
  // The longest black run in any row below the top edge must come from a separator that spans both
  // columns.
  for (int y = 6; y < 100; ++y) {
    int run = 0;
    for (int x = 0; x < 200; ++x) run += table.pixel(x, y) == qRgb(0, 0, 0) ? 1 : 0;
    separator = std::max(separator, run);
  }
  EXPECT_GT(separator, 60);
}

TEST_F(PlotGraphTest, WidgetPaintsOffscreenAndBlanksOnRequest) {
  TPlot plot;
  plot.resize(320, 240);
  plot.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
  plot.SetDataPtrs(store.Raw());
  // Paint draws into the widget's offscreen image, and Image() returns that picture.
  plot.Paint();
  int coloured = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) coloured += plot.Image().pixel(x, y) == qRgb(0, 0, 255) ? 1 : 0;
  EXPECT_GT(coloured, 50);  // curve 0 is blue

  // A blanked graph draws only a white interior. Selection adds a blue outline, which the corner
  // pixel shows.
  plot.SetBlanked(true);
  plot.SetSelected(true);
  plot.Paint();
  const QImage& blank = plot.Image();
  EXPECT_EQ(blank.pixel(0, 0), qRgb(0, 0, 255));  // the selected graph's outline
  EXPECT_EQ(blank.pixel(160, 120), qRgb(255, 255, 255));

  // Unbinding leaves a white graph and no pointer into the store.
  plot.SetBlanked(false);
  // Unbind drops the pointers into the store, so the next paint finds no data.
  plot.Unbind();
  plot.Paint();
  EXPECT_FALSE(plot.HasData());
  EXPECT_EQ(plot.Image().pixel(160, 120), qRgb(255, 255, 255));
}

TEST_F(PlotGraphTest, HeadlessPngOfASlot) {
  testing::RecordingHost host;
  // An Analysis built on a recording host needs no window, as in a batch run.
  Analysis analysis(host);
  ASSERT_TRUE(testing::LoadCurves(
      analysis, {testing::SampledCurve(1, 1, 0, 0.5, 200, [](double t) { return t * t; })}));
  // The red pixels expected below come from this flags value.
  analysis.Store.Raw().CurveFlags[0] = 3;
  const testing::ScratchFolder folder("delvorin_plot_headless");
  const std::string path = folder.Path("slot.png");
  std::string error;
  ASSERT_TRUE(RenderSlotPng(analysis, StageRaw, path, 500, 300, &error)) << error;
  QImage image(QString::fromStdString(path));
  std::filesystem::remove(path);
  ASSERT_EQ(image.size(), QSize(500, 300));
  int red = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 500; ++x) red += image.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
  EXPECT_GT(red, 300);
  // The Zero slot was never filled because no pipeline ran, so rendering it fails and the error
  // text says "no data".
  EXPECT_FALSE(RenderSlotPng(analysis, StageZero, path, 500, 300, &error));
  EXPECT_NE(error.find("no data"), std::string::npos);
}

}  // namespace
}  // namespace delvorin
