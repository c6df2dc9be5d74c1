/*
 * Lays out the report from top to bottom with a running y in device pixels: each section takes y,
 * asks Room for space and returns the y below its output. Room and PrintResultGraphs call
 * PrintPageFooter before NewPage, so each footer reads the number of the page it sits on. Note
 * records every section drawn on the last page of log_, which Print resets and returns. SetFont
 * also resets the pen and brush, so sections call it before they measure or draw.
 */
#include "ui/report/report_printer.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

#include "core/analysis.h"
#include "core/build_info.h"
#include "core/report/method_details.h"
#include "core/report/print_dialog_rules.h"
#include "core/report/replicates_table.h"
#include "core/report/report_tables.h"
#include "core/report/results_summary.h"
#include "core/report/steps_table.h"
#include "core/results/replicates.h"
#include "core/results/result_rows.h"
#include "core/stages/affinity_limits.h"
#include "ui/pages/standard_chart.h"
#include "ui/plot/plot_graph.h"
#include "ui/plot/result_graph_binding.h"
#include "ui/report/report_direct_tables.h"

namespace delvorin {

namespace {

// drawText takes a baseline; adding the ascent lets callers give the top of the text instead.
void TextTopAt(QPainter& painter, int x, int y, const QString& text) {
  painter.drawText(x, y + painter.fontMetrics().ascent(), text);
}

}  // namespace

ReportPrinter::ReportPrinter(QPainter& painter, QPagedPaintDevice& device, Analysis& analysis,
                             std::vector<PlotGraph*> graphs)
    : painter_(painter), device_(device), a_(analysis), graphs_(std::move(graphs)) {
  // The geometry comes from the device's vertical DPI and pixel size, with the Scale80Button check
  // passed along.
  page_ = ReportPageGeometry(device.logicalDpiY(), device.width(), device.height(),
                             a_.Page.Print.Scale80Button.Checked);
}

ReportLog ReportPrinter::Print() {
  // The log is reset so one printer can print again, and page 1 exists before anything is drawn.
  log_ = ReportLog{};
  log_.Pages.push_back({1, {}});
  const PrintOptions& o = a_.Page.Print;
  const bool graphs = o.PrintGraphCheck.Checked;
  // The graphs follow the text on its last page when a row of them fits there.
  int textBottom = -1;
  if (HasTextSections(o)) textBottom = PrintTextReport();
  if (graphs) PrintResultGraphs(textBottom);
  // Earlier pages got their footers when the page was turned; this footer is for the last page,
  // and it is drawn only when something was printed.
  if (HasTextSections(o) || graphs) PrintPageFooter();
  return log_;
}

void ReportPrinter::SetFont(int points) {
  QFont font("Arial");
  font.setPointSize(points);
  painter_.setFont(font);
  // Each font change also resets a 2-pixel black pen and an empty brush, so state left by earlier
  // drawing does not carry over.
  painter_.setPen(QPen(Qt::black, 2));
  painter_.setBrush(Qt::NoBrush);
}

void ReportPrinter::Note(const std::string& section) {
  log_.Pages.back().Sections.push_back(section);
}

void ReportPrinter::NewPage() {
  device_.newPage();
  // Page numbers run on from the log: after page 1, Pages holds one entry, so the new page gets
  // number 2.
  log_.Pages.push_back({static_cast<int>(log_.Pages.size()) + 1, {}});
}

int ReportPrinter::Room(int y, int height) {
  // A block that starts at the top margin stays on its page even when it is taller than the page,
  // so it is never pushed from one new page to the next. Example: margin 100, bottom 3000, y 2950
  // and height 100 give 3050, past the bottom, so the footer is drawn, a new page starts and y
  // becomes 100.
  if (y + height <= page_.Bottom() || y <= page_.Margin) return y;
  PrintPageFooter();
  NewPage();
  return page_.Margin;
}

void ReportPrinter::PrintPageFooter() {
  const PrintOptions& o = a_.Page.Print;
  if (!o.PageNameCheck.Checked && !o.PageNumberCheck.Checked) return;
  SetFont(10);
  painter_.setPen(Qt::black);
  const int top = page_.FooterTop();
  if (o.PageNameCheck.Checked)
    TextTopAt(painter_, page_.Margin, top, QString::fromStdString(ReportFileName(a_.DataFilePath)));
  if (o.PageNumberCheck.Checked) {
    const QString number = QString::number(log_.Pages.back().Number);
    TextTopAt(painter_,
              page_.Margin + page_.Width - painter_.fontMetrics().horizontalAdvance(number), top,
              number);
  }
  Note("footer");
}

int ReportPrinter::PrintHeader() {
  const int m = page_.Margin;
  SetFont(16);
  TextTopAt(painter_, m, m, QString::fromStdString(ReportFileName(a_.DataFilePath)));
  int y = m + painter_.fontMetrics().height();
  SetFont(10);
  // The date in ISO form reads the same in every country.
  const QDateTime now = QDateTime::currentDateTime();
  const QString stamp = now.toString("HH:mm") + "  " + now.date().toString(Qt::ISODate);
  const QFontMetrics fm = painter_.fontMetrics();
  // The baseline sits at y minus the 10-point descent, so the stamp ends at the foot of the title
  // line, right-aligned.
  painter_.drawText(m + page_.Width - fm.horizontalAdvance(stamp), y - fm.descent(), stamp);
  TextTopAt(painter_, m, y, "(" + QString::fromStdString(a_.DataFilePath) + ")");
  y += fm.height();
  Note("header");
  return y;
}

int ReportPrinter::PrintMethodDetails(int y) {
  const int m = page_.Margin;
  const int line = painter_.fontMetrics().height();
  Note("method details");
  for (const std::string& text : MethodDetailLines(a_)) {
    const int top = Room(y, line);
    // Room returns a different y only after turning the page, so the section is noted again on the
    // new page.
    if (top != y) Note("method details");
    y = top;
    TextTopAt(painter_, m, y, QString::fromStdString(text));
    y += line;
  }
  const DirectTable analytes = AnalyteReportTable(a_);
  // A measuring run with draw off returns the y below the table; subtracting y gives the table's
  // height, so the whole table moves to a new page when it would not fit.
  y = Room(y, PrintAnalyteTable(painter_, analytes, m, y, false) - y);
  y = PrintAnalyteTable(painter_, analytes, m, y, true);
  Note("Analytes");
  const DirectTable injections = InjectionReportTable(a_);
  // PrintInjectionTable may leave a shrunken font after drawing, so the saved font is put back
  // afterwards.
  const QFont font = painter_.font();
  y = Room(y, PrintInjectionTable(painter_, injections, m, y, page_.Width, false) - y);
  y = PrintInjectionTable(painter_, injections, m, y, page_.Width, true);
  painter_.setFont(font);
  Note("Injections");
  return y;
}

int ReportPrinter::TableHeight(const TableText& table) {
  if (table.Empty()) return 0;
  TPrintGrid grid;
  AssignPrintGrid(grid, table);
  // The table is measured at the same 10-point font that PrintTable draws with, so the height
  // matches.
  SetFont(10);
  int width = 0;
  int height = 0;
  grid.Measure(painter_, width, height);
  return height;
}

int ReportPrinter::PrintTable(const TableText& table, int y, const std::string& section) {
  if (table.Empty()) return y;
  TPrintGrid grid;
  AssignPrintGrid(grid, table);
  y = Room(y, TableHeight(table));
  SetFont(10);
  // The table is drawn across the page width, with the room left above the bottom. A non-positive
  // result from Draw leaves y where the table started.
  const int below = grid.Draw(painter_, page_.Margin, y, page_.Width, page_.Bottom() - y);
  Note(section);
  return below > 0 ? below : y;
}

int ReportPrinter::NoteHeight(const std::string& text) {
  if (text.empty()) return 0;
  SetFont(10);
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
  // The bounding box of the text wrapped to the page width gives the height of all its lines; the
  // area's top of 0 does not affect that height.
  const QRect area(page_.Margin, 0, page_.Width, page_.Bottom());
  return painter_.boundingRect(area, flags, QString::fromStdString(text)).height();
}

int ReportPrinter::PrintNote(const std::string& text, int y, const std::string& section) {
  if (text.empty()) return y;
  const int height = NoteHeight(text);
  y = Room(y, height);
  SetFont(10);
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
  painter_.drawText(QRect(page_.Margin, y, page_.Width, height), flags,
                    QString::fromStdString(text));
  Note(section);
  return y + height;
}

int ReportPrinter::PrintTableWithNote(const TableText& table, const std::string& note, int y,
                                      const std::string& tableSection,
                                      const std::string& noteSection) {
  // The note says what the table's numbers mean: it goes on the table's page.
  if (!table.Empty()) y = Room(y, TableHeight(table) + NoteHeight(note));
  // With an empty table, PrintTable returns y unchanged and PrintNote makes its own room.
  y = PrintTable(table, y, tableSection);
  return PrintNote(note, y, noteSection);
}

int ReportPrinter::PrintSummary(int y) {
  const ResultsSummary summary =
      SummariseResults(CollectResultRows(a_), a_.DataFilePath, VersionText(), a_.MethodSavedDate);
  y = PrintTable(summary.Fits, y, "results summary");
  SetFont(10);
  const int line = painter_.fontMetrics().height();
  // Half a line separates the fits table from the summary lines; the y + line returned leaves a
  // blank line after them.
  y += line / 2;
  for (const std::string& text : summary.Lines) {
    y = Room(y, line);
    TextTopAt(painter_, page_.Margin, y, QString::fromStdString(text));
    y += line;
  }
  Note("summary lines");
  return y + line;
}

int ReportPrinter::PrintTextReport() {
  const PrintOptions& o = a_.Page.Print;
  int y = PrintHeader();
  SetFont(10);
  if (o.SummaryCheck.Checked) y = PrintSummary(y);
  if (o.MethodDetailsCheck.Checked) y = PrintMethodDetails(y);
  if (o.AffinityTableCheck.Checked) {
    // The percent-bound table comes once, after every flow cell's affinity table, when any fitted
    // flow cell has CalcBound set.
    bool percent = false;
    for (int fc = 1; fc <= kFlowCellCount; ++fc) {
      const AffinityCellSettings& s = a_.Page.Affinity.Settings(fc);
      if (!s.AffinityFitOn) continue;
      // A KD shown as a limit, responses not at steady state: the page's words go along.
      y = PrintTableWithNote(AffinityReportTable(a_, fc), AffinityLimitWarning(a_, fc), y,
                             "affinity table " + std::to_string(fc),
                             "affinity note " + std::to_string(fc));
      percent |= s.CalcBound;
    }
    if (percent) y = PrintTable(PercentBoundReportTable(a_), y, "percent bound table");
  }
  if (o.KineticsTableCheck.Checked)
    for (int fc = 1; fc <= kFlowCellCount; ++fc)
      if (a_.Page.Kinetics.Settings(fc).KineticModel != 0) {
        const std::string cell = std::to_string(fc);
        y = PrintTable(KineticsReportTable(a_, fc), y, "kinetics table " + cell);
        // A single-cycle flow cell's injection steps, under its constants.
        y = PrintTable(StepsReportTable(a_, fc), y, "steps table " + cell);
        // A comparison of the flow cell's models, when one was run, with its verdict.
        const TableText comparison = ModelComparisonReportTable(a_, fc);
        if (comparison.Empty()) continue;
        y = PrintTableWithNote(comparison, ModelComparisonReportVerdict(a_, fc), y,
                               "model comparison " + cell, "model comparison note " + cell);
      }
  // The results of one analyte and model over the flow cells.
  if (o.ReplicatesCheck.Checked)
    y = PrintTable(ReplicatesReportTable(SummariseReplicates(CollectResultRows(a_))), y,
                   "replicates");
  return y;
}

void ReportPrinter::PrintResultGraphs(int textBottom) {
  const PrintOptions& o = a_.Page.Print;
  const bool chart = o.DMSOGraphCheck.Checked;
  const int columns = ReportGraphColumns(a_, chart);
  // A negative column count means no graph part is printed, not even the chart.
  if (columns < 0) return;
  // A top of -1 means starting at the top of a page; with no text part, that is still page 1.
  const int top = textBottom < 0 ? -1 : GraphsTopBelowText(page_, textBottom, columns);
  // When text was printed but no row of graphs fits below it, the graphs begin on a new page.
  if (textBottom >= 0 && top < 0) {
    PrintPageFooter();
    NewPage();
  }
  const GraphPlacement place =
      PlaceReportGraphs(page_, static_cast<int>(graphs_.size()), chart, columns, top);
  unsigned options = PlotForPrinter;
  if (!o.ColorCheck.Checked) options |= PlotMonochrome;
  if (!o.ScaleCheck.Checked) options |= PlotCommonScale;
  if (place.Chart) {
    const ReportCell& c = place.ChartCell;
    // save and restore keep whatever painter state the chart sets from reaching the graphs.
    painter_.save();
    DrawStandardChart(painter_, a_, c.Left, c.Top, c.Width, c.Height, o.ColorCheck.Checked, true);
    painter_.restore();
    Note("standard chart");
  }
  // Placement pages count from the page the graphs start on, numbered 0. A cell whose Page is
  // above sheet turns the page before it is drawn.
  int sheet = 0;
  for (size_t g = 0; g < graphs_.size(); ++g) {
    const ReportCell& c = place.Graphs[g];
    if (c.Page > sheet) {
      PrintPageFooter();
      NewPage();
      sheet = c.Page;
    }
    painter_.save();
    graphs_[g]->Plot(painter_, c.Left, c.Top, c.Width, c.Height, options);
    painter_.restore();
    Note("graph " + std::to_string(g + 1));
  }
}

}  // namespace delvorin
