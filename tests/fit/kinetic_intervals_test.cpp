// Profile intervals and the error model of the kinetic fit, against a brute-force profile
// computed here with the fit engine alone, and on noise of known structure.
#include "fit/kinetic_intervals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "fit/fit_status.h"
#include "fit/kinetic_fit.h"
#include "fit/profile_search.h"
#include "kinetic_test_data.h"

namespace delvorin {
namespace {

using testdata::CurveGroup;

constexpr double kKa = 2e5, kKd = 4e-3, kRmax = 50;

enum class NoiseKind { White, Correlated, Offsets };

// Five 1:1 curves with the given noise, fitted with ka, kd and Rmax shared.
CurveGroup FittedDesign(NoiseKind kind, uint64_t seed, double ka = kKa, double kd = kKd,
                        double rmax = kRmax) {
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

// The rise of chi-square with block `block` of curve 0 held at `value` and the rest refitted.
double BruteProfile(CurveGroup g, int block, double value, double chiMin) {
  g.Records[0].Block(block).Fit = 0;
  g.Records[0].Block(block).Value = value;
  RunKineticFit(0, 4, g.View(), {}, FitControl{}, g.Records);
  double chi = 0;
  for (const TCurveKinetics& r : g.Records) chi += r.SumOfSquares;
  return chi - chiMin;
}

// Where f first exceeds the threshold walking from x0 in steps h, by linear interpolation.
double BruteCrossing(const std::function<double(double)>& f, double x0, double h,
                     double threshold) {
  double x = x0, fx = 0;
  for (int i = 0; i < 2000; ++i) {
    const double next = x + h, fn = f(next);
    if (fn >= threshold) return x + (threshold - fx) / (fn - fx) * h;
    x = next;
    fx = fn;
  }
  return NAN;
}

TEST(StudentT975, MatchesTables) {
  const struct {
    double freedom, t;
  } table[] = {{2, 4.3027}, {6, 2.4469}, {10, 2.2281}, {20, 2.0860}, {30, 2.0423}, {120, 1.9799}, {1e9, 1.9600}};
  for (const auto& row : table) EXPECT_NEAR(StudentT975(row.freedom), row.t, 2e-4) << row.freedom;
}

TEST(KineticIntervals, EndsMatchABruteForceProfile) {
  CurveGroup g = FittedDesign(NoiseKind::White, 17);
  double chiMin = 0;
  for (const TCurveKinetics& r : g.Records) chiMin += r.SumOfSquares;
  const double freedom = 5 * 301 - 3;
  const double t = StudentT975(freedom);
  const double threshold = chiMin / freedom * t * t;
  ComputeKineticUncertainties(0, 4, g.View(), FitControl{}, g.Records, {true, false});
  for (int block : {BlockKa, BlockKd, BlockRmax}) {
    const ParameterBlock& b = g.Records[0].Block(block);
    ASSERT_TRUE(b.Ci.Computed && b.Ci.LowDetermined && b.Ci.HighDetermined) << block;
    const auto f = [&](double v) { return BruteProfile(g, block, v, chiMin); };
    const double low = BruteCrossing(f, b.Value, -b.SdAsymptotic / 20, threshold);
    const double high = BruteCrossing(f, b.Value, b.SdAsymptotic / 20, threshold);
    EXPECT_NEAR(b.Ci.Low, low, 0.01 * (b.Value - low)) << BlockShortName(block);
    EXPECT_NEAR(b.Ci.High, high, 0.01 * (high - b.Value)) << BlockShortName(block);
  }
  // KD: at each KD the lowest chi-square along kd = KD ka, by golden section in ln ka.
  const double ka = g.Records[0].Value(BlockKa), kD = g.Records[0].Value(BlockKd) / ka;
  const auto kdProfile = [&](double value) {
    CurveGroup h = g;
    h.Records[0].Block(BlockKd).Fit = 0;
    const auto at = [&](double u) {
      h.Records[0].Block(BlockKd).Value = value * std::exp(u);
      return BruteProfile(h, BlockKa, std::exp(u), chiMin);
    };
    double a = std::log(ka) - 0.1, b = std::log(ka) + 0.1;
    const double r = (std::sqrt(5.0) - 1) / 2;
    for (int i = 0; i < 30; ++i) {
      const double c = b - r * (b - a), d = a + r * (b - a);
      if (at(c) < at(d))
        b = d;
      else
        a = c;
    }
    return at(0.5 * (a + b));
  };
  const ParameterInterval& ci = g.Records[2].KdCi;  // every curve shares the one KD
  ASSERT_TRUE(ci.Computed && ci.LowDetermined && ci.HighDetermined);
  const double step = (ci.High - ci.Low) / 100;
  const double low = BruteCrossing(kdProfile, kD, -step, threshold);
  const double high = BruteCrossing(kdProfile, kD, step, threshold);
  EXPECT_NEAR(ci.Low, low, 0.01 * (kD - low));
  EXPECT_NEAR(ci.High, high, 0.01 * (high - kD));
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
      {"slow kd", kKa, 1e-7, kRmax, BlockKd, false, true},
      // Nothing binds: no ka is better than another.
      {"non-binder", kKa, kKd, 0, BlockKa, false, false},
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
}  // namespace delvorin
