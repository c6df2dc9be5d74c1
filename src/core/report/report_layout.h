// Where the printed report puts things on a page: the margin and the printable area, and
// the cells of the Result graphs (two per row, three rows per page; one column per flow
// cell when the page shows every ligand and analyte apart), the solvent chart first.
#pragma once

#include <vector>

namespace delvorin {

class Analysis;

struct ReportPage {
  int Margin = 0;  // half an inch
  int Width = 0;   // printable width and height, 80 % of them with "80%"
  int Height = 0;
  int Bottom() const { return Margin + Height; }
  // The top of the footer's texts, a little below the printable area.
  int FooterTop() const { return Bottom() + 11; }
};

// The geometry of a page of pageWidth x pageHeight pixels at dotsPerInch.
ReportPage ReportPageGeometry(int dotsPerInch, int pageWidth, int pageHeight, bool eightyPercent);

struct ReportCell {
  int Page = 0;  // 0: the first page of the graphs
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

struct GraphPlacement {
  bool Chart = false;  // the solvent standard chart is drawn in ChartCell
  ReportCell ChartCell;
  std::vector<ReportCell> Graphs;
  int PageCount() const;
};

// Cells for graphCount graphs. columns 0: two columns of w = W/2 by h = H/3; columns n > 0:
// n columns of W/n by H/(n + 2). Each graph is drawn 5/6 of its cell's height high. The
// chart, when asked for, takes the first cell. The first row starts at top on page 0 (the
// margin: a page of their own); a row goes on the next page when its graphs would pass the
// bottom of the printable area.
GraphPlacement PlaceReportGraphs(const ReportPage& page, int graphCount, bool chart, int columns,
                                 int top = -1);

// Where the graphs start on the page the text part ended on, its last line at textBottom:
// a little below it when a row of graphs still fits there (a short last page of text takes
// the graphs that follow rather than print nearly empty), else -1: a new page.
int GraphsTopBelowText(const ReportPage& page, int textBottom, int columns);

// The number of columns the Result graphs print in: the number of flow cells 1 to 4 with
// a curve in the result stage when the page shows every ligand and analyte apart, both
// selectors are at "all" and the chart is not printed (-1 when that number is 0: nothing
// is printed); 0 for the usual two columns.
int ReportGraphColumns(const Analysis& a, bool chart);

}  // namespace delvorin
