/*
 * Computes where the printed report's parts go on a page. ReportPageGeometry gives the margin and
 * the printable area, and ReportGraphColumns picks the column count from the analysis.
 * GraphsTopBelowText decides whether the graphs may start on the last page of text and gives the
 * top that PlaceReportGraphs starts from. PlaceReportGraphs then lays the cells out row by row and
 * page by page, using the cell size that ReportCellSize derives from the column count.
 */
#include "core/report/report_layout.h"

#include <algorithm>
#include <array>

#include "core/analysis.h"

namespace delvorin {

ReportPage ReportPageGeometry(int dotsPerInch, int pageWidth, int pageHeight, bool eighty) {
  ReportPage p;
  // Integer division throughout: at 600 dpi on a 4960-pixel-wide page the margin is 300 and the
  // width 4360, or 3488 with the 80 % option.
  p.Margin = dotsPerInch / 2;
  p.Width = pageWidth - 2 * p.Margin;
  p.Height = pageHeight - 2 * p.Margin;
  if (eighty) {
    p.Width = p.Width * 80 / 100;
    p.Height = p.Height * 80 / 100;
  }
  return p;
}

int GraphPlacement::PageCount() const {
  // A chart with no graphs still fills one page.
  int pages = Chart ? 1 : 0;
  for (const ReportCell& c : Graphs) pages = std::max(pages, c.Page + 1);
  return pages;
}

namespace {

struct CellSize {
  int Width = 0;
  int Height = 0;  // of the cell; the graph is drawn 5/6 of it high
  int Drawn() const { return 5 * Height / 6; }
};

CellSize ReportCellSize(const ReportPage& page, int columns) {
  // For example, three columns give cells of W/3 by H/5.
  if (columns > 0) return {page.Width / columns, page.Height / (columns + 2)};
  return {page.Width / 2, page.Height / 3};
}

}  // namespace

GraphPlacement PlaceReportGraphs(const ReportPage& page, int graphCount, bool chart, int columns,
                                 int top) {
  GraphPlacement out;
  const int m = page.Margin;
  const CellSize cell = ReportCellSize(page, columns);
  const int w = cell.Width;
  const int h = cell.Height;
  const int drawn = cell.Drawn();
  int a = m;
  // A top of -1, or any top above the margin, starts the first row at the margin.
  int b = top > m ? top : m;
  int sheet = 0;
  if (chart) {
    out.Chart = true;
    out.ChartCell = {0, m, b, w, drawn};
    a = m + w;
    if (page.Width < a) {
      a = m;
      b += h;
    }
  }
  bool full = false;
  for (int g = 0; g < graphCount; ++g) {
    // The page break waits until a graph actually needs the new page, so a full last row leaves no
    // empty page behind it.
    if (full) {
      ++sheet;
      b = m;
      full = false;
    }
    out.Graphs.push_back({sheet, a, b, w, drawn});
    // With W = 4000, m = 300 and w = 2000, the first graph sits at 300 and the second at 2300;
    // 4300 then passes 4000, so the third starts a new row.
    if (page.Width < a + w) {
      // No room for another column: the next row, on the next page when its graphs would
      // pass the bottom.
      a = m;
      b += h;
      // Only the drawn 5/6 of the next row's cells has to fit above the bottom.
      full = b + drawn > page.Bottom();
    } else {
      a += w;
    }
  }
  return out;
}

int GraphsTopBelowText(const ReportPage& page, int textBottom, int columns) {
  // One line of 10 points (a sixth of an inch on the page's scale) between text and graphs.
  const int top = textBottom + page.Margin / 3;
  return top + ReportCellSize(page, columns).Drawn() <= page.Bottom() ? top : -1;
}

int ReportGraphColumns(const Analysis& a, bool chart) {
  const ResultPage& r = a.Page.Result;
  if (!(r.ShowLigand && r.ShowAnalyte) || chart || a.FcListBox.ItemIndex != 0 ||
      a.AnalyteListBox.ItemIndex != 0)
    return 0;
  std::array<bool, 5> seen{};
  const StageBuffer& slot = a.Store.Slot(StageResult);
  const CurveInfo& info = a.Store.Info();
  if (slot.Allocated() && !info.Empty())
    for (int c = 0; c < slot.CurveCount; ++c) {
      const int raw = slot.RawCurve[static_cast<size_t>(c)];
      if (raw < 0 || static_cast<size_t>(raw) >= info.FlowCell.size()) continue;
      const int fc = info.FlowCell[static_cast<size_t>(raw)];
      // Flow cells outside 1 to 4 are not counted, and index 0 of seen stays unused.
      if (fc >= 1 && fc <= 4) seen[static_cast<size_t>(fc)] = true;
    }
  const int n = static_cast<int>(std::count(seen.begin() + 1, seen.end(), true));
  return n == 0 ? -1 : n;
}

}  // namespace delvorin
