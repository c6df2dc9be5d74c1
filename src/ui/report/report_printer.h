// The printed report drawn on a painter over any paged device (a printer, a PDF writer):
// an optional text part (header, method details with the analyte and injection tables,
// the affinity, percent-bound and kinetics tables) and an optional graph part (the solvent
// standard chart and the Result graphs), as the print options of the analysis choose,
// with the file name and page number at the foot of each page. Texts are drawn as text.
#pragma once

#include <vector>

#include "core/plot/table_text.h"
#include "core/report/report_layout.h"
#include "core/report/report_log.h"

class QPainter;
class QPagedPaintDevice;

namespace delvorin {

class Analysis;
class PlotGraph;
class TPrintGrid;

class ReportPrinter {
 public:
  // The painter is active on device; graphs are the Result graphs in page order.
  ReportPrinter(QPainter& painter, QPagedPaintDevice& device, Analysis& analysis,
                std::vector<PlotGraph*> graphs);

  // The sections the options choose, page after page; returns what went on each page.
  ReportLog Print();

  const ReportPage& Page() const { return page_; }

 private:
  // Returns the y below the text part's last line.
  int PrintTextReport();
  // The graphs below the text part's last line when a row fits there (textBottom -1: no
  // text part), else from the top of a new page.
  void PrintResultGraphs(int textBottom);
  void PrintPageFooter();
  void NewPage();
  void Note(const std::string& section);

  void SetFont(int points);
  // The next y of the text part; a new page first when height more would pass the bottom.
  int Room(int y, int height);
  int PrintHeader();
  int PrintSummary(int y);
  int PrintMethodDetails(int y);
  int PrintTable(const TableText& table, int y, const std::string& section);
  // A paragraph wrapped to the page width under a table ("" prints nothing).
  int PrintNote(const std::string& text, int y, const std::string& section);
  // A table and the note under it, on one page when they fit on one.
  int PrintTableWithNote(const TableText& table, const std::string& note, int y,
                         const std::string& tableSection, const std::string& noteSection);
  int TableHeight(const TableText& table);
  int NoteHeight(const std::string& text);

  QPainter& painter_;
  QPagedPaintDevice& device_;
  Analysis& a_;
  std::vector<PlotGraph*> graphs_;
  ReportPage page_;
  ReportLog log_;
};

}  // namespace delvorin
