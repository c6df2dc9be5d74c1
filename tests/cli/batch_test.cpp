// delvorin-batch run in-process: options, controls set by name, the report and the slot
// written back out.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/report_records.h"
#include "core/analysis.h"
#include "core/build_info.h"
#include "io/read_context.h"
#include "io/text_readers.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

// Three injections of two flow cells; injection 2 of flow cell 2 is a shorter curve.
constexpr const char* kTitledRun =
    "081208a Fc=1 - 4_X\t081208a Fc=1 - 4_Y\t081208a Fc=2 - 4_X\t081208a Fc=2 - 4_Y\t"
    "081208a Fc=1 - 5_X\t081208a Fc=1 - 5_Y\t081208a Fc=2 - 5_X\t081208a Fc=2 - 5_Y\t"
    "081208a Fc=1 - 6_X\t081208a Fc=1 - 6_Y\t081208a Fc=2 - 6_X\t081208a Fc=2 - 6_Y\r\n"
    "0\t1.5\t0\t2.5\t0\t3.5\t0\t4.5\t0\t5.5\t0\t6.5\r\n"
    "1\t1.25\t1\t2.25\t1\t3.25\t1\t4.25\t1\t5.25\t1\t6.25\r\n"
    "2\t1.125\t2\t2.125\t2\t3.125\t\t\t2\t5.125\t2\t6.125\r\n";

// Each test gets a fresh scratch folder with kTitledRun written as run.txt. Run passes no hooks.
class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override { file_ = Write("run.txt", kTitledRun); }
  std::string Write(const std::string& name, const std::string& content) {
    return folder_.Write(name, content);
  }
  // Both streams are emptied before each run, so Out and Err hold only the latest run's output.
  // Tests that call Run several times depend on this.
  int Run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return RunBatch(args, out_, err_);
  }
  std::string Out() const { return out_.str(); }
  std::string Err() const { return err_.str(); }

  ScratchFolder folder_{"delvorin_batch"};
  std::string file_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(BatchTest, UsageErrorsExitTwoAndSayWhy) {
  // Exit statuses across these tests: 2 for usage errors, 1 for a file that cannot be loaded, 0
  // for success.
  EXPECT_EQ(Run({}), 2);
  EXPECT_NE(Err().find("no data file"), std::string::npos);
  EXPECT_EQ(Run({"--frobnicate", file_}), 2);
  EXPECT_NE(Err().find("unknown option --frobnicate"), std::string::npos);
  EXPECT_EQ(Run({"--set", "NoSuchBox=1", file_}), 2);
  EXPECT_NE(Err().find("unknown control \"NoSuchBox\""), std::string::npos);
  EXPECT_EQ(Run({"--set", "StockConcBox", file_}), 2);  // no "="
  // Slot 13 is refused even with --out given; slot 0 is refused for lacking --out.
  EXPECT_EQ(Run({"--slot", "13", "--out", "x.txt", file_}), 2);
  EXPECT_EQ(Run({"--slot", "0", file_}), 2);  // --out missing
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_NE(Out().find("--set NAME=VALUE"), std::string::npos);
}

// --version prints one line and nothing else, whatever else is given, and needs no file.
TEST_F(BatchTest, VersionPrintsTheNameAndVersionAlone) {
  const std::string line = "delvorin-batch " + std::string(ProjectVersion());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, {"--json", "--version", file_}}) {
    EXPECT_EQ(Run(args), 0) << Err();
    // Out starts with the name and version line.
    EXPECT_EQ(Out().rfind(line, 0), 0u) << Out();
    // The only newline is the last character, so the output is exactly one line.
    EXPECT_EQ(Out().find('\n'), Out().size() - 1) << Out();
    EXPECT_EQ(Err(), "");
  }
}

TEST_F(BatchTest, BadValuesAreErrorsNotIgnored) {
  // Zero is outside RowUpDown's range, and the message states the allowed range of 1 to 20.
  EXPECT_EQ(Run({"--set", "RowUpDown=0", file_}), 2);
  EXPECT_NE(Err().find("RowUpDown takes a whole number from 1 to 20"), std::string::npos);
  EXPECT_EQ(Run({"--set", "SchemeGrid[Q99]=1", file_}), 2);
  EXPECT_NE(Err().find("outside the table"), std::string::npos);
  EXPECT_EQ(Run({"--set", "SchemeGrid[B3]=1", file_}), 2);  // three injections: B3 is not one
  EXPECT_EQ(Run({"--set", "SchemeGrid=1", file_}), 2);      // a table needs a cell
  EXPECT_EQ(Run({"--set", "FcListBox=5", file_}), 2);
  EXPECT_EQ(Run({"--set", "DespikeAction=maybe", file_}), 2);
}

TEST_F(BatchTest, UnreadableFileExitsOneWithTheLoadersMessage) {
  // A missing file ends with status 1, the loader's message on err, and a --json report that still
  // prints with "loaded": false.
  EXPECT_EQ(Run({"--json", folder_.Path("missing.txt")}), 1);
  EXPECT_NE(Err().find("File Read Error: Unable to open file"), std::string::npos);
  EXPECT_NE(Out().find("\"loaded\": false"), std::string::npos);
  // A header of three titles with rows of three numbers matches no reader.
  const std::string oneTitle = Write("odd.txt", "Time\tResponse\tExtra\n1\t2\t3\n4\t5\t6\n");
  EXPECT_EQ(Run({oneTitle}), 1);
  EXPECT_NE(Err().find("Unreadable format"), std::string::npos);
}

TEST_F(BatchTest, JsonReportsReaderCurvesAndSlots) {
  // These finds match the report's exact layout, including newlines and six-space indentation, so
  // changing the JSON formatting breaks them.
  ASSERT_EQ(Run({"--json", file_}), 0) << Err();
  const std::string json = Out();
  EXPECT_NE(json.find("\"reader\": \"ReadTitledPairs\""), std::string::npos);
  EXPECT_NE(json.find("\"loaded\": true"), std::string::npos);
  // Curve 3 is flow cell 2 of the second cycle, with two points from 0 to 1 s.
  EXPECT_NE(json.find("\"index\": 3,\n      \"flowCell\": 2,\n      \"injection\": 2"),
            std::string::npos)
      << json;
  // This is curve 3: its third row is blank, leaving two points.
  EXPECT_NE(json.find("\"points\": 2,\n      \"firstTime\": 0,\n      \"lastTime\": 1"),
            std::string::npos);
  // Both stages hold 6 curves, three injections times two flow cells.
  EXPECT_NE(json.find("\"name\": \"StageRaw\",\n      \"curves\": 6"), std::string::npos);
  EXPECT_NE(json.find("\"name\": \"StageCut\",\n      \"curves\": 6"), std::string::npos);
}

// Concentration of each loaded curve, as the report gives it.
std::vector<double> Concentrations(const std::string& json) {
  // Takes every "concentration" value in the whole report, in order. Here only curve records carry
  // that key, so index = 2 × (injection − 1) + (flow cell − 1).
  std::vector<double> values;
  const std::string key = "\"concentration\": ";
  for (size_t at = json.find(key); at != std::string::npos; at = json.find(key, at + 1))
    values.push_back(std::stod(json.substr(at + key.size())));
  return values;
}

TEST_F(BatchTest, EditBoxesUpDownAndTableCellsDriveTheScheme) {
  // Rows 2: injection 3 is cell B1. Stock 10u with dilution 2: position 2 is 5 uM.
  ASSERT_EQ(Run({"--json", "--set", "RowUpDown=2", "--set", "StockConcBox=10u", "--set",
                 "DilutionBox=2", "--set", "SchemeGrid[A1]=0", "--set", "SchemeGrid[A2]=250n",
                 "--set", "SchemeGrid[B1]=2", file_}),
            0)
      << Err();
  // conc[2] is flow cell 1 of injection 2 (cell A2), and conc[5] is flow cell 2 of injection 3
  // (cell B1).
  const std::vector<double> conc = Concentrations(Out());
  ASSERT_EQ(conc.size(), 6u);
  EXPECT_EQ(conc[0], 0.0);
  EXPECT_EQ(conc[1], 0.0);
  EXPECT_DOUBLE_EQ(conc[2], 250e-9);
  EXPECT_DOUBLE_EQ(conc[5], 5e-6);
}

// A cell text that is no number is named under "warnings" and not used as one.
TEST_F(BatchTest, CellsInErrorAreListedUnderWarnings) {
  // Two bad cells on different tables. The warnings list SchemeGrid's cell before CompoundGrid's.
  ASSERT_EQ(Run({"--json", "--set", "SchemeGrid[A2]=31n32n", "--set", "SchemeGrid[A3]=250n",
                 "--set", "CompoundGrid[B1]=150kDa", file_}),
            0)
      << Err();
  const std::vector<Record> warnings = ArrayRecords(Out(), "warnings");
  ASSERT_EQ(warnings.size(), 2u) << Out();
  EXPECT_EQ(warnings[0].at("page"), "Data");
  EXPECT_EQ(warnings[0].at("table"), "SchemeGrid");
  EXPECT_EQ(warnings[0].at("cell"), "A2");
  EXPECT_EQ(warnings[0].at("text"), "A2: '31n32n' is not a concentration");
  EXPECT_EQ(warnings[1].at("table"), "CompoundGrid");
  EXPECT_EQ(warnings[1].at("text"), "B1: '150kDa' is not a molecular weight");
  const std::vector<double> conc = Concentrations(Out());
  ASSERT_EQ(conc.size(), 6u);
  EXPECT_EQ(conc[2], -2.0);  // left out, not 3.132 uM
  // A3 still applies beside the bad cell: index 4 is flow cell 1 of injection 3.
  EXPECT_DOUBLE_EQ(conc[4], 250e-9);
}

TEST_F(BatchTest, SettingsFileAppliesInItsPlace) {
  // The settings file accepts # comment lines, blank lines and spaces around "=". Position p of a
  // series is the stock divided by dilution^(p − 1). Here the --set gives 1u / 2² = 0.25 uM, where
  // the file's 10 would give 0.01 uM.
  const std::string settings = Write("run.settings",
                                     "# the experiment\n"
                                     "StockConcBox = 1u\n\n"
                                     "DilutionBox=10\n"
                                     "SchemeGrid[A3]=3\n");
  ASSERT_EQ(Run({"--json", "--settings", settings, "--set", "DilutionBox=2", file_}), 0) << Err();
  EXPECT_DOUBLE_EQ(Concentrations(Out())[4], 0.25e-6);  // the later --set wins
  const std::string broken = Write("broken.settings", "StockConcBox=1u\nthis line\n");
  // A line without "=" fails, and the error names the file and its line number.
  EXPECT_EQ(Run({"--settings", broken, file_}), 2);
  EXPECT_NE(Err().find("broken.settings:2"), std::string::npos);
}

TEST_F(BatchTest, SelectorAndToggleSettings) {
  // Only flow cell 2's curves are shown; DespikeAction takes 1 as a toggle value.
  ASSERT_EQ(Run({"--json", "--set", "FcListBox=2", "--set", "DespikeAction=1", file_}), 0) << Err();
  const std::string json = Out();
  size_t shown = 0, hidden = 0;
  for (size_t at = json.find("\"shown\": "); at != std::string::npos;
       at = json.find("\"shown\": ", at + 1))
    (json.compare(at + 9, 4, "true") == 0 ? shown : hidden) += 1;
  EXPECT_EQ(shown, 3u);  // the flow cell 2 curves
  EXPECT_EQ(hidden, 3u);
}

TEST_F(BatchTest, SlotRoundTripReadsBackTheSameCurves) {
  const std::string written = folder_.Path("slot0.txt");
  // Writes slot 0 to a file, reads both files back with ReadTitledPairs into separate stores, and
  // compares curve and point counts, flow cells, injections and every point exactly.
  ASSERT_EQ(Run({"--slot", "0", "--out", written, file_}), 0) << Err();

  RecordingHost host;
  CurveStore original, again;
  ReadContext first{original, host, true, {}, {}};
  ReadContext second{again, host, true, {}, {}};
  ASSERT_TRUE(ReadTitledPairs(file_, first));
  ASSERT_TRUE(ReadTitledPairs(written, second));
  ASSERT_EQ(again.Raw().CurveCount, original.Raw().CurveCount);
  EXPECT_EQ(again.Raw().PointCount, original.Raw().PointCount);
  EXPECT_EQ(again.Info().FlowCell, original.Info().FlowCell);
  EXPECT_EQ(again.Info().Injection, original.Info().Injection);
  for (int c = 0; c < original.Raw().CurveCount; ++c) {
    // Uses each curve's own point count, so the shorter curve 3 is compared over its two points
    // only.
    const auto n = static_cast<size_t>(original.Raw().PointCount[static_cast<size_t>(c)]);
    for (size_t j = 0; j < n; ++j) {
      EXPECT_EQ(again.Raw().X(c)[j], original.Raw().X(c)[j]);
      EXPECT_EQ(again.Raw().Y(c)[j], original.Raw().Y(c)[j]);
    }
  }
  EXPECT_EQ(Run({"--slot", "7", "--out", written, file_}), 2);  // the blank stage is off
  EXPECT_NE(Err().find("slot 7 is empty"), std::string::npos);
}

// A run of two flow cells: injections 1-3 solvent standards with reference steps of -200, 0
// and 200 during the injection (0 to 20 s), 4 and 5 samples with steps of 50 and -50.
// Flow cell 2 steps by 0.96 of the reference (a solvent error of -0.04 x after reference
// subtraction) and binds 5 RU of analyte in the samples.
std::string BulkSolventRunText() {
  // Builds 10 titled columns pairs, five injections × two flow cells, tab-separated with no tab
  // after the last, for whole seconds from −10 to 40. For example, at t = 10 in injection 4, fc1 =
  // 50 and fc2 = 0.96 × 50 + 5 = 53. The difference is 3, and adding back 0.04 × 50 leaves the 5
  // RU bound.
  const double bulk[] = {-200, 0, 200, 50, -50};
  std::string text;
  for (int i = 1; i <= 5; ++i)
    for (int fc = 1; fc <= 2; ++fc)
      text += "s Fc=" + std::to_string(fc) + " - " + std::to_string(i) +
              "_X\ts Fc=" + std::to_string(fc) + " - " + std::to_string(i) + "_Y" +
              (i == 5 && fc == 2 ? "" : "\t");
  text += "\r\n";
  for (int t = -10; t <= 40; ++t) {
    for (int i = 1; i <= 5; ++i) {
      for (int fc = 1; fc <= 2; ++fc) {
        const double b = t >= 0 && t <= 20 ? bulk[i - 1] : 0.0;
        // The 5 RU binding starts at t = 0 in the samples and stays to the end of the curve.
        const double y = fc == 1 ? b : 0.96 * b + (i >= 4 && t >= 0 ? 5.0 : 0.0);
        text += std::to_string(t) + "\t" + std::to_string(y) + (i == 5 && fc == 2 ? "" : "\t");
      }
    }
    text += "\r\n";
  }
  return text;
}

// The numbers of a JSON array that follows key, in order.
std::vector<double> ArrayAfter(const std::string& json, const std::string& key, size_t from = 0) {
  // Finds the key's array at or after from, then reads numbers with strtod up to the first ']'.
  // strtod skips spaces and newlines; commas are stepped over one character at a time. The result
  // is empty if the key is missing.
  std::vector<double> values;
  size_t at = json.find("\"" + key + "\": [", from);
  if (at == std::string::npos) return values;
  at = json.find('[', at) + 1;
  const size_t end = json.find(']', at);
  while (at < end) {
    char* stop = nullptr;
    const double v = std::strtod(json.c_str() + at, &stop);
    if (stop == json.c_str() + at) {
      ++at;
      continue;
    }
    values.push_back(v);
    at = static_cast<size_t>(stop - json.c_str());
  }
  return values;
}

// Every number written after key in the part of the report from `from` on.
std::vector<double> NumbersAfter(const std::string& json, const std::string& key, size_t from) {
  // Reads every occurrence of the key from `from` to the end of the report, not just within one
  // array. Count checks therefore assume no later section uses the key.
  std::vector<double> values;
  const std::string quoted = "\"" + key + "\": ";
  for (size_t at = json.find(quoted, from); at != std::string::npos; at = json.find(quoted, at + 1))
    values.push_back(std::stod(json.substr(at + quoted.size())));
  return values;
}

TEST_F(BatchTest, JsonReportsSolventCalibrationsAndBoundRecords) {
  const std::string run = Write("solvent.txt", BulkSolventRunText());
  ASSERT_EQ(Run({"--json",
                 "--set",
                 "SchemeGrid[A1]=d",
                 "--set",
                 "SchemeGrid[A2]=d",
                 "--set",
                 "SchemeGrid[A3]=d",
                 "--set",
                 "SchemeGrid[A4]=10n",
                 "--set",
                 "SchemeGrid[A5]=40n",
                 "--set",
                 "Ref1Button=1",
                 "--set",
                 "StartDMSOBox=5",
                 "--set",
                 "StopDMSOBox=15",
                 "--set",
                 "InjEndBox=20",
                 "--set",
                 "DMSOGroup=1",
                 "--set",
                 "StartBoundBox=10",
                 "--set",
                 "StopBoundBox=18",
                 "--set",
                 "BoundCheck=1",
                 run}),
            0)
      << Err();
  const std::string json = Out();
  EXPECT_NE(json.find("\"messages\": []"), std::string::npos) << json;
  const size_t solvent = json.find("\"solvent\": [");
  ASSERT_NE(solvent, std::string::npos);
  // Flow cell 2 gets a first-order (linear) calibration.
  EXPECT_NE(json.find("\"flowCell\": 2,\n      \"order\": 1", solvent), std::string::npos) << json;
  const std::vector<double> coefficients = ArrayAfter(json, "coefficients", solvent);
  ASSERT_EQ(coefficients.size(), 2u);
  EXPECT_NEAR(coefficients[0], 0.0, 1e-9);
  // Intercept 0 and slope −0.04, since after reference subtraction fc2 − fc1 = −0.04 × the
  // reference step. The three "d" injections give 3 pairs.
  EXPECT_NEAR(coefficients[1], -0.04, 1e-9);
  EXPECT_EQ(NumbersAfter(json, "pairs", solvent), std::vector<double>{3});

  // The samples of flow cell 2, corrected: 5 RU bound over the nine points of 10..18 s.
  const size_t bound = json.find("\"bound\": [");
  ASSERT_NE(bound, std::string::npos);
  // Bound records exist only for the samples, injections 4 and 5, on flow cell 2.
  EXPECT_EQ(NumbersAfter(json, "injection", bound), (std::vector<double>{4, 5}));
  EXPECT_EQ(NumbersAfter(json, "flowCell", bound), (std::vector<double>{2, 2}));
  EXPECT_EQ(NumbersAfter(json, "analyte", bound), (std::vector<double>{1, 1}));
  const std::vector<double> conc = NumbersAfter(json, "concentration", bound);
  ASSERT_EQ(conc.size(), 2u);
  EXPECT_DOUBLE_EQ(conc[1], 40e-9);
  // Every corrected point is 5 RU, so the response is 5 and the sd is 0. 10 to 18 s at 1 s steps
  // gives 9 points.
  for (double r : NumbersAfter(json, "response", bound)) EXPECT_NEAR(r, 5.0, 1e-6);
  for (double sd : NumbersAfter(json, "sd", bound)) EXPECT_NEAR(sd, 0.0, 1e-6);
  EXPECT_EQ(NumbersAfter(json, "points", bound), (std::vector<double>{9, 9}));
  EXPECT_NE(json.find("\"excluded\": false", bound), std::string::npos);

  // Without the correction the report has no calibration.
  ASSERT_EQ(Run({"--json", file_}), 0);
  EXPECT_NE(Out().find("\"solvent\": []"), std::string::npos);
  EXPECT_NE(Out().find("\"bound\": []"), std::string::npos);
}

}  // namespace
}  // namespace delvorin::testing
