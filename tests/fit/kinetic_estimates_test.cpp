#include "fit/kinetic_estimates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kinetic_test_data.h"

namespace delvorin {
namespace {

using testdata::CurveGroup;

// A curve that rises to a plateau during the injection (0 to 100 s) and then decays with kd
// from A0, sampled every second up to `end`.
std::vector<double> PlateauThenDecay(double plateau, double a0, double kd, int end = 200) {
  std::vector<double> y;
  for (int s = 0; s <= end; ++s) {
    y.push_back(s <= 100 ? plateau * std::min(1.0, s / 50.0) : a0 * std::exp(-kd * (s - 100)));
  }
  return y;
}

CurveGroup Curves(const std::vector<std::vector<double>>& ys) {
  CurveGroup g;
  for (const auto& y : ys) g.Add(testdata::Seconds(0, static_cast<int>(y.size()) - 1), y);
  g.SetAll(BlockStart, 0);
  g.SetAll(BlockStop, 100);
  return g;
}

void MarkAll(CurveGroup& g, int block) {
  for (TCurveKinetics& r : g.Records) r.Block(block).Estimate = 1;
}

TEST(EstimateParameters, DecayFromTheLogarithmOfTheDissociation) {
  CurveGroup g = Curves({PlateauThenDecay(40, 25, 0.02)});
  MarkAll(g, BlockKd);
  MarkAll(g, BlockA0);
  ASSERT_TRUE(EstimateParameters(g.View(), g.Records));
  EXPECT_NEAR(g.Records[0].Value(BlockKd), 0.02, 1e-12);
  EXPECT_NEAR(g.Records[0].Value(BlockA0), 25, 1e-10);
}

TEST(EstimateParameters, DecayStopsAtTheFirstResponseAtOrBelowZero) {
  // After 150 s the curve crosses zero and then jumps about; only the points before count.
  std::vector<double> y = PlateauThenDecay(40, 25, 0.02);
  y[150] = -0.1;
  for (size_t s = 151; s < y.size(); ++s) y[s] = 500.0 * static_cast<double>(s % 3);
  CurveGroup g = Curves({y});
  MarkAll(g, BlockKd);
  MarkAll(g, BlockA0);
  ASSERT_TRUE(EstimateParameters(g.View(), g.Records));
  EXPECT_NEAR(g.Records[0].Value(BlockKd), 0.02, 1e-12);
  EXPECT_NEAR(g.Records[0].Value(BlockA0), 25, 1e-10);
}

TEST(EstimateParameters, TooShortADissociationGivesTheDefaults) {
  // One point after te: no line; A0 is the largest response seen, kd 0 becomes the group
  // default 0.001.
  CurveGroup g = Curves({PlateauThenDecay(40, 25, 0.02, 101)});
  MarkAll(g, BlockKd);
  MarkAll(g, BlockA0);
  ASSERT_TRUE(EstimateParameters(g.View(), g.Records));
  EXPECT_EQ(g.Records[0].Value(BlockKd), 0.001);
  EXPECT_EQ(g.Records[0].Value(BlockA0), 40);
}

TEST(EstimateParameters, GroupsShareTheMeanOffRate) {
  CurveGroup g = Curves({PlateauThenDecay(40, 25, 0.01), PlateauThenDecay(40, 25, 0.02),
                         PlateauThenDecay(40, 25, 0.06), PlateauThenDecay(40, 25, 0.2),
                         PlateauThenDecay(40, 25, 0.3)});
  // Curves 1 and 2 follow curve 0; curve 4 follows curve 3.
  for (int k : {1, 2}) {
    g.Records[static_cast<size_t>(k)].Block(BlockKd).Linked = 1;
    g.Records[static_cast<size_t>(k)].Block(BlockKd).LinkTarget = 0;
  }
  g.Records[4].Block(BlockKd).Linked = 1;
  g.Records[4].Block(BlockKd).LinkTarget = 3;
  MarkAll(g, BlockKd);
  ASSERT_TRUE(EstimateParameters(g.View(), g.Records));
  for (int k : {0, 1, 2})
    EXPECT_NEAR(g.Records[static_cast<size_t>(k)].Value(BlockKd), 0.03, 1e-12);
  // The mean of 0.2 and 0.3 is capped at 0.1.
  for (int k : {3, 4}) EXPECT_EQ(g.Records[static_cast<size_t>(k)].Value(BlockKd), 0.1);
}

TEST(EstimateParameters, CapacityAndOnRateFromThePlateaus) {
  // Plateaus 40 (10 nM) and 50 (20 nM); the points at 80 s and 101 s lie outside the window
  // (the last 20 points up to te, later than te - 20 s) and must not count.
  std::vector<double> a = PlateauThenDecay(40, 40, 0.001), b = PlateauThenDecay(50, 50, 0.001);
  a[80] = b[80] = 1000;
  a[101] = b[101] = 1000;
  CurveGroup g = Curves({a, b});
  g.Records[0].Block(BlockConc).Value = 1e-8;
  g.Records[1].Block(BlockConc).Value = 2e-8;
  g.SetAll(BlockKd, 0.001);
  for (int block : {BlockKa, BlockRmax}) {
    g.Records[1].Block(block).Linked = 1;
    g.Records[1].Block(block).LinkTarget = 0;
    MarkAll(g, block);
  }
  MarkAll(g, BlockKm);
  const TCurveKinetics untouched = g.Records[0];
  ASSERT_TRUE(EstimateParameters(g.View(), g.Records));
  for (const TCurveKinetics& r : g.Records) {
    EXPECT_NEAR(r.Value(BlockRmax), 55, 1e-12);  // 1.1 x 50
    // ka = kd / (C (Rmax / Req - 1)): 0.001 / (1e-8 x 0.375) and 0.001 / (2e-8 x 0.1), mean.
    EXPECT_NEAR(r.Value(BlockKa), (0.001 / 3.75e-9 + 0.001 / 2e-9) / 2, 1e-6);
    EXPECT_EQ(r.Value(BlockKm), 1e7);
  }
  // Blocks without the flag keep their values.
  EXPECT_EQ(g.Records[0].Value(BlockKd), untouched.Value(BlockKd));
  EXPECT_EQ(g.Records[0].Value(BlockA0), untouched.Value(BlockA0));
}

TEST(EstimateParameters, OnRateStaysWithinItsRange) {
  // Req at Rmax's level (no e > 0) gives the floor 1000; a very fast one is capped at 1e7.
  CurveGroup g = Curves({PlateauThenDecay(40, 40, 0.001), PlateauThenDecay(40, 40, 0.001)});
  g.SetAll(BlockKd, 0.001);
  g.Records[0].Block(BlockConc).Value = 1e-8;
  g.Records[0].Block(BlockRmax).Value = 40;
  g.Records[1].Block(BlockConc).Value = 1e-8;
  g.Records[1].Block(BlockRmax).Value = 40.000001;
  MarkAll(g, BlockKa);
  ASSERT_TRUE(EstimateParameters(g.View(), g.Records));
  EXPECT_EQ(g.Records[0].Value(BlockKa), 1000);
  EXPECT_EQ(g.Records[1].Value(BlockKa), 1e7);
}

TEST(EstimateParameters, RefusesArraysThatDoNotFit) {
  CurveGroup g = Curves({PlateauThenDecay(40, 25, 0.02)});
  MarkAll(g, BlockKd);
  g.RecordOf[0] = 3;
  EXPECT_FALSE(EstimateParameters(g.View(), g.Records));
  EXPECT_EQ(g.Records[0].Value(BlockKd), 0);
}

}  // namespace
}  // namespace delvorin
