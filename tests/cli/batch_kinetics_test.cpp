// The kinetic fits of delvorin-batch --fit on the example run: the simulator's constants
// come back, one record per flow cell and per table row in the --json report, and --fit N
// fits one flow cell only.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/example_batch.h"
#include "cli/report_records.h"
#include "fit/number_text.h"

namespace delvorin::testing {
namespace {

std::string RunKinetics(const std::vector<std::string>& extra) {
  return RunExampleBatch(
      {"example_run.settings", "example_run_chain.settings", "example_run_kinetics.settings"},
      extra);
}

TEST(BatchKinetics, ExampleRunGivesBackTheSimulatedConstants) {
  const std::string json = RunKinetics({"--fit"});
  const std::vector<Record> cells = ArrayRecords(json, "kinetics");
  const std::vector<Record> rows = ArrayRecords(json, "kineticsRows");
  ASSERT_EQ(cells.size(), 3u) << json;
  ASSERT_EQ(rows.size(), 3u) << json;
  EXPECT_EQ(ArrayRecords(json, "messages").size(), 0u);
  // The simulator's constants (examples/README.md). The processed curves keep traces of
  // what the simulator adds beyond its white noise (the spikes where the injection reaches
  // the flow cells in series, drift, the solvent correction's leftovers): the residual sd
  // is about twice the simulated noise, and the fitted values lie a few of their reported
  // sds (which count white noise only) from the truth. They must agree within 2 per cent.
  const double ka[] = {2.0e5, 2.0e5, 8.0e4};
  const double kd[] = {5.0e-3, 5.0e-3, 1.2e-3};
  const double rmax[] = {45, 110, 70};
  for (size_t i = 0; i < 3; ++i) {
    const int fc = static_cast<int>(i) + 2;
    const Record& c = cells[i];
    EXPECT_EQ(Num(c, "flowCell"), fc);
    EXPECT_EQ(c.at("modelName"), "ka kd");
    EXPECT_EQ(c.at("fitted"), "true");
    EXPECT_EQ(c.at("statusText"), "Fit OK");
    EXPECT_EQ(c.at("fitDone"), "true");
    EXPECT_GT(Num(c, "iterations"), 0);
    EXPECT_LT(Num(c, "residualSd"), 0.4);
    EXPECT_NEAR(Num(c, "residualSd"), ParseNumber(c.at("residualSdText"), -1), 5e-4);
    EXPECT_LT(std::fabs(Num(c, "kaKdCorrelation")), 1.0);
    EXPECT_EQ(c.at("atBound"), "[]");
    // The noise of the Zero window (-25 to -5 s): the simulated 0.12 RU, a little more for
    // the drift across the window.
    EXPECT_GT(Num(c, "noise"), 0.1);
    EXPECT_LT(Num(c, "noise"), 0.3);
    EXPECT_NEAR(Num(c, "residualSdToNoise"), Num(c, "residualSd") / Num(c, "noise"), 1e-9);

    const Record& r = rows[i];
    EXPECT_EQ(Num(r, "flowCell"), fc);
    EXPECT_EQ(Num(r, "row"), 1);
    EXPECT_EQ(Num(r, "analyte"), 1);
    EXPECT_EQ(r.at("name"), "Analyte 1");
    EXPECT_EQ(r.at("label"), "Analyte 1");
    EXPECT_NEAR(Num(r, "ka"), ka[i], 0.02 * ka[i]) << fc;
    EXPECT_NEAR(Num(r, "kd"), kd[i], 0.02 * kd[i]) << fc;
    EXPECT_NEAR(Num(r, "rmax"), rmax[i], 0.02 * rmax[i]) << fc;
    EXPECT_NEAR(Num(r, "kD"), kd[i] / ka[i], 0.03 * kd[i] / ka[i]) << fc;
    for (const char* key : {"ka", "kd", "rmax", "kD"}) {
      EXPECT_GT(Num(r, std::string(key) + "Sd"), 0) << key;
      EXPECT_NE(r.at(std::string(key) + "Text").find('('), std::string::npos) << key;
    }
    EXPECT_EQ(r.at("kaText"), FormatCompactWithSd(Num(r, "kaSd"), Num(r, "ka")));
    EXPECT_EQ(r.at("kDText"), FormatMolarWithSd(Num(r, "kDSd"), Num(r, "kD")));
    EXPECT_NEAR(Num(r, "residualSd"), Num(c, "residualSd"), 1e-12);
  }
  // Every sample of the dilution series and the replicate: 8 curves per row.
  const size_t curves = json.find("\"curves\": [", json.find("\"kineticsRows\""));
  ASSERT_NE(curves, std::string::npos);
  const std::string list = json.substr(curves, json.find(']', curves) - curves);
  EXPECT_EQ(std::count(list.begin(), list.end(), ','), 7);
}

TEST(BatchKinetics, FitOfOneFlowCellAndAReportWithoutAFit) {
  const std::string one = RunKinetics({"--fit", "3"});
  const std::vector<Record> cells = ArrayRecords(one, "kinetics");
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].at("fitted"), "false");
  EXPECT_EQ(cells[0].at("fitDone"), "false");
  EXPECT_EQ(cells[0].count("status"), 0u);
  EXPECT_EQ(cells[1].at("fitted"), "true");
  EXPECT_EQ(cells[1].at("statusText"), "Fit OK");
  EXPECT_EQ(cells[2].at("fitted"), "false");
  // Without --fit nothing is estimated: the table has its rows, and empty cells.
  const std::vector<Record> rows = ArrayRecords(RunKinetics({}), "kineticsRows");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(Num(rows[0], "kaSd"), 0.0);
  EXPECT_EQ(rows[0].at("kaText"), "");
}

TEST(BatchKinetics, StartValuesAndOptionsByName) {
  // The table has rows once the pipeline has run with the models (--run): a typed value
  // goes into the records of its row.
  const std::vector<Record> typed =
      ArrayRecords(RunKinetics({"--run", "--set", "KinFcTab=2", "--set", "KineticsGrid[B1]=1.5e5"}),
                   "kineticsRows");
  ASSERT_EQ(typed.size(), 3u);
  EXPECT_EQ(Num(typed[1], "ka"), 1.5e5);  // tab 2: flow cell 3
  EXPECT_EQ(typed[1].at("kaText"), "1.5e5");
  EXPECT_EQ(typed[0].at("kaText"), "");

  // An iteration limit of 1 with a restart ends in two attempts at the limit.
  const std::string json =
      RunKinetics({"--set", "MaxItersBox=1", "--set", "RestartKinCheck=1", "--fit", "4"});
  const std::vector<Record> cells = ArrayRecords(json, "kinetics");
  ASSERT_EQ(cells.size(), 3u);
  const Record& c = cells[2];
  EXPECT_EQ(c.at("statusText"), "Iteration limit reached");
  EXPECT_EQ(Num(c, "attempts"), 2);
  EXPECT_EQ(c.at("fitDone"), "false");
}

TEST(BatchKinetics, FitWithoutAModelSaysSo) {
  std::ostringstream out, err;
  const int code = RunBatch(
      {"--settings", ExamplePath("example_run.settings"), "--fit", ExamplePath("example_run.txt")},
      out, err);
  EXPECT_EQ(code, 0);
  EXPECT_NE(err.str().find("no flow cell has a kinetic model"), std::string::npos) << err.str();
  EXPECT_NE(BatchUsage().find("--fit [N]"), std::string::npos);
}

}  // namespace
}  // namespace delvorin::testing
