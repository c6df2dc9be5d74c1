// The results table and its replicate summary on the example run: every column holds the
// Kinetics and Affinity pages' own numbers to the last bit, a failed fit's row says so, and
// rows of one analyte and model are replicates over flow cells and over data files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/method_session.h"
#include "cli/report_records.h"
#include "core/affinity_flags.h"
#include "core/kinetics/kinetics_diagnostics.h"
#include "core/kinetics/kinetics_page.h"
#include "core/kinetics/kinetics_slot.h"
#include "core/report/results_summary.h"
#include "core/results/result_rows.h"
#include "core/stages/affinity.h"
#include "fit/number_text.h"
#include "io/load_data_file.h"
#include "io/method_saved_date.h"
#include "io/results_table.h"
#include "support/example_settings.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

// A tab-separated table read back: its titles and each line's cells, up to an empty line.
struct Tsv {
  std::vector<std::string> Titles;
  std::vector<std::vector<std::string>> Rows;
  // Looks a column up by its title, so the tests do not depend on column order. A missing title
  // records a non-fatal failure and gives "?", and so does a row past the end; "?" then fails any
  // comparison with an expected cell.
  std::string Cell(size_t row, const std::string& title) const {
    const auto at = std::find(Titles.begin(), Titles.end(), title);
    EXPECT_NE(at, Titles.end()) << "no column \"" << title << "\"";
    if (at == Titles.end() || row >= Rows.size()) return "?";
    return Rows[row][static_cast<size_t>(at - Titles.begin())];
  }
  // An empty cell reads as NaN, so EXPECT_EQ against any number fails for it. Otherwise strtod
  // takes the leading number of the cell: "?" reads as 0.
  double Number(size_t row, const std::string& title) const {
    const std::string cell = Cell(row, title);
    return cell.empty() ? NAN : std::strtod(cell.c_str(), nullptr);
  }
};

// The first line gives the titles. Rows follow up to the first empty line or the end of the text,
// and anything after an empty line is not read. Each row must have as many cells as there are
// titles.
Tsv ReadTsv(const std::string& text) {
  Tsv t;
  std::istringstream in(text);
  std::string line;
  if (std::getline(in, line)) t.Titles = TableCells(line);
  while (std::getline(in, line) && !line.empty()) {
    t.Rows.push_back(TableCells(line));
    EXPECT_EQ(t.Rows.back().size(), t.Titles.size()) << line;
  }
  return t;
}

// Reads the saved example method the way the Load button does with "Load associated data": the
// curves come from the data file that the method names, and the method's fits come with them.
void LoadFittedExample(Session& s) {
  s.a.Load.LoadAssociatedData = true;
  ASSERT_TRUE(LoadChosenFile(s.a, ExamplePath("example_run.dlv")));
  ASSERT_TRUE(s.a.DataLoaded);
}

// The record of the first curve of a table row of a flow cell, as the Kinetics page shows it.
const TCurveKinetics* RowRecord(const Analysis& a, int fc, int row) {
  // Walks every kinetic slot and returns the first whose flow cell, table row and positive
  // concentration match, so zero-concentration curves are never picked. It returns nullptr when
  // nothing matches, which the caller asserts against.
  for (int k = 0; k < KineticSlotCount(a); ++k)
    if (FlowCellAt(a, k) == fc && ConcentrationAt(a, k) > 0 && RecordAt(a, k).TableRow == row)
      return &RecordAt(a, k);
  return nullptr;
}

// KineticKD writes KD and its sd through the two references; `sd` picks which of the two is
// returned.
double KDOf(const TCurveKinetics& r, bool sd) {
  double kd = NAN, kdSd = NAN;
  KineticKD(r, kd, kdSd);
  return sd ? kdSd : kd;
}

TEST(ResultsTable, KineticColumnsHoldTheKineticsPagesNumbers) {
  Session s;
  LoadFittedExample(s);
  // The rows are written out as table text and parsed back, so every check below sees the numbers
  // as printed. Exact equality therefore requires the text to hold each double in full.
  const Tsv table = ReadTsv(ResultsTableText(CollectResultRows(s.a)));
  // Pairs a column title with the accessor that reads the same number from the Kinetics page's
  // record.
  struct Case {
    const char* title;
    std::function<double(const TCurveKinetics&)> page;
  };
  const Case cases[] = {
      {"ka (1/(M s))", [](const TCurveKinetics& r) { return r.Block(BlockKa).Value; }},
      {"ka sd (1/(M s))", [](const TCurveKinetics& r) { return r.Block(BlockKa).Sd; }},
      {"ka CI low (1/(M s))", [](const TCurveKinetics& r) { return r.Block(BlockKa).Ci.Low; }},
      {"ka CI high (1/(M s))", [](const TCurveKinetics& r) { return r.Block(BlockKa).Ci.High; }},
      {"kd (1/s)", [](const TCurveKinetics& r) { return r.Block(BlockKd).Value; }},
      {"kd sd (1/s)", [](const TCurveKinetics& r) { return r.Block(BlockKd).Sd; }},
      {"rmax (RU)", [](const TCurveKinetics& r) { return r.Block(BlockRmax).Value; }},
      {"rmax sd (RU)", [](const TCurveKinetics& r) { return r.Block(BlockRmax).Sd; }},
      {"KD (M)", [](const TCurveKinetics& r) { return KDOf(r, false); }},
      {"KD sd (M)", [](const TCurveKinetics& r) { return KDOf(r, true); }},
      {"KD CI low (M)", [](const TCurveKinetics& r) { return r.KdCi.Low; }},
  };
  int kinetic = 0;
  // Only the "ka kd" rows are checked here. Their "flow cell" and "analyte row" cells lead back to
  // the page's record.
  for (size_t i = 0; i < table.Rows.size(); ++i) {
    if (table.Cell(i, "model") != "ka kd") continue;
    ++kinetic;
    const int fc = std::atoi(table.Cell(i, "flow cell").c_str());
    const TCurveKinetics* rec = RowRecord(s.a, fc, std::atoi(table.Cell(i, "analyte row").c_str()));
    ASSERT_NE(rec, nullptr) << "row " << i;
    // Exact comparison: each printed value must read back as the very same double.
    for (const Case& c : cases) EXPECT_EQ(table.Number(i, c.title), c.page(*rec)) << c.title;
    // The flow cell's read-outs under the table (one row per flow cell here).
    const KineticDiagnostics d = ComputeKineticDiagnostics(s.a, fc);
    // Residual sd and noise ratio are compared to within 4 ulps; the correlation must match
    // exactly.
    EXPECT_DOUBLE_EQ(table.Number(i, "residual sd (RU)"), d.ResidualSd);
    EXPECT_DOUBLE_EQ(table.Number(i, "residual sd / noise"), d.NoiseRatio);
    EXPECT_EQ(table.Number(i, "ka-kd correlation"), d.KaKdCorrelation);
    EXPECT_EQ(table.Cell(i, "status"), "Fit OK");
    EXPECT_EQ(table.Cell(i, "converged"), "true");
    EXPECT_EQ(table.Cell(i, "ka link"), "global");
    // The file column holds the analysis's data file path as it stands.
    EXPECT_EQ(table.Cell(i, "file"), s.a.DataFilePath);
  }
  EXPECT_EQ(kinetic, 3);  // flow cells 2 to 4
}

TEST(ResultsTable, AffinityColumnsHoldTheAffinityPagesNumbers) {
  Session s;
  LoadFittedExample(s);
  const Tsv table = ReadTsv(ResultsTableText(CollectResultRows(s.a)));
  // The page's record of the analyte: KD in X, Rmax in Y (core/affinity_flags.h).
  struct Case {
    const char* title;
    std::function<double(const Analysis&, int fc, int q)> page;
  };
  // In each affinity record, index 1 holds the value and index 2 its sd: KD in X, Rmax in Y.
  const StageBuffer& slot = s.a.Store.Slot(StageAffinity);
  const Case cases[] = {
      {"KD (M)", [&](const Analysis&, int, int q) { return slot.X(q)[1]; }},
      {"KD sd (M)", [&](const Analysis&, int, int q) { return slot.X(q)[2]; }},
      {"rmax sd (RU)", [&](const Analysis&, int, int q) { return slot.Y(q)[2]; }},
      {"KD CI low (M)", [](const Analysis& a, int fc,
                           int) { return a.Page.Affinity.Settings(fc).AnalyteFits[0].Ci[0].Low; }},
      {"globalRmax (RU)",
       [](const Analysis& a, int fc, int) { return a.Page.Affinity.Settings(fc).GlobalRmax; }},
  };
  int affinity = 0;
  for (size_t i = 0; i < table.Rows.size(); ++i) {
    if (table.Cell(i, "model") != "affinity") continue;
    ++affinity;
    const int fc = std::atoi(table.Cell(i, "flow cell").c_str());
    // The index of the flow cell's first affinity record of that analyte, negative when there is
    // none.
    const int q = FirstAffinityRecord(s.a, fc, std::atoi(table.Cell(i, "analyte").c_str()));
    ASSERT_GE(q, 0);
    for (const Case& c : cases) EXPECT_EQ(table.Number(i, c.title), c.page(s.a, fc, q)) << c.title;
    // The rmax column is Y[1] divided by Y[8] when point 8 carries kRecordNormalised and Y[8] > 0.
    // For example, Y[1] = 50 and Y[8] = 2 give 25. Otherwise the column is Y[1] as it stands.
    const bool normalised = (slot.PointFlags(q)[8] & kRecordNormalised) && slot.Y(q)[8] > 0;
    EXPECT_EQ(table.Number(i, "rmax (RU)"), slot.Y(q)[1] / (normalised ? slot.Y(q)[8] : 1.0));
    EXPECT_GT(table.Number(i, "chi-square (RU^2)"), 0);
    // A steady-state fit takes more points than curves.
    EXPECT_GT(table.Number(i, "points"), table.Number(i, "curves"));
  }
  EXPECT_GT(affinity, 0);
}

// delvorin-batch with the arguments, the table and the summary written into the folder; the
// --json report returned.
struct BatchTables {
  std::string Json;
  Tsv Table;
  Tsv Summary;
};
// Runs the batch command in this process with the output options put before the caller's
// arguments. It expects exit code 0, then reads both tables back from the folder.
BatchTables RunWithTables(const ScratchFolder& folder, std::vector<std::string> args) {
  const std::string table = folder.Path("results.tsv");
  const std::string summary = folder.Path("summary.tsv");
  args.insert(args.begin(), {"--json", "--table", table, "--summary", summary});
  std::ostringstream out, err;
  EXPECT_EQ(RunBatch(args, out, err), 0) << err.str();
  return {out.str(), ReadTsv(FileBytes(table)), ReadTsv(FileBytes(summary))};
}

TEST(ResultsTable, AFailedFitsRowHasItsStatusAndNoResults) {
  const ScratchFolder folder("results_table");
  // With the iteration limit at 1, the fit of flow cell 4 (the third row) is expected to stop
  // before it converges.
  const BatchTables run =
      RunWithTables(folder, {"--settings", ExamplePath("example_run.settings"), "--settings",
                             ExamplePath("example_run_chain.settings"), "--settings",
                             ExamplePath("example_run_kinetics.settings"), "--set", "MaxItersBox=1",
                             "--fit", "4", ExamplePath("example_run.txt")});
  const std::vector<Record> json = ArrayRecords(run.Json, "kineticsRows");
  ASSERT_EQ(json.size(), 3u);
  ASSERT_GE(run.Table.Rows.size(), 3u);
  EXPECT_EQ(run.Table.Cell(2, "flow cell"), "4");
  EXPECT_EQ(run.Table.Cell(2, "converged"), "false");
  // The table's status text must be the JSON report's for the same row.
  EXPECT_EQ(run.Table.Cell(2, "status"), json[2].at("status"));
  EXPECT_NE(run.Table.Cell(2, "status"), "Fit OK");
  // A failed row leaves its uncertainty columns empty and keeps only the value where the fit
  // stopped.
  for (const char* title : {"ka sd (1/(M s))", "kd sd (1/s)", "KD sd (M)", "KD CI low (M)"})
    EXPECT_EQ(run.Table.Cell(2, title), "") << title;
  EXPECT_EQ(run.Table.Cell(2, "ka determined"), "false");
  // The value where the fit stopped, in full.
  EXPECT_EQ(run.Table.Cell(2, "ka (1/(M s))"), json[2].at("ka"));
  // The failed row is no replicate: no row of "ka kd" converged.
  ASSERT_FALSE(run.Summary.Rows.empty());
  EXPECT_EQ(run.Summary.Cell(0, "model"), "ka kd");
  // "n" counts only the converged rows of the model (none here), while "rows" counts all of them.
  EXPECT_EQ(run.Summary.Cell(0, "n"), "0");
  EXPECT_EQ(run.Summary.Cell(0, "rows"), "3");
}

TEST(ResultsTable, StaleConstantsAreNoResults) {
  const ScratchFolder folder("results_table");
  struct Case {
    const char* what;
    std::vector<std::string> settings;
    const char* stale;
    const char* status;
  };
  // As read, the method's fits match their settings. Moving the zero window after the fits makes
  // every kinetic row stale: status "refit needed", not converged, and empty sd cells.
  const Case cases[] = {
      {"the method as read", {}, "false", "Fit OK"},
      {"a zero window since the fits", {"--set", "StartZeroBox=-30"}, "true", "refit needed"}};
  for (const Case& c : cases) {
    std::vector<std::string> args = c.settings;
    args.insert(args.end(), {"--associated", ExamplePath("example_run.dlv")});
    const BatchTables run = RunWithTables(folder, args);
    int kinetic = 0;
    for (size_t i = 0; i < run.Table.Rows.size(); ++i) {
      if (run.Table.Cell(i, "model") != "ka kd") continue;
      ++kinetic;
      EXPECT_EQ(run.Table.Cell(i, "stale"), c.stale) << c.what;
      EXPECT_EQ(run.Table.Cell(i, "status"), c.status) << c.what;
      // In both cases "converged" is the opposite of "stale".
      EXPECT_EQ(run.Table.Cell(i, "converged"), std::string(c.stale) == "true" ? "false" : "true");
      EXPECT_EQ(run.Table.Cell(i, "ka sd (1/(M s))").empty(), std::string(c.stale) == "true");
    }
    EXPECT_EQ(kinetic, 3) << c.what;
  }
}

// The mean and sample sd of log10 of a column's values over the table's rows of a model.
struct LogColumn {
  // Mean and sample sd (divisor n - 1) of log10 of the values. For 1e5, 1e6 and 1e7 the logs are
  // 5, 6 and 7, so the mean is 6 and the sd is sqrt((1 + 0 + 1) / 2) = 1. The sd needs at least
  // two values; the tests have 3 or 6.
  std::vector<double> values;
  double Mean() const {
    double s = 0;
    for (double v : values) s += std::log10(v);
    return s / static_cast<double>(values.size());
  }
  double Sd() const {
    double s = 0;
    for (double v : values) s += (std::log10(v) - Mean()) * (std::log10(v) - Mean());
    return std::sqrt(s / static_cast<double>(values.size() - 1));
  }
};
// Collects one column's numbers from the rows of one model, in table order.
LogColumn ColumnOf(const Tsv& t, const std::string& model, const std::string& title) {
  LogColumn c;
  for (size_t i = 0; i < t.Rows.size(); ++i)
    if (t.Cell(i, "model") == model) c.values.push_back(t.Number(i, title));
  return c;
}

TEST(ResultsTable, ReplicatesOverFlowCellsAndOverFiles) {
  const ScratchFolder folder("results_table");
  // A copy of the example data under another name gives a second file with the same curves, so its
  // rows are replicates of the first file's.
  const std::string copy =
      folder.Write("second_run.txt", FileBytes(ExamplePath("example_run.txt")));
  struct Case {
    std::vector<std::string> data;
    int files;
  };
  for (const Case& c : {Case{{ExamplePath("example_run.txt")}, 1},
                        Case{{ExamplePath("example_run.txt"), copy}, 2}}) {
    // --fit with --method fits every data file given with the example's method.
    std::vector<std::string> args = {"--fit", "--method", ExamplePath("example_run.dlv")};
    args.insert(args.end(), c.data.begin(), c.data.end());
    const BatchTables run = RunWithTables(folder, args);
    // The rows of each file together, in the order of the files.
    std::vector<std::string> files;
    // Takes each run of equal "file" cells once. The result equals the argument list only if each
    // file's rows are contiguous and in argument order.
    for (size_t i = 0; i < run.Table.Rows.size(); ++i)
      if (files.empty() || files.back() != run.Table.Cell(i, "file"))
        files.push_back(run.Table.Cell(i, "file"));
    EXPECT_EQ(files, c.data);
    size_t kinetic = 0;
    for (size_t i = 0; i < run.Summary.Rows.size(); ++i) {
      if (run.Summary.Cell(i, "model") != "ka kd") continue;
      // Stored as i + 1 so that 0 still means "no kinetic row found", even when that row is the
      // first.
      kinetic = i + 1;
      EXPECT_EQ(run.Summary.Cell(i, "analyte name"), "Analyte 1");
      // Three kinetic flow cells per file, so two files give n = 6.
      EXPECT_EQ(run.Summary.Number(i, "n"), 3 * c.files);
      EXPECT_EQ(run.Summary.Number(i, "files"), c.files);
      EXPECT_EQ(run.Summary.Number(i, "flow cells"), 3 * c.files);
      for (const char* key : {"ka", "kd", "KD"}) {
        const std::string k = key;
        const std::string unit = k == "ka" ? " (1/(M s))" : (k == "kd" ? " (1/s)" : " (M)");
        const LogColumn col = ColumnOf(run.Table, "ka kd", k + unit);
        ASSERT_EQ(col.values.size(), static_cast<size_t>(3 * c.files));
        // The log statistics must agree to 1e-12; the geometric mean is 10 to the log mean, and
        // min and max are the table's values exactly.
        EXPECT_NEAR(run.Summary.Number(i, "log10 " + k + " mean"), col.Mean(), 1e-12) << k;
        EXPECT_NEAR(run.Summary.Number(i, "log10 " + k + " sd"), col.Sd(), 1e-12) << k;
        EXPECT_DOUBLE_EQ(run.Summary.Number(i, k + " geometric mean" + unit),
                         std::pow(10.0, col.Mean()));
        EXPECT_EQ(run.Summary.Number(i, k + " min" + unit),
                  *std::min_element(col.values.begin(), col.values.end()));
        EXPECT_EQ(run.Summary.Number(i, k + " max" + unit),
                  *std::max_element(col.values.begin(), col.values.end()));
      }
    }
    EXPECT_GT(kinetic, 0u) << "no summary of the kinetic rows";
    // Each file's rows come back from its worker as text: two workers write the same bytes.
    const std::string table = FileBytes(folder.Path("results.tsv"));
    const std::string summary = FileBytes(folder.Path("summary.tsv"));
    args.insert(args.begin(), {"--jobs", "2"});
    RunWithTables(folder, args);
    EXPECT_EQ(FileBytes(folder.Path("results.tsv")), table);
    EXPECT_EQ(FileBytes(folder.Path("summary.tsv")), summary);
  }
}

// The printed report's results summary of the example's fits: a row per result with the
// pages' own fit quality and fitted window, and the lines that say where the numbers come
// from (the date from the example method's own time line).
TEST(ResultsTable, TheReportsSummaryHoldsEachFitsQualityAndWindow) {
  Session s;
  LoadFittedExample(s);
  const std::vector<ResultRow> rows = CollectResultRows(s.a);
  // The version text given here comes back in the summary's "Program:" line.
  const ResultsSummary summary =
      SummariseResults(rows, s.a.DataFilePath, "9.8.7", s.a.MethodSavedDate);
  const TableText& t = summary.Fits;
  // The table is column-major, and each column's first entry is its header. Result row i is
  // therefore at index i + 1. A missing header records a failure and gives "?".
  auto cell = [&t](const std::string& header, size_t row) {
    for (const std::vector<std::string>& column : t.Columns)
      if (!column.empty() && column[0] == header)
        return row < column.size() ? column[row] : std::string("?");
    ADD_FAILURE() << "no column " << header;
    return std::string("?");
  };
  // Splits the "start - end" text at " - "; end 0 picks the start, any other value the end.
  // Without a dash the result is NaN.
  auto window = [&](size_t row, int end) {
    const std::string text = cell("Fit window (s)", row);
    const size_t dash = text.find(" - ");
    return dash == std::string::npos
               ? NAN
               : ParseNumber(end == 0 ? text.substr(0, dash) : text.substr(dash + 3), NAN);
  };
  // One header row plus one row per result.
  ASSERT_EQ(static_cast<size_t>(t.RowCount(0)), rows.size() + 1);
  int kinetic = 0, affinity = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const size_t r = i + 1;
    const int fc = std::atoi(cell("Fc", r).c_str());
    EXPECT_EQ(fc, rows[i].FlowCell);
    EXPECT_EQ(cell("Fit", r), "Fit OK") << r;
    const double chiSquare = ParseNumber(cell("Chi-square (RU\u00b2)", r), NAN);
    EXPECT_GT(chiSquare, 0) << r;
    // The shown chi-square is rounded text, so it need only be within 1% of the row's value.
    EXPECT_NEAR(chiSquare, rows[i].ChiSquare, 0.01 * rows[i].ChiSquare) << r;
    if (cell("Model", r) == "ka kd") {
      ++kinetic;
      const KineticDiagnostics d = ComputeKineticDiagnostics(s.a, fc);
      EXPECT_NEAR(ParseNumber(cell("Residual sd (RU)", r), NAN), d.ResidualSd, 0.01 * d.ResidualSd);
      // The ratio is checked to 0.006 absolute.
      EXPECT_NEAR(ParseNumber(cell("Residual sd / noise", r), NAN), d.NoiseRatio, 0.006);
      const KineticsCellSettings& k = s.a.Page.Kinetics.Settings(fc);
      // The kinetic window is the page's common start and end, within 0.05 s.
      EXPECT_NEAR(window(r, 0), k.CommonStart, 0.05);
      EXPECT_NEAR(window(r, 1), k.CommonEnd, 0.05);
    } else {
      ++affinity;
      EXPECT_EQ(cell("Model", r), "affinity, steady state");
      EXPECT_EQ(cell("Residual sd / noise", r), "-");
      EXPECT_NEAR(window(r, 0), rows[i].WindowStart, 0.05);
      EXPECT_NEAR(window(r, 1), rows[i].WindowEnd, 0.05);
    }
  }
  EXPECT_EQ(kinetic, 3);  // flow cells 2 to 4
  EXPECT_GT(affinity, 0);
  const std::string method = FileBytes(ExamplePath("example_run.dlv"));
  // The start of the method file's second line, which holds the time the method was saved.
  const size_t second = method.find('\n') + 1;
  const std::string saved = SavedDateOf(method.substr(second, method.find('\n', second) - second));
  ASSERT_FALSE(saved.empty());
  // The data file appears by its file name only, followed by the saved date and the program line.
  EXPECT_EQ(summary.Lines,
            (std::vector<std::string>{"Data file: example_run.txt", "Method saved: " + saved,
                                      "Program: Delvorin 9.8.7"}));
}

}  // namespace
}  // namespace delvorin::testing
