// The intervals of a flow cell's fit on the Kinetics page: computed after a fit that costs
// little, on request otherwise, and forgotten as soon as the values change.
#include "core/kinetics/kinetics_intervals.h"

#include <functional>

#include "kinetics_page_fixture.h"

namespace delvorin::testing {
namespace {

std::vector<SimCurve> IntervalSeries() {
  std::vector<SimCurve> sims;
  const double concs[] = {12.5e-9, 25e-9, 50e-9, 100e-9, 200e-9};
  for (int i = 0; i < 5; ++i) sims.push_back({3, i + 1, concs[i]});
  return sims;
}

class KineticsIntervalsTest : public KineticsPageFixture {
 protected:
  void SetUp() override {
    Load(IntervalSeries(), 0.5);
    Prepare(3, 2);
  }
  // Every row's ka, kd, Rmax and KD have a computed interval about their value.
  bool AllComputed() {
    for (int i = 0; i < 5; ++i) {
      for (int block : {BlockKa, BlockKd, BlockRmax}) {
        const ParameterBlock& b = Rec(i).Block(block);
        if (!b.Ci.Computed || !(b.Ci.Low < b.Value && b.Value < b.Ci.High)) return false;
      }
      const double kD = Rec(i).Value(BlockKd) / Rec(i).Value(BlockKa);
      if (!Rec(i).KdCi.Computed || !(Rec(i).KdCi.Low < kD && kD < Rec(i).KdCi.High)) return false;
    }
    return true;
  }
  bool NoneComputed() {
    for (int i = 0; i < 5; ++i) {
      for (const ParameterBlock& b : Rec(i).Blocks)
        if (b.Ci.Computed) return false;
      if (Rec(i).KdCi.Computed) return false;
    }
    return true;
  }
};

TEST_F(KineticsIntervalsTest, ComputedAfterACheapFitOrOnRequest) {
  ASSERT_EQ(FitFlowCell(a, 3, nullptr).Status, 0);
  EXPECT_TRUE(AllComputed());
  EXPECT_GE(Rec(0).Block(BlockKa).Sd, Rec(0).Block(BlockKa).SdAsymptotic);

  a.Page.Kinetics.IntervalCostLimit = 0;  // too dear: the fit gives the sds alone
  ASSERT_EQ(FitFlowCell(a, 3, nullptr).Status, 0);
  EXPECT_TRUE(NoneComputed());
  EXPECT_GT(Rec(0).Block(BlockKa).Sd, 0);
  EXPECT_EQ(IntervalsButtonClick(a, nullptr).Status, 0);
  EXPECT_TRUE(AllComputed());
}

// White noise: the error model finds nothing to add, so every sd, KD's among them, is close
// to its white-noise sd, which the fit's curvature and the ka-kd covariance give.
TEST_F(KineticsIntervalsTest, WhiteNoiseSdsOfKaKdAndKDAgreeWithTheSds) {
  ASSERT_EQ(FitFlowCell(a, 3, nullptr).Status, 0);
  for (int i = 0; i < 5; ++i) {
    double kD = 0, sd = 0;
    ASSERT_TRUE(KineticKD(Rec(i), kD, sd));
    const struct {
      const char* name;
      double sd, white;
    } cases[] = {{"ka", Rec(i).Block(BlockKa).Sd, Rec(i).Block(BlockKa).SdAsymptotic},
                 {"kd", Rec(i).Block(BlockKd).Sd, Rec(i).Block(BlockKd).SdAsymptotic},
                 {"KD", sd, KineticKDSdAsymptotic(Rec(i))}};
    for (const auto& c : cases) {
      EXPECT_GT(c.white, 0) << c.name << " of curve " << i;
      EXPECT_GE(c.sd, c.white / 1.15) << c.name << " of curve " << i;
      EXPECT_LE(c.sd, c.white * 1.15) << c.name << " of curve " << i;
    }
  }
}

TEST_F(KineticsIntervalsTest, ForgottenWhenTheValuesChange) {
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"table edit", [&] { KineticsGridCellWritten(a, 1, 1, "3e5"); }},
      {"estimate",
       [&] {
         Rec(0).Block(BlockKa).Estimate = 1;
         EstimateActionExecute(a);
       }},
      {"stopped refit",
       [&] {
         a.Page.Kinetics.Control.MaxIterations = 0;
         FitFlowCell(a, 3, nullptr);
       }},
  };
  for (const auto& [name, change] : changes) {
    a.Page.Kinetics.Control.MaxIterations = 100;
    ASSERT_EQ(FitFlowCell(a, 3, nullptr).Status, 0) << name;
    ASSERT_TRUE(AllComputed()) << name;
    change();
    EXPECT_TRUE(NoneComputed()) << name;
  }
}

}  // namespace
}  // namespace delvorin::testing
