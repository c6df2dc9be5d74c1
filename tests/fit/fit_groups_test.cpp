// Independent fit groups: which curves links join, and that each group's fit is its own.
#include "fit/fit_groups.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fit/fit_status.h"
#include "kinetic_test_data.h"

namespace delvorin {
namespace {

using testdata::CurveGroup;

// The true rate constants and capacity of one analyte, shared by all of its curves.
struct AnalyteTruth {
  double Ka, Kd, Rmax;
};

// Analytes in turn, two-fold dilutions from 5 nM up, each analyte's ka, kd and Rmax
// following its first curve, the injection times fixed; the fit starts 20 % off the truth.
CurveGroup Analytes(const std::vector<AnalyteTruth>& truths, int curvesEach, uint64_t seed) {
  CurveGroup g;
  const std::vector<double> t = testdata::Seconds(0, 300);
  testdata::Noise noise(seed);
  for (const AnalyteTruth& truth : truths) {
    // Index of the analyte's first curve, which every later curve of that analyte links to.
    const int leader = static_cast<int>(g.Records.size());
    for (int j = 0; j < curvesEach; ++j) {
      // Concentrations double per curve: j = 0 to 4 gives 5, 10, 20, 40 and 80 nM.
      const double c = 5e-9 * (1 << j);
      // The curve stops at 120, the same time written into BlockStop below.
      std::vector<double> y = testdata::BindingCurve(t, c, truth.Ka, truth.Kd, truth.Rmax, 0, 120);
      for (double& v : y) v += 0.2 * noise.Normal();
      g.Add(t, y);
      TCurveKinetics& r = g.Records.back();
      r.ModelType = ModelBinding;
      r.Block(BlockConc).Value = c;
      r.Block(BlockStop).Value = 120;
      r.Block(BlockKa).Value = truth.Ka * 1.2;
      r.Block(BlockKd).Value = truth.Kd * 0.8;
      r.Block(BlockRmax).Value = truth.Rmax * 1.2;
      for (int b : {BlockKa, BlockKd, BlockRmax}) {
        r.Block(b).Fit = 1;
        // The leader itself is not linked and only points at its own index; followers are linked
        // to it.
        r.Block(b).Linked = j > 0 ? 1 : 0;
        r.Block(b).LinkTarget = leader;
      }
    }
  }
  return g;
}

// Sets only the link, not Fit, so a linked block that is not fitted still joins the curves.
void Link(CurveGroup& g, int curve, int block, int target) {
  g.Records[static_cast<size_t>(curve)].Block(block).Linked = 1;
  g.Records[static_cast<size_t>(curve)].Block(block).LinkTarget = target;
}

TEST(KineticFitGroups, LinksJoinCurvesIntoGroups) {
  using Groups = std::vector<std::vector<int>>;
  struct Case {
    std::string Name;
    std::function<void(CurveGroup&, std::vector<uint8_t>&)> Change;
    Groups Expected;
  };
  const std::vector<Case> cases = {
      {"one group per analyte",
       [](CurveGroup&, std::vector<uint8_t>&) {},
       {{0, 1}, {2, 3}, {4, 5}}},
      {"a link across analytes joins them",
       [](CurveGroup& g, std::vector<uint8_t>&) { Link(g, 3, BlockKd, 0); },
       {{0, 1, 2, 3}, {4, 5}}},
      {"a fixed common time joins too",
       [](CurveGroup& g, std::vector<uint8_t>&) {
         // BlockStart is not fitted on any curve, yet linking it to curve 0 puts all six curves in
         // one group.
         for (int k = 1; k < 6; ++k) Link(g, k, BlockStart, 0);
       },
       {{0, 1, 2, 3, 4, 5}}},
      {"links through a follower",
       [](CurveGroup& g, std::vector<uint8_t>&) { Link(g, 5, BlockJump, 3); },
       {{0, 1}, {2, 3, 4, 5}}},
      {"an analyte with nothing free forms none",
       [](CurveGroup& g, std::vector<uint8_t>&) {
         // The commas chain three assignments; with the leader fixed, its follower curve 3 has
         // nothing free through its links and drops out as well.
         g.Records[2].Block(BlockKa).Fit = 0, g.Records[2].Block(BlockKd).Fit = 0,
         g.Records[2].Block(BlockRmax).Fit = 0;
       },
       {{0, 1}, {4, 5}}},
      {"curves without a model and excluded curves are left out",
       [](CurveGroup& g, std::vector<uint8_t>& include) {
         g.Records[5].ModelType = ModelNone;
         // Excluding curves 2 and 3 and dropping curve 5 leaves curve 4 as a group by itself.
         include = {1, 1, 0, 0, 1, 1};
       },
       {{0, 1}, {4}}},
      {"followers of a leader without a model have nothing free",
       [](CurveGroup& g, std::vector<uint8_t>&) { g.Records[0].ModelType = ModelNone; },
       {{2, 3}, {4, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    CurveGroup g = Analytes({{1e5, 1e-3, 50}, {2e5, 2e-3, 60}, {3e5, 3e-3, 70}}, 2, 1);
    std::vector<uint8_t> include;
    c.Change(g, include);
    KineticCurves curves = g.View();
    curves.Include = include;
    // The range 0 to 5 spans all six curves; with no changes the groups come from the links alone.
    EXPECT_EQ(KineticFitGroups(0, 5, curves, g.Records), c.Expected);
  }
}

TEST(KineticFitGroups, AFailingGroupLeavesTheOthersAsFittedAlone) {
  const std::vector<AnalyteTruth> truths = {{1e5, 1e-3, 50}, {2e5, 5e-3, 60}, {4e5, 2e-3, 40}};
  CurveGroup all = Analytes(truths, 5, 7);
  // The middle analyte starts where the model is zero whatever Rmax: nothing can be fitted.
  for (int k = 5; k < 10; ++k) {
    all.Records[static_cast<size_t>(k)].Block(BlockKa).Value = 0;
    all.Records[static_cast<size_t>(k)].Block(BlockKd).Value = 0;
  }
  const std::vector<std::vector<int>> groups = KineticFitGroups(0, 14, all.View(), all.Records);
  ASSERT_EQ(groups.size(), 3u);
  std::vector<int> status;
  for (const std::vector<int>& group : groups) {
    // Each group is fitted on its own, and its results are written into the shared records.
    status.push_back(RunKineticFitGroup(group, all.View(), {}, FitControl{}, all.Records));
  }
  // The statuses are in the order KineticFitGroups returned the groups, one per analyte.
  EXPECT_EQ(status, (std::vector<int>{FitOk, FitNoEffect, FitOk}));
  // Each binding analyte's records are those of its curves fitted with no other curve there.
  for (const int analyte : {0, 2}) {
    SCOPED_TRACE(analyte);
    // The same seed alone does not reproduce the noise, so the samples are copied from the joint
    // data below.
    CurveGroup alone = Analytes({truths[static_cast<size_t>(analyte)]}, 5, 7);
    // The same noise: the curves of the earlier analytes drew theirs first.
    for (int k = 0; k < 5; ++k) {
      // Offset gives where curve analyte * 5 + k starts in all.Y; Capacity samples are copied into
      // curve k of the single-analyte data.
      const auto from = all.View().Offset(analyte * 5 + k);
      std::copy_n(all.Y.begin() + static_cast<long>(from), alone.Capacity,
                  alone.Y.begin() + static_cast<long>(alone.View().Offset(k)));
    }
    // Curves 0 to 4 are the single analyte's whole set.
    ASSERT_EQ(RunKineticFit(0, 4, alone.View(), {}, FitControl{}, alone.Records), FitOk);
    for (int k = 0; k < 5; ++k) {
      const TCurveKinetics& fitted = all.Records[static_cast<size_t>(analyte * 5 + k)];
      const TCurveKinetics& own = alone.Records[static_cast<size_t>(k)];
      for (int b : {BlockKa, BlockKd, BlockRmax}) {
        // Exact equality: a group's fit must not depend on any curve outside it, down to the last
        // bit.
        EXPECT_EQ(fitted.Value(b), own.Value(b)) << k << " " << b;
        EXPECT_EQ(fitted.Block(b).Sd, own.Block(b).Sd) << k << " " << b;
      }
      EXPECT_EQ(fitted.KaKdCovariance, own.KaKdCovariance);
      EXPECT_EQ(fitted.SumOfSquares, own.SumOfSquares);
    }
    // And they are the truth within 2 %.
    const TCurveKinetics& leader = all.Records[static_cast<size_t>(analyte * 5)];
    // The leader holds the analyte's linked values.
    EXPECT_NEAR(leader.Value(BlockKa) / truths[static_cast<size_t>(analyte)].Ka, 1, 0.02);
    EXPECT_NEAR(leader.Value(BlockKd) / truths[static_cast<size_t>(analyte)].Kd, 1, 0.02);
  }
}

}  // namespace
}  // namespace delvorin
