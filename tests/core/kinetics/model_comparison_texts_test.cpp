// The texts of a model comparison: the verdict line in each of its cases, and the F test
// beside the larger model, marked where it is approximate.
#include "core/kinetics/model_comparison_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/kinetics/model_comparison_run.h"
#include "fit/fit_status.h"

namespace delvorin::testing {
namespace {

// A comparison of "ka kd" (4 parameters) and "km ka kd" (5) on 500 points with the given
// sums of squares, the larger model's extra parameter determined or not.
FlowCellComparison Comparison(double simpleChi, double complexChi, bool overFit,
                              int complexStatus = FitOk) {
  FlowCellComparison c;
  c.FlowCell = 1;
  c.Models.resize(2);
  c.Models[0].Name = "ka kd";
  c.Models[0].Status = FitOk;
  c.Models[0].Summary = {"ka kd", simpleChi, 500, 4, 0.1, false};
  c.Models[1].Name = "km ka kd";
  c.Models[1].Status = complexStatus;
  c.Models[1].Summary = {"km ka kd", complexChi, complexStatus == FitOk ? 500 : 0, 5, 0.1, overFit};
  c.Pairs = {{0, 1, true}};
  std::vector<ModelFitSummary> fits = {c.Models[0].Summary, c.Models[1].Summary};
  c.Result = CompareModels(fits, c.Pairs);
  return c;
}

// The same with "2 sites" as the larger model, its second site relaxing at `rate` (1/s) on
// curves sampled once a second.
FlowCellComparison SitesComparison(double simpleChi, double complexChi, double rate) {
  FlowCellComparison c = Comparison(simpleChi, complexChi, false);
  c.Models[1].Name = c.Models[1].Summary.Name = "2 sites";
  c.Models[1].Summary.SecondRate = rate;
  c.Models[1].Summary.EdgeTime = EdgeTime(1);
  c.Result = CompareModels({c.Models[0].Summary, c.Models[1].Summary}, c.Pairs);
  return c;
}

TEST(ModelComparisonTexts, VerdictLine) {
  struct Case {
    const char* what;
    FlowCellComparison c;
    std::vector<std::string> says;
    std::vector<std::string> never;
  };
  const Case cases[] = {
      {"the extra parameter gains nothing",
       Comparison(5.0, 4.99, false),
       {"Verdict: ka kd, the lowest AICc."},
       {"over-fit", "simpler", "describes"}},
      {"the extra parameter gains less than 2 in AICc",
       Comparison(5.0, 4.97, false),
       {"Verdict: ka kd, the simplest model within ΔAICc 2 of the best."},
       {"over-fit"}},
      {"transport improves the fit",
       Comparison(5.0, 2.5, false),
       {"Verdict: km ka kd, the lowest AICc; no simpler model comes within ΔAICc 2 of it."},
       {"over-fit"}},
      {"a better fit whose extra parameter is open",
       Comparison(5.0, 2.5, true),
       {"Verdict: ka kd", "km ka kd fits with a lower AICc", "an over-fit, not to adopt"},
       {}},
      {"a better fit whose second site relaxes within the edges",
       SitesComparison(5.0, 2.5, 4),
       {"Verdict: ka kd", "2 sites fits with a lower AICc",
        "relaxes in 0.25 s, within the injection's edges (2 s)",
        "cannot be told from the bulk jump"},
       {"over-fit"}},
      // Residual sd 1 against noise 0.1.
      {"curves no model describes",
       Comparison(500, 499.9, false),
       {"Verdict: ka kd", "No model describes these curves: ka kd leaves residuals 10 times"},
       {}},
      // "ka kd" has no sum of squares, "km ka kd" did not converge.
      {"no fit ended well",
       Comparison(0, 2.5, false, FitIterationLimit),
       {"no verdict"},
       {"Verdict"}},
  };
  for (const Case& k : cases) {
    const std::string verdict = ComparisonVerdict(k.c);
    for (const std::string& s : k.says)
      EXPECT_NE(verdict.find(s), std::string::npos) << k.what << ": " << verdict;
    for (const std::string& s : k.never)
      EXPECT_EQ(verdict.find(s), std::string::npos) << k.what << ": " << verdict;
  }
}

TEST(ModelComparisonTexts, RowsShowTheFTestBesideTheLargerModel) {
  FlowCellComparison c = Comparison(5.0, 2.5, false);
  const std::vector<std::string> simple = ComparisonRowCells(c, 0);
  const std::vector<std::string> complex = ComparisonRowCells(c, 1);
  ASSERT_EQ(simple.size(), ComparisonColumnTitles().size());
  ASSERT_EQ(complex.size(), ComparisonColumnTitles().size());
  EXPECT_EQ(simple.back(), "");
  // On the boundary the p-value is approximate.
  EXPECT_EQ(complex.back().rfind("≈", 0), 0u) << complex.back();
  EXPECT_NE(complex.back().find("vs ka kd"), std::string::npos);
  c.Pairs[0].Approximate = false;
  c.Result = CompareModels({c.Models[0].Summary, c.Models[1].Summary}, c.Pairs);
  EXPECT_EQ(ComparisonRowCells(c, 1).back().find("≈"), std::string::npos);
  // A fit that did not converge shows its chi-square and its status, no scores.
  c = Comparison(5.0, 2.5, false, FitIterationLimit);
  const std::vector<std::string> failed = ComparisonRowCells(c, 1);
  EXPECT_NE(failed[0].find(std::string(FitStatusText(FitIterationLimit))), std::string::npos);
  EXPECT_EQ(failed[2], "2.5");
  EXPECT_EQ(failed[5], "");
  // A component within the edges is named as such in its row.
  EXPECT_EQ(ComparisonRowCells(SitesComparison(5.0, 2.5, 4), 1)[0], "2 sites (within the edges)");
}

}  // namespace
}  // namespace delvorin::testing
