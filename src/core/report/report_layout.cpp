#include "core/report/report_layout.h"

#include <algorithm>
#include <array>

#include "core/analysis.h"

namespace delvorin {

ReportPage ReportPageGeometry(int dotsPerInch, int pageWidth, int pageHeight, bool eighty) {
  ReportPage p;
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
  int pages = Chart ? 1 : 0;
  for (const ReportCell& c : Graphs) pages = std::max(pages, c.Page + 1);
  return pages;
}

GraphPlacement PlaceReportGraphs(const ReportPage& page, int graphCount, bool chart, int columns) {
  GraphPlacement out;
  const int m = page.Margin;
  const int w = columns > 0 ? page.Width / columns : page.Width / 2;
  const int h = columns > 0 ? page.Height / (columns + 2) : page.Height / 3;
  const int drawn = 5 * h / 6;
  int a = m;
  int b = m;
  int sheet = 0;
  if (chart) {
    out.Chart = true;
    out.ChartCell = {0, m, m, w, drawn};
    a = m + w;
    if (page.Width < a) {
      a = m;
      b = m + h;
    }
  }
  bool full = false;
  for (int g = 0; g < graphCount; ++g) {
    if (full) {
      ++sheet;
      b = m;
      full = false;
    }
    out.Graphs.push_back({sheet, a, b, w, drawn});
    if (page.Width < a + w) {
      // No room for another column: the next row, and the page is full below the last.
      a = m;
      full = page.Height < b + h;
      b += h;
    } else {
      a += w;
    }
  }
  return out;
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
      if (fc >= 1 && fc <= 4) seen[static_cast<size_t>(fc)] = true;
    }
  const int n = static_cast<int>(std::count(seen.begin() + 1, seen.end(), true));
  return n == 0 ? -1 : n;
}

}  // namespace delvorin
