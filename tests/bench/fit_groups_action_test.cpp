// The Fit action fits each analyte of a flow cell on its own: many analytes recover their
// constants with "Fit OK" on every row, and one that cannot be fitted fails alone.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/host.h"
#include "fit/fit_status.h"
#include "kinetic_action_run.h"
#include "kinetic_series.h"

namespace delvorin::bench {
namespace {

struct FittedRun {
  Series S;
  QuietHost Host;
  Analysis A{Host};
  std::vector<FitRunResult> Results;  // per flow cell of the series

  explicit FittedRun(const SeriesDesign& d, const std::vector<int>& fixed = {}) : S(Simulate(d)) {
    if (!LoadSeries(A, S) || !ChooseModel(A, S, ModelBinding).empty()) return;
    // Curves with every parameter fixed offer nothing to fit.
    for (int k : fixed) {
      for (int b : {BlockKa, BlockKd, BlockRmax}) {
        A.Store.Info().Kinetics[static_cast<size_t>(k)].Block(b).Fit = 0;
      }
    }
    for (int f = 0; f < d.FlowCells; ++f)
      Results.push_back(FitFlowCell(A, AnalysisFlowCell(f), nullptr));
  }
  const TCurveKinetics& Record(int k) const {
    return A.Store.Info().Kinetics[static_cast<size_t>(k)];
  }
};

// 250 analytes take seconds optimised but minutes in the unoptimised sanitizer build,
// which checks the same code on the smaller counts.
#ifdef NDEBUG
constexpr std::initializer_list<int> kAnalyteCounts = {8, 40, 250};
#else
constexpr std::initializer_list<int> kAnalyteCounts = {8, 40};
#endif

TEST(FitGroupsAction, ManyAnalytesRecoverTheirConstantsOnEveryRow) {
  for (const int count : kAnalyteCounts) {
    SCOPED_TRACE(testing::Message() << count << " analytes");
    const FittedRun run(OneToOneAnalytes(count));
    ASSERT_EQ(run.Results.size(), 3u);
    for (size_t f = 0; f < 3; ++f) {
      EXPECT_EQ(run.Results[f].Status, FitOk) << FitStatusText(run.Results[f].Status);
      EXPECT_EQ(run.Results[f].Groups.size(), static_cast<size_t>(count));
      EXPECT_TRUE(run.A.Page.Kinetics.Settings(AnalysisFlowCell(static_cast<int>(f))).FitDone);
    }
    int worse = 0;
    for (const Group& g : run.S.Groups) {
      const AnalyteTruth& truth = run.S.Design.Analytes[static_cast<size_t>(g.Analyte)];
      const TCurveKinetics& leader = run.Record(g.First);
      const double rmax = run.S.Design.RmaxStep * (g.FlowCell + 1) * truth.RmaxFactor;
      for (int k = g.First; k < g.First + g.Count; ++k) {
        EXPECT_EQ(run.Record(k).GroupFitted, 1);
        EXPECT_EQ(run.Record(k).GroupStatus, FitOk);
      }
      const double errors[] = {leader.Value(BlockKa) / truth.Ka - 1,
                               leader.Value(BlockKd) / truth.Kd - 1,
                               leader.Value(BlockRmax) / rmax - 1};
      for (double e : errors) worse += std::fabs(e) > 0.02 ? 1 : 0;
    }
    EXPECT_EQ(worse, 0);
  }
}

TEST(FitGroupsAction, AnAnalyteThatDoesNotBindFailsAloneAndSaysSo) {
  SeriesDesign d = OneToOneAnalytes(4);
  d.FlowCells = 1;
  d.Analytes[1].Ka = 0;  // flat noise
  const FittedRun all(d);
  ASSERT_EQ(all.Results.size(), 1u);
  const FitRunResult& result = all.Results[0];
  ASSERT_EQ(result.Groups.size(), 4u);
  const int failed = result.Groups[1].Status;
  EXPECT_NE(failed, FitOk);
  EXPECT_EQ(result.Status, failed);  // the first group that failed
  EXPECT_FALSE(all.A.Page.Kinetics.Settings(AnalysisFlowCell(0)).FitDone);
  const Group& flat = all.S.Groups[1];
  EXPECT_GE(all.Record(flat.First).Value(BlockRmax), 0);
  // The binders end as they do with the flat analyte left out of the fit.
  std::vector<int> fixed;
  for (int k = flat.First; k < flat.First + flat.Count; ++k) fixed.push_back(k);
  const FittedRun alone(d, fixed);
  ASSERT_EQ(alone.Results.size(), 1u);
  EXPECT_EQ(alone.Results[0].Status, FitOk);

  for (const Group& g : all.S.Groups) {
    const int status = g.Analyte == 1 ? failed : FitOk;
    for (int k = g.First; k < g.First + g.Count; ++k) {
      EXPECT_EQ(all.Record(k).GroupStatus, status) << k;
      if (g.Analyte == 1) {
        EXPECT_EQ(alone.Record(k).GroupFitted, 0) << k;
        continue;
      }
      for (int b : {BlockKa, BlockKd, BlockRmax}) {
        EXPECT_EQ(all.Record(k).Value(b), alone.Record(k).Value(b)) << k << " " << b;
        EXPECT_EQ(all.Record(k).Block(b).Sd, alone.Record(k).Block(b).Sd) << k << " " << b;
      }
    }
  }
}

}  // namespace
}  // namespace delvorin::bench
