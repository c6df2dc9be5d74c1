// Kinetic fit results that no longer belong to the curves: after a change below the
// kinetics stage, the constants of the example's method are an earlier fit's. The --json
// report marks them stale, the report and the export leave them out, and taking the change
// back makes them current again. A method whose data file was replaced by other data says
// so and marks its stored fits the same way.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/method_session.h"
#include "cli/report_records.h"
#include "core/analysis.h"
#include "core/kinetics/kinetics_fit_stamp.h"
#include "core/kinetics/kinetics_page.h"
#include "core/kinetics/kinetics_slot.h"
#include "core/report/report_tables.h"
#include "core/result/result_insets.h"
#include "core/result/result_stage.h"
#include "core/settings_script.h"
#include "io/load_data_file.h"
#include "io/method_file.h"
#include "io/sensorgram_export.h"
#include "support/example_settings.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

// delvorin-batch --associated examples/example_run.dlv with the extra arguments and --json.
std::string RunMethodBatch(const std::vector<std::string>& extra,
                           const std::string& method = ExamplePath("example_run.dlv")) {
  std::vector<std::string> args = {"--associated", method};
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back("--json");
  std::ostringstream out, err;
  EXPECT_EQ(RunBatch(args, out, err), 0) << err.str();
  return out.str();
}

// Every kinetics record and row of the report says stale as expected, and the lamp (fitDone)
// the opposite.
void ExpectStale(const std::string& json, bool stale) {
  const std::vector<Record> cells = ArrayRecords(json, "kinetics");
  const std::vector<Record> rows = ArrayRecords(json, "kineticsRows");
  ASSERT_EQ(cells.size(), 3u) << json;
  ASSERT_EQ(rows.size(), 3u) << json;
  for (const Record& c : cells) {
    EXPECT_EQ(c.at("stale"), stale ? "true" : "false") << "flow cell " << c.at("flowCell");
    EXPECT_EQ(c.at("fitDone"), stale ? "false" : "true") << "flow cell " << c.at("flowCell");
  }
  for (const Record& r : rows)
    EXPECT_EQ(r.at("stale"), stale ? "true" : "false") << "row of flow cell " << r.at("flowCell");
}

TEST(StaleFits, ChangesBelowTheKineticsStageMakeTheMethodsFitsStale) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool stale;
  };
  const Case cases[] = {
      {"the method as read", {}, false},
      {"a zero window", {"--set", "StartZeroBox=-30"}, true},
      {"a reference", {"--set", "RefNoneButton=1"}, true},
      {"a multiplier", {"--set", "ScaleBox=2", "--set", "ScaleCheck=1"}, true},
      {"an affinity option (no kinetics input)", {"--set", "ShowConcButton=1"}, false},
      {"a window and its undo", {"--set", "StartZeroBox=-30", "--run", "--undo"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectStale(RunMethodBatch(c.args), c.stale);
  }
}

TEST(StaleFits, AFitMakesThemCurrentAgain) {
  const std::string json = RunMethodBatch({"--set", "StartZeroBox=-30", "--fit"});
  ExpectStale(json, false);
}

// The example's method read with its data, the Result page showing the fitted models.
struct MethodSession : Session {
  MethodSession() {
    a.Load.LoadAssociatedData = true;
    EXPECT_TRUE(LoadChosenFile(a, ExamplePath("example_run.dlv")));
    ResultPageShow(a);
    ResultSwitchButtonClick(a, &ResultPage::ShowModel, true);
  }
  void Set(const std::string& name, const std::string& value) {
    std::string error;
    ASSERT_TRUE(ApplySettings(a, {{name, value, "test"}}, error)) << error;
  }
  // Every sensorgram graph's kinetics inset (all constants) and keyed export.
  std::string Insets() {
    std::string all;
    for (int g = 0; g < static_cast<int>(a.Page.Result.Graphs.size()); ++g)
      for (const auto& column : ResultInsetTable(a, g, kInsetKa | kInsetKd | kInsetKD).Columns)
        for (const std::string& cell : column) all += cell + "|";
    return all;
  }
  std::string Exports() {
    std::string all;
    for (const ResultGraphSpec& g : a.Page.Result.Graphs)
      if (g.Kind == ResultKind::Sensorgram) all += KeyedTableText(a, g);
    return all;
  }
};

TEST(StaleFits, ReportInsetsAndExportLeaveStaleConstantsOut) {
  MethodSession s;
  ASSERT_EQ(s.a.Page.Result.Graphs.size(), 3u);  // flow cells 2 to 4
  const std::string fittedKa = RecordAt(s.a, 0).Block(BlockKa).DisplayText();
  // As read: the fits are results and are shown as such.
  EXPECT_EQ(KineticsReportTable(s.a, 2).Title, "Kinetics results: Flow cell 2");
  EXPECT_NE(s.Insets().find("k^a"), std::string::npos);
  EXPECT_NE(s.Exports().find("Simulation"), std::string::npos);

  s.Set("StartZeroBox", "-30");
  for (int fc = 2; fc <= 4; ++fc) {
    EXPECT_TRUE(KineticsFitStale(s.a, fc));
    const TableText t = KineticsReportTable(s.a, fc);
    EXPECT_NE(t.Title.find("(refit needed)"), std::string::npos) << t.Title;
    ASSERT_GE(t.Columns.size(), 4u);
    EXPECT_EQ(t.Columns[0].size(), 2u);  // the analyte's row is there...
    for (size_t col = 1; col < t.Columns.size(); ++col)
      EXPECT_EQ(t.Columns[col].back(), "") << "column " << col;  // ...without constants
  }
  EXPECT_EQ(s.Insets().find("k^a"), std::string::npos) << s.Insets();
  const std::string exported = s.Exports();
  EXPECT_EQ(exported.find("Simulation"), std::string::npos);
  EXPECT_EQ(exported.find("Vers 3.43"), std::string::npos);
  // The constants themselves are kept, for the page to show greyed and for an undo.
  EXPECT_EQ(RecordAt(s.a, 0).Block(BlockKa).DisplayText(), fittedKa);

  s.Set("StartZeroBox", "-25");  // back to the window the fits were made with
  EXPECT_FALSE(KineticsFitStale(s.a, 2));
  EXPECT_TRUE(s.a.Page.Kinetics.Settings(2).FitDone);
  EXPECT_NE(s.Insets().find("k^a"), std::string::npos);
}

TEST(StaleFits, KineticsPageGreysTheStaleRows) {
  MethodSession s;
  s.a.Page.Kinetics.KinFcTab.ItemIndex = 1;  // flow cell 2
  KineticsPageShow(s.a);
  CellTable& grid = s.a.Page.Kinetics.KineticsGrid;
  ASSERT_EQ(grid.RowCount(), 2);
  EXPECT_FALSE(s.a.Page.Kinetics.ShownStale);
  EXPECT_FALSE(grid.Hidden(1, 1));

  s.Set("StartZeroBox", "-30");
  KineticsPageShow(s.a);
  EXPECT_TRUE(s.a.Page.Kinetics.ShownStale);
  EXPECT_FALSE(s.a.Page.Kinetics.Settings(2).FitDone);
  for (int col = 1; col < grid.ColCount(); ++col) EXPECT_TRUE(grid.Hidden(col, 1)) << col;
  EXPECT_FALSE(grid.Hidden(0, 1));  // the label stays readable

  // A table edit makes the values the user's own: no fit's results, and no longer stale.
  grid.UserWrite(1, 1, "3e5");
  EXPECT_FALSE(s.a.Page.Kinetics.ShownStale);
  EXPECT_FALSE(grid.Hidden(1, 1));
}

// A copy of the example's method and data in a folder of the test's own.
struct CopiedExample {
  ScratchFolder folder{"stale_fits"};
  std::string method;
  std::string data;
  CopiedExample(const std::string& methodText, const std::string& dataText) {
    method = folder.Write("example_run.dlv", methodText);
    data = folder.Write("example_run.txt", dataText);
  }
};

std::string ReplacedData() {
  // The same layout with one response of the second point changed in its last digits: other
  // data under the same name.
  std::string text = FileBytes(ExamplePath("example_run.txt"));
  const size_t line = text.find('\n', text.find('\n') + 1) + 1;
  const size_t tab = text.find('\t', text.find('\t', line) + 1);
  text.insert(tab, "9");
  return text;
}

// Whether the data differ is decided, and told, in method_data_check_test.cpp (with the
// same data nothing is told, and the fits stay current: "the method as read" above); here
// the fits of the method that the replaced data make stale.
TEST(StaleFits, ReplacedDataFileIsToldAndItsFitsAreStale) {
  CopiedExample copy(FileBytes(ExamplePath("example_run.dlv")), ReplacedData());
  const std::string json = RunMethodBatch({}, copy.method);
  EXPECT_NE(json.find("is not the file this method was saved with"), std::string::npos)
      << json.substr(0, 2000);
  EXPECT_NE(json.find("fit again"), std::string::npos);
  ExpectStale(json, true);
}

TEST(StaleFits, StaleFitsSavedReadBackStale) {
  ScratchFolder folder("stale_fits");
  const std::string saved = folder.Path("stale.dlv");
  {
    MethodSession s;
    s.Set("StartZeroBox", "-30");
    ASSERT_TRUE(SaveMethodFile(s.a, saved));
  }
  const std::string text = FileBytes(saved);
  // The option word of each flow cell's kinetics line carries the stale bit (0x40) and no
  // longer the fit's (0x02): 0x32 (50) became 0x70 (112).
  EXPECT_NE(text.find("Kinetics: 2 2 112 "), std::string::npos) << text.substr(0, 4000);
  ExpectStale(RunMethodBatch({}, saved), true);
}

}  // namespace
}  // namespace delvorin::testing
