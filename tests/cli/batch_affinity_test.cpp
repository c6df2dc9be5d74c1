// The affinity results of delvorin-batch --json on the example run: one record per flow
// cell with its fit on, values that minimise chi-square over the reported bound responses,
// and the warnings of the page.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/bound_chi_square.h"
#include "cli/example_batch.h"
#include "cli/report_records.h"
#include "fit/number_text.h"

namespace delvorin::testing {
namespace {

std::string RunExample(std::vector<std::string> extra) {
  extra.insert(extra.begin(), {"--set", "StartBoundBox=70"});
  return RunExampleBatch({"example_run.settings", "example_run_chain.settings"}, extra);
}

TEST(BatchAffinity, ExampleRunFitsEveryFlowCellWithItsFitOn) {
  const std::string json = RunExample({"--set", "FitFcTab=1", "--set", "FitCheck=1", "--set",
                                       "FitFcTab=2", "--set", "FitCheck=1", "--set", "FitFcTab=3",
                                       "--set", "FitCheck=1", "--set", "CalcBoundCheck=1"});
  const std::vector<Record> affinity = ArrayRecords(json, "affinity");
  const std::vector<Record> bound = ArrayRecords(json, "bound");
  ASSERT_EQ(affinity.size(), 3u) << json;
  // 90 s of injection leave the lower concentrations rising in the Bound window (the reason
  // the KDs below lie above kd/ka): the page says so for the flow cell shown, and every
  // record carries it. The KDs lie inside the series and Rmax is reached: no limits.
  const std::vector<Record> warnings = ArrayRecords(json, "warnings");
  ASSERT_EQ(warnings.size(), 1u) << json;
  EXPECT_EQ(warnings[0].at("page"), "Affinity");
  EXPECT_NE(warnings[0].at("text").find("not at steady state"), std::string::npos);
  EXPECT_EQ(warnings[0].at("text").find("limit"), std::string::npos);
  // The noise-free 1:1 responses averaged over the same window give these apparent KDs and
  // Rmax values (tests/cli/reference/example_run_affinity.py): 90 s of injection do not
  // reach equilibrium, so they lie above kd/ka = 25 and 15 nM.
  const double expectedKd[] = {7.287e-8, 7.288e-8, 2.08e-7};
  const double expectedRmax[] = {51.43, 125.7, 95.99};
  for (size_t i = 0; i < 3; ++i) {
    const Record& r = affinity[i];
    const int fc = static_cast<int>(i) + 2;
    EXPECT_EQ(Num(r, "flowCell"), fc);
    EXPECT_EQ(Num(r, "analyte"), 1);
    EXPECT_EQ(r.at("name"), "Analyte 1");
    EXPECT_EQ(r.at("fitted"), "true");
    EXPECT_EQ(r.count("kd2"), 0u);  // one site
    EXPECT_EQ(r.at("atLimit"), "false");
    EXPECT_EQ(r.at("steadyState"), "false");
    const double kd = Num(r, "kd1"), rmax = Num(r, "rmax1");
    EXPECT_NEAR(kd, expectedKd[i], expectedKd[i] * 0.03) << fc;
    EXPECT_NEAR(rmax, expectedRmax[i], expectedRmax[i] * 0.03) << fc;
    // The values are the minimum of chi-square over the reported responses: a step of
    // 1e-4 either way in either parameter raises it.
    const BoundData data = BoundOf(bound, fc);
    ASSERT_EQ(data.c.size(), 8u);
    const double best = data.ChiSquare(kd, rmax);
    for (double f : {1 - 1e-4, 1 + 1e-4}) {
      EXPECT_GT(data.ChiSquare(kd * f, rmax), best) << fc;
      EXPECT_GT(data.ChiSquare(kd, rmax * f), best) << fc;
    }
    // The sds count the scatter of the injections' means, which the simulated run's
    // baselines, blanks and solvent leftovers make several times what the responses' own
    // noise gives; that noise alone is the white-noise sd beside them.
    const auto [sdKd, sdRmax] = data.Sds(kd, rmax, true);
    EXPECT_NEAR(Num(r, "kd1Sd"), sdKd, sdKd * 1e-3) << fc;
    EXPECT_NEAR(Num(r, "rmax1Sd"), sdRmax, sdRmax * 1e-3) << fc;
    const auto [whiteKd, whiteRmax] = data.Sds(kd, rmax);
    EXPECT_NEAR(Num(r, "kd1SdAsymptotic"), whiteKd, whiteKd * 1e-3) << fc;
    EXPECT_NEAR(Num(r, "rmax1SdAsymptotic"), whiteRmax, whiteRmax * 1e-3) << fc;
    EXPECT_GT(sdKd, 2 * whiteKd) << fc;
    EXPECT_EQ(r.at("kd1Text"), FormatMolarWithSd(Num(r, "kd1Sd"), kd));
    EXPECT_EQ(r.at("rmax1Text"), FormatWithSd(Num(r, "rmax1Sd"), rmax));
    // Only flow cell 4 (the tab chosen last) asked for percent bound.
    EXPECT_EQ(r.count("percentBound"), fc == 4 ? 1u : 0u);
  }
  // 10 uM drug and 680 uM protein at KD = 212 nM: the drug is almost all bound.
  const double pb = Num(affinity[2], "percentBound");
  const double kd = Num(affinity[2], "kd1"), m = kd + 690e-6;
  EXPECT_NEAR(pb, (m - std::sqrt(m * m - 4 * 680e-6 * 10e-6)) / 2 / 10e-6 * 100, 1e-9);
}

TEST(BatchAffinity, TheTabChoosesTheFlowCellAndTheReferenceHasNothingToFit) {
  // Tab index 2 is flow cell 3.
  std::vector<Record> affinity =
      ArrayRecords(RunExample({"--set", "FitFcTab=2", "--set", "FitCheck=1"}), "affinity");
  ASSERT_EQ(affinity.size(), 1u);
  EXPECT_EQ(Num(affinity[0], "flowCell"), 3);

  // Flow cell 1 is the reference: no bound responses, no fit, and the page says so.
  const std::string json = RunExample({"--set", "FitFcTab=0", "--set", "FitCheck=1"});
  const std::vector<Record> warnings = ArrayRecords(json, "warnings");
  ASSERT_EQ(warnings.size(), 1u) << json;
  EXPECT_EQ(warnings[0].at("page"), "Affinity");
  EXPECT_EQ(warnings[0].at("text"), "Not enough points for fit for flowcell 1.");
  EXPECT_EQ(ArrayRecords(json, "affinity").size(), 0u);
}

}  // namespace
}  // namespace delvorin::testing
