// The printed report written to PDF files: which sections land on which page as the print
// options choose, page breaks of the graphs and tables, and the injection table's font.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <memory>

#include "core/analysis.h"
#include "core/report/print_dialog_rules.h"
#include "core/report/report_tables.h"
#include "support/kinetic_run.h"
#include "support/qt_test_app.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"
#include "ui/plot/stage_graph.h"
#include "ui/report/report_direct_tables.h"
#include "ui/report/report_pdf.h"

namespace delvorin::testing {
namespace {

std::vector<std::string> Sections(const ReportLog& log, size_t page) {
  return page < log.Pages.size() ? log.Pages[page].Sections : std::vector<std::string>{};
}

bool Holds(const std::vector<std::string>& sections, const std::string& name) {
  return std::find(sections.begin(), sections.end(), name) != sections.end();
}

class ReportPdfTest : public QtAppTest {
 protected:
  ReportPdfTest() : a(host) {
    a.Reset();
    EXPECT_TRUE(LoadKineticRun(a));
    a.DataFilePath = "/runs/binding run.txt";
    // Each test ticks the sections it prints.
    for (CheckBox* box : {&o.MethodDetailsCheck, &o.AffinityTableCheck, &o.KineticsTableCheck,
                          &o.SummaryCheck, &o.PrintGraphCheck})
      box->Checked = false;
  }
  // n graphs of the loaded curves, bound by hand as any page binds its graph.
  void MakeGraphs(int n) {
    for (int g = 0; g < n; ++g) {
      graphs.push_back(std::make_unique<PlotGraph>());
      BindStageGraph(*graphs.back(), a.Store, StageRaw, a.GraphProps.StageProps[0],
                     QString("Graph %1").arg(g + 1), false);
    }
  }
  ReportLog Write() {
    std::vector<PlotGraph*> shown;
    for (const auto& g : graphs) shown.push_back(g.get());
    ReportLog log;
    std::string error;
    const std::string path = folder.Path("report.pdf");
    AcceptPrintDialog(a);
    EXPECT_TRUE(WriteReportPdf(a, shown, path, log, error)) << error;
    EXPECT_EQ(FileBytes(path).substr(0, 5), "%PDF-");
    return log;
  }
  RecordingHost host;
  Analysis a;
  PrintOptions& o = a.Page.Print;
  std::vector<std::unique_ptr<PlotGraph>> graphs;
  ScratchFolder folder{"delvorin_report"};
};

TEST_F(ReportPdfTest, OnlyTheResultPageStartsWithGraphsSixToAPage) {
  o.PrintGraphCheck.Checked = true;
  MakeGraphs(7);
  const ReportLog log = Write();
  ASSERT_EQ(log.Pages.size(), 2u);
  EXPECT_FALSE(log.Has("header"));
  EXPECT_EQ(Sections(log, 0), (std::vector<std::string>{"graph 1", "graph 2", "graph 3", "graph 4",
                                                        "graph 5", "graph 6", "footer"}));
  EXPECT_EQ(Sections(log, 1), (std::vector<std::string>{"graph 7", "footer"}));

  // 80 % shrinks the cells, not the number of graphs to a page; no footers when neither
  // the name nor the number is asked for.
  o.Scale80Button.Checked = true;
  o.Scale100Button.Checked = false;
  o.PageNameCheck.Checked = false;
  o.PageNumberCheck.Checked = false;
  const ReportLog small = Write();
  ASSERT_EQ(small.Pages.size(), 2u);
  EXPECT_FALSE(small.Has("footer"));
}

TEST_F(ReportPdfTest, TheChartTakesTheFirstCell) {
  a.Switch.Solvent = true;
  o.PrintGraphCheck.Checked = true;
  o.DMSOGraphCheck.Checked = true;
  MakeGraphs(6);
  const ReportLog log = Write();
  ASSERT_EQ(log.Pages.size(), 2u);
  EXPECT_EQ(Sections(log, 0).front(), "standard chart");
  EXPECT_TRUE(Holds(Sections(log, 0), "graph 5"));
  EXPECT_EQ(Sections(log, 1).front(), "graph 6");
}

TEST_F(ReportPdfTest, AShortTextPartTakesTheGraphsThatFollow) {
  o.MethodDetailsCheck.Checked = true;
  o.SummaryCheck.Checked = true;
  MakeGraphs(8);
  ReportLog log = Write();
  ASSERT_EQ(log.Pages.size(), 1u);  // no empty page left after the text part
  EXPECT_EQ(Sections(log, 0), (std::vector<std::string>{"header", "summary lines", "method details",
                                                        "Analytes", "Injections", "footer"}));

  o.PrintGraphCheck.Checked = true;
  // The solvent stage is off: the chart cannot be asked for.
  o.DMSOGraphCheck.Checked = true;
  log = Write();
  EXPECT_FALSE(log.Has("standard chart"));
  // The text fills a few lines: the first rows of graphs go below it, the rest on page 2.
  ASSERT_EQ(log.Pages.size(), 2u);
  const std::vector<std::string> first = Sections(log, 0);
  const auto injections = std::find(first.begin(), first.end(), "Injections");
  ASSERT_NE(injections, first.end());
  ASSERT_NE(injections + 1, first.end());
  EXPECT_EQ(*(injections + 1), "graph 1");
  const std::vector<std::string> second = Sections(log, 1);
  const auto onFirst = std::count_if(first.begin(), first.end(),
                                     [](const std::string& s) { return s.starts_with("graph"); });
  EXPECT_GE(onFirst, 2);
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second.front(), "graph " + std::to_string(onFirst + 1));
  EXPECT_TRUE(Holds(second, "graph 8"));
  // Tables of fits that are not there are not printed.
  o.AffinityTableCheck.Checked = true;
  o.KineticsTableCheck.Checked = true;
  log = Write();
  EXPECT_FALSE(log.Has("affinity table"));
  EXPECT_FALSE(log.Has("kinetics table"));
}

TEST_F(ReportPdfTest, AnAffinityTableTooLongForAPageStartsOneAndIsShrunkOntoIt) {
  o.AffinityTableCheck.Checked = true;
  a.Page.Affinity.Settings(1).AffinityFitOn = true;
  a.Page.Affinity.Settings(3).AffinityFitOn = true;
  CellTable& compounds = a.Page.Compound.CompoundGrid;
  compounds.SetSize(compounds.ColCount(), 301);
  for (int row = 1; row <= 300; ++row)
    compounds.SetText(kCompoundName, row, "Compound " + std::to_string(row));
  const ReportLog log = Write();
  // Each table is shrunk onto a page of its own; nothing runs over onto further pages.
  ASSERT_EQ(log.Pages.size(), 3u);
  EXPECT_EQ(Sections(log, 0), (std::vector<std::string>{"header", "footer"}));
  EXPECT_EQ(Sections(log, 1), (std::vector<std::string>{"affinity table 1", "footer"}));
  EXPECT_EQ(Sections(log, 2), (std::vector<std::string>{"affinity table 3", "footer"}));
}

TEST_F(ReportPdfTest, AShortAffinityTableFollowsTheHeader) {
  o.AffinityTableCheck.Checked = true;
  a.Page.Affinity.Settings(1).AffinityFitOn = true;
  const ReportLog log = Write();
  ASSERT_EQ(log.Pages.size(), 1u);
  EXPECT_EQ(Sections(log, 0), (std::vector<std::string>{"header", "affinity table 1", "footer"}));
}

TEST_F(ReportPdfTest, TheInjectionTableShrinksItsFontToTheWidth) {
  QImage image(3000, 3000, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QFont font("Arial");
  font.setPointSize(10);
  painter.setFont(font);
  DirectTable table;
  table.Caption = "Injections";
  for (int row = 0; row < 4; ++row) {
    table.Rows.emplace_back();
    for (int col = 0; col < 12; ++col) table.Rows.back().push_back("Analyte 1 - 250nM");
  }
  // Wide enough: the font stays; the measure and the drawing agree.
  const int measured = PrintInjectionTable(painter, table, 10, 10, 100000, false);
  EXPECT_EQ(PrintInjectionTable(painter, table, 10, 10, 100000, true), measured);
  EXPECT_EQ(painter.font().pointSize(), 10);
  // Too narrow: smaller, never below the floor, and measuring leaves the font alone.
  PrintInjectionTable(painter, table, 10, 10, 1500, false);
  EXPECT_EQ(painter.font().pointSize(), 10);
  const int shrunk = PrintInjectionTable(painter, table, 10, 10, 1500, true);
  EXPECT_LT(painter.font().pointSize(), 10);
  EXPECT_GE(painter.font().pointSize(), kSmallestInjectionPoints);
  EXPECT_LT(shrunk, measured);  // smaller rows
}

}  // namespace
}  // namespace delvorin::testing
