// Profile intervals and the error model of the kinetic fit, against profiles computed by
// lmfit and SciPy on the same data, and on noise of known structure.
#include "fit/kinetic_intervals.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fit/fit_status.h"
#include "fit/kinetic_fit.h"
#include "fit/profile_search.h"
#include "kinetic_test_data.h"

namespace delvorin {
namespace {

using testdata::CurveGroup;

constexpr double kIntervalKa = 2e5, kIntervalKd = 4e-3, kIntervalRmax = 50;

enum class NoiseKind { White, Correlated, Offsets };

// Five 1:1 curves with the given noise, fitted with ka, kd and Rmax shared.
CurveGroup FittedDesign(NoiseKind kind, uint64_t seed, double ka = kIntervalKa,
                        double kd = kIntervalKd, double rmax = kIntervalRmax) {
  testdata::Noise noise(seed);
  std::vector<std::vector<double>> ys;
  const std::vector<double> t = testdata::Seconds(0, 300);
  for (int k = 0; k < 5; ++k) {
    std::vector<double> y =
        testdata::BindingCurve(t, 2.5e-9 * std::pow(2.0, k), ka, kd, rmax, 0, 120);
    const double offset = 0.3 * noise.Normal();
    double ar = 0;
    for (double& v : y) {
      ar = 0.95 * ar + 0.3 * noise.Normal();
      v += kind == NoiseKind::Correlated ? ar : 0.2 * noise.Normal();
      if (kind == NoiseKind::Offsets) v += offset;
    }
    ys.push_back(y);
  }
  CurveGroup g = testdata::GlobalDesign(ModelBinding, ys, 0, 1.5e5, 3e-3, 40);
  FitControl control;
  control.MaxIterations = 1000;  // a kd far too slow for the window creeps towards 0
  const int status = RunKineticFit(0, 4, g.View(), {}, control, g.Records);
  if (rmax > 0 && kd > 1e-5) {
    EXPECT_EQ(status, FitOk);
  }
  return g;
}

TEST(StudentT975, MatchesTables) {
  const struct {
    double freedom, t;
  } table[] = {{2, 4.3027},  {6, 2.4469},   {10, 2.2281}, {20, 2.0860},
               {30, 2.0423}, {120, 1.9799}, {1e9, 1.9600}};
  for (const auto& row : table) EXPECT_NEAR(StudentT975(row.freedom), row.t, 2e-4) << row.freedom;
}

// The same data profiled by lmfit and SciPy, independently of this program: printed by
// tests/fit/reference/kinetic_interval_reference.py.
TEST(KineticIntervals, EndsMatchLmfitProfiles) {
  const CurveGroup g = [] {
    CurveGroup fitted = FittedDesign(NoiseKind::White, 17);
    ComputeKineticUncertainties(0, 4, fitted.View(), FitControl{}, fitted.Records, {true, false});
    return fitted;
  }();
  double chi = 0;
  for (const TCurveKinetics& r : g.Records) chi += r.SumOfSquares;
  EXPECT_NEAR(chi, 6.232955550132e+01, 1e-8 * chi);  // the same data and minimum
  const struct {
    int block;
    double value, low, high;
  } reference[] = {
      {BlockKa, 1.977098537098e+05, 1.9565026406e+05, 1.9977283219e+05},
      {BlockKd, 4.016618144992e-03, 3.9974506333e-03, 4.0358039770e-03},
      {BlockRmax, 5.049597959977e+01, 5.0085261929e+01, 5.0914462068e+01},
  };
  for (const auto& ref : reference) {
    const ParameterBlock& b = g.Records[0].Block(ref.block);
    EXPECT_NEAR(b.Value, ref.value, 1e-7 * ref.value) << BlockShortName(ref.block);
    EXPECT_NEAR(b.Ci.Low, ref.low, 0.01 * (ref.value - ref.low)) << BlockShortName(ref.block);
    EXPECT_NEAR(b.Ci.High, ref.high, 0.01 * (ref.high - ref.value)) << BlockShortName(ref.block);
  }
  const double kD = 2.031572058562e-08;
  const ParameterInterval& ci = g.Records[0].KdCi;
  EXPECT_NEAR(ci.Low, 2.0065640481e-08, 0.01 * (kD - 2.0065640481e-08));
  EXPECT_NEAR(ci.High, 2.0570511816e-08, 0.01 * (2.0570511816e-08 - kD));
}

TEST(KineticIntervals, SidesThatTheDataDoNotBoundAreNotDetermined) {
  struct Case {
    const char* name;
    double ka, kd, rmax;
    int block;
    bool low, high;  // which ends are determined
  };
  const Case cases[] = {
      // A kd far below what 180 s of dissociation can show: only an upper limit.
      {"slow kd", kIntervalKa, 1e-7, kIntervalRmax, BlockKd, false, true},
      // Nothing binds: no ka is better than another.
      {"non-binder", kIntervalKa, kIntervalKd, 0, BlockKa, false, false},
  };
  for (const Case& c : cases) {
    CurveGroup g = FittedDesign(NoiseKind::White, 5, c.ka, c.kd, c.rmax);
    ComputeKineticUncertainties(0, 4, g.View(), FitControl{}, g.Records);
    const ParameterInterval& ci = g.Records[0].Block(c.block).Ci;
    EXPECT_TRUE(ci.Computed) << c.name;
    EXPECT_EQ(ci.LowDetermined != 0, c.low) << c.name;
    EXPECT_EQ(ci.HighDetermined != 0, c.high) << c.name;
    EXPECT_FALSE(g.Records[0].KdCi.LowDetermined) << c.name;
  }
}

TEST(KineticIntervals, SdsGrowWithCorrelatedNoiseOnly) {
  const struct {
    NoiseKind kind;
    double atLeast, atMost;  // Sd / SdAsymptotic of ka, kd and Rmax
  } cases[] = {{NoiseKind::White, 1.0, 1.15},
               {NoiseKind::Correlated, 2.0, 1e9},
               {NoiseKind::Offsets, 1.5, 1e9}};
  for (const auto& c : cases) {
    CurveGroup g = FittedDesign(c.kind, 3);
    ComputeKineticUncertainties(0, 4, g.View(), FitControl{}, g.Records, {false, true});
    for (int block : {BlockKa, BlockKd, BlockRmax}) {
      const ParameterBlock& b = g.Records[0].Block(block);
      const double ratio = b.Sd / b.SdAsymptotic;
      EXPECT_GE(ratio, c.atLeast) << static_cast<int>(c.kind) << BlockShortName(block);
      EXPECT_LE(ratio, c.atMost) << static_cast<int>(c.kind) << BlockShortName(block);
      EXPECT_FALSE(b.Ci.Computed);
    }
  }
}

}  // namespace
// Levels that each of five curves carries as a whole set most of the variance here, and
// five levels say little about their own spread: the intervals take Student's t of few
// degrees of freedom (about 2.8 sds each side) rather than the 1.96 of the many points.
TEST(KineticIntervals, IntervalsWidenWhereFewCurvesCarryTheVariance) {
  CurveGroup g = FittedDesign(NoiseKind::Offsets, 3);
  ComputeKineticUncertainties(0, 4, g.View(), FitControl{}, g.Records);
  for (int block : {BlockKa, BlockKd, BlockRmax}) {
    const ParameterBlock& b = g.Records[0].Block(block);
    ASSERT_TRUE(b.Ci.Computed && b.Ci.LowDetermined && b.Ci.HighDetermined);
    const double halfWidth = (b.Ci.High - b.Ci.Low) / 2 / b.Sd;
    EXPECT_GE(halfWidth, 2.4) << BlockShortName(block);
    EXPECT_LE(halfWidth, 4.0) << BlockShortName(block);
  }
}

}  // namespace delvorin
