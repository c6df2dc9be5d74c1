// The page geometry of the printed report and where the Result graphs go on its pages.
#include "core/report/report_layout.h"

#include <gtest/gtest.h>

namespace delvorin::testing {
namespace {

// An A4 page at 300 dots per inch.
constexpr int kDpi = 300;
constexpr int kPageW = 2480;
constexpr int kPageH = 3508;

TEST(ReportPageGeometry, HalfInchMarginAndEightyPercentOfTheRest) {
  const ReportPage full = ReportPageGeometry(kDpi, kPageW, kPageH, false);
  EXPECT_EQ(full.Margin, 150);
  EXPECT_EQ(full.Width, kPageW - 300);
  EXPECT_EQ(full.Height, kPageH - 300);
  EXPECT_EQ(full.FooterTop(), 150 + full.Height + 11);
  const ReportPage small = ReportPageGeometry(kDpi, kPageW, kPageH, true);
  EXPECT_EQ(small.Margin, 150);
  EXPECT_EQ(small.Width, (kPageW - 300) * 80 / 100);
  EXPECT_EQ(small.Height, (kPageH - 300) * 80 / 100);
  EXPECT_EQ(small.FooterTop(), 150 + small.Height + 11);  // just below the reduced area
}

TEST(PlaceReportGraphs, TwoPerRowThreeRowsPerPage) {
  const ReportPage p = ReportPageGeometry(kDpi, kPageW, kPageH, false);
  const GraphPlacement place = PlaceReportGraphs(p, 13, false, 0);
  ASSERT_EQ(place.Graphs.size(), 13u);
  EXPECT_FALSE(place.Chart);
  EXPECT_EQ(place.PageCount(), 3);
  const int w = p.Width / 2;
  const int h = p.Height / 3;
  for (size_t g = 0; g < place.Graphs.size(); ++g) {
    const ReportCell& c = place.Graphs[g];
    const int onPage = static_cast<int>(g % 6);
    EXPECT_EQ(c.Page, static_cast<int>(g / 6)) << g;
    EXPECT_EQ(c.Left, p.Margin + (onPage % 2) * w) << g;
    EXPECT_EQ(c.Top, p.Margin + (onPage / 2) * h) << g;
    EXPECT_EQ(c.Width, w);
    EXPECT_EQ(c.Height, 5 * h / 6);
    // Every graph lies inside the printable area.
    EXPECT_LE(c.Left + c.Width, p.Margin + p.Width);
    EXPECT_LE(c.Top + c.Height, p.Bottom());
  }
}

TEST(PlaceReportGraphs, TheChartTakesTheFirstCellAndEightyPercentShrinksTheCells) {
  const ReportPage p = ReportPageGeometry(kDpi, kPageW, kPageH, true);
  const GraphPlacement place = PlaceReportGraphs(p, 6, true, 0);
  ASSERT_TRUE(place.Chart);
  EXPECT_EQ(place.ChartCell.Left, p.Margin);
  EXPECT_EQ(place.ChartCell.Top, p.Margin);
  EXPECT_EQ(place.Graphs[0].Left, p.Margin + p.Width / 2);
  EXPECT_EQ(place.Graphs[0].Top, p.Margin);
  EXPECT_EQ(place.Graphs[5].Page, 1);  // the sixth graph is the seventh cell
  EXPECT_EQ(place.PageCount(), 2);
  for (const ReportCell& c : place.Graphs) {
    EXPECT_LE(c.Left + c.Width, p.Margin + p.Width);
    EXPECT_LE(c.Top + c.Height, p.Bottom());
  }
}

TEST(PlaceReportGraphs, OneColumnPerFlowCell) {
  const ReportPage p = ReportPageGeometry(kDpi, kPageW, kPageH, false);
  // Three flow cells: rows of three, five rows to a page.
  const GraphPlacement place = PlaceReportGraphs(p, 18, false, 3);
  const int w = p.Width / 3;
  const int h = p.Height / 5;
  EXPECT_EQ(place.Graphs[2].Left, p.Margin + 2 * w);
  EXPECT_EQ(place.Graphs[3].Left, p.Margin);
  EXPECT_EQ(place.Graphs[3].Top, p.Margin + h);
  EXPECT_EQ(place.Graphs[14].Page, 0);
  EXPECT_EQ(place.Graphs[15].Page, 1);
  EXPECT_EQ(place.Graphs[15].Top, p.Margin);
  EXPECT_EQ(PlaceReportGraphs(p, 0, false, 0).PageCount(), 0);
}

// A short last page of text takes the graphs that follow; a page the text nearly fills
// leaves them to the next one. Text ending at a fraction of the printable height, in the
// usual two columns and one column per flow cell.
TEST(GraphsTopBelowText, AShortLastPageOfTextTakesTheGraphs) {
  const ReportPage p = ReportPageGeometry(kDpi, kPageW, kPageH, false);
  struct Case {
    double filled;  // of the printable height
    int columns;
    int rowsBelow;  // graph rows that fit below the text (0: the graphs take a new page)
  } cases[] = {{0.10, 0, 2}, {0.30, 0, 2}, {0.50, 0, 1}, {0.75, 0, 0},
               {0.95, 0, 0}, {0.10, 3, 4}, {0.85, 3, 0}};
  for (const Case& c : cases) {
    const int textBottom = p.Margin + static_cast<int>(c.filled * p.Height);
    const int top = GraphsTopBelowText(p, textBottom, c.columns);
    if (c.rowsBelow == 0) {
      EXPECT_EQ(top, -1) << c.filled;
      continue;
    }
    ASSERT_GT(top, textBottom) << c.filled;
    const int perRow = c.columns > 0 ? c.columns : 2;
    const GraphPlacement place = PlaceReportGraphs(p, 30, false, c.columns, top);
    int onFirst = 0;
    for (const ReportCell& cell : place.Graphs) {
      EXPECT_LE(cell.Top + cell.Height, p.Bottom());
      if (cell.Page == 0) {
        EXPECT_GE(cell.Top, top);
        ++onFirst;
      } else {
        EXPECT_GE(cell.Top, p.Margin);
      }
    }
    EXPECT_EQ(onFirst, c.rowsBelow * perRow) << c.filled << " " << c.columns;
    // The next page is full again.
    const int perPage = (c.columns > 0 ? c.columns + 2 : 3) * perRow;
    EXPECT_EQ(place.Graphs[static_cast<size_t>(onFirst)].Page, 1);
    EXPECT_EQ(place.Graphs[static_cast<size_t>(onFirst + perPage - 1)].Page, 1);
    EXPECT_EQ(place.Graphs[static_cast<size_t>(onFirst + perPage)].Page, 2);
  }
}

}  // namespace
}  // namespace delvorin::testing
