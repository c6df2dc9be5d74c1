#include "fit/affinity_fit.h"

#include <gtest/gtest.h>

#include "fit/affinity_groups.h"
#include "fit/fit_status.h"

#include <cmath>
#include <vector>

namespace delvorin {
namespace {

// Bound responses and reference minima from tests/fit/reference/affinity_fit_reference.py
// (SciPy least_squares over the individual responses, sds from the central-difference
// Jacobian): {analyte, n, sum, sum of squares, concentration}.
const std::vector<AffinityResponse> kOneSite = {
    {1, 19, 306.1263865708647, 4932.466772081572, 6.25e-09},
    {1, 19, 508.7860363166926, 13624.584342545839, 1.25e-08},
    {1, 19, 768.221220580021, 31061.496316296, 2.5e-08},
    {1, 19, 994.5504054757715, 52059.75834848237, 5e-08},
    {1, 19, 1218.6645446567084, 78165.80325877681, 1e-07},
    {1, 19, 1340.2283082044391, 94537.73859193765, 2e-07},
    {1, 19, 1416.1612299222434, 105553.60129186459, 4e-07},
    {1, 19, 1021.7239465771444, 54943.534996755116, 5e-08},
};

const std::vector<AffinityResponse> kTwoSites = {
    {1, 15, 54.03204067639318, 194.87111315908243, 5e-10},
    {1, 15, 115.69954578077078, 892.5447258893108, 1.25e-09},
    {1, 15, 238.1170806032087, 3780.1279723888447, 3.1250000000000003e-09},
    {1, 15, 378.6267342487448, 9557.407639725468, 7.812500000000001e-09},
    {1, 15, 525.1506198614425, 18385.70769633443, 1.953125e-08},
    {1, 15, 626.792846914936, 26191.518465704536, 4.8828125e-08},
    {1, 15, 757.4621415549689, 38250.137807091334, 1.220703125e-07},
    {1, 15, 936.2328780836892, 58435.626844515136, 3.0517578125e-07},
    {1, 15, 1140.4474510138286, 86708.29552508076, 7.62939453125e-07},
    {1, 15, 1315.7452738490301, 115412.59721999252, 1.9073486328125e-06},
    {1, 15, 1410.2776722996432, 132592.47032902698, 4.76837158203125e-06},
};

const std::vector<AffinityResponse> kSharedRmax = {
    {1, 10, 280.1402396783291, 7848.05670613055, 1e-08},
    {1, 10, 447.11808800201175, 19991.55630828007, 2e-08},
    {1, 10, 617.5980564593208, 38142.94535066759, 4e-08},
    {1, 10, 762.9260298343189, 58205.85662616326, 8e-08},
    {1, 10, 858.7298894625695, 73741.87256772393, 1.6e-07},
    {1, 10, 926.2293864482156, 85790.24645763107, 3.2e-07},
    {2, 10, 56.19090485622281, 315.99868174142796, 1e-08},
    {2, 10, 86.63974949164455, 750.8992596701289, 2e-08},
    {2, 10, 164.58121320954154, 2708.8136636606823, 4e-08},
    {2, 10, 282.2326719600012, 7965.622388755058, 8e-08},
    {2, 10, 446.2631109472681, 19915.26953170504, 1.6e-07},
    {2, 10, 606.8512190310022, 36827.157556532904, 3.2e-07},
};

// The fit stops on a relative chi-square change of 1e-6; the parameters are then far closer
// to the minimum than the three or four digits a table shows.
void ExpectClose(double actual, double expected, double relative, const char* what) {
  EXPECT_NEAR(actual, expected, std::fabs(expected) * relative) << what;
}

TEST(AffinityModel, IsTheIsothermWithDerivativesThatMatchFiniteDifferences) {
  AffinitySlots slots(2);
  slots.Scale = {0, 90, 2e-8, 50, 3e-7, 20, 4e-8, 30, 1e-6, 10};
  const std::vector<double> a = {0, 1.1, 0.9, 1.2, 1.05, 0.8, 1.3, 0.7, 1.4, 1.2};
  // Analyte 1, one site on the global Rmax: 99 * c / (c + 1.8e-8), by hand at c = 2e-8:
  // 99 * 2 / 3.8 = 52.105263...
  EXPECT_NEAR(AffinityModel(slots, a, 1, 2e-8), 99 * 2 / 3.8, 1e-12);
  // Analyte 2 with a local Rmax 1 (21 RU) and a second site on the global Rmax.
  slots.Active[LocalRmaxSlot(2)] = 1;
  slots.Fitted[Kd2Slot(2)] = 1;
  const double c = 5e-8;
  const double kd1 = 1.3 * 4e-8, rmax1 = 0.7 * 30, kd2 = 1.4 * 1e-6, rmax2 = 1.1 * 90;
  EXPECT_NEAR(AffinityModel(slots, a, 2, c), rmax1 * c / (c + kd1) + rmax2 * c / (c + kd2), 1e-12);
  EXPECT_EQ(AffinityModel(slots, a, 3, c), 0);  // no such analyte
  std::vector<double> d(10);
  AffinityModel(slots, a, 2, c, d);
  for (int i = 1; i < 10; ++i) {
    std::vector<double> up = a, down = a;
    const double h = 1e-6;
    up[static_cast<size_t>(i)] += h;
    down[static_cast<size_t>(i)] -= h;
    const double numeric =
        (AffinityModel(slots, up, 2, c) - AffinityModel(slots, down, 2, c)) / (2 * h);
    EXPECT_NEAR(d[static_cast<size_t>(i)], numeric, 1e-6) << "slot " << i;
  }
  // The global Rmax multiplier reaches only through site 2, the unused local Rmax 2 not at all.
  EXPECT_NEAR(d[kGlobalRmaxSlot], 90 * c / (c + kd2), 1e-9);
  EXPECT_EQ(d[LocalRmax2Slot(2)], 0);
  EXPECT_EQ(d[KdSlot(1)], 0);
}

TEST(BoundMultipliers, KeepsKdBelowTheMolarityOfWaterAndMultipliersNonNegative) {
  AffinitySlots slots(2);
  slots.Scale = {0, 100, 10, 50, 1e-8, 1, 2, 1, 1, 1};
  std::vector<double> a = {0, -0.5, 8, 2, 1, 1, -3, 1, 1, 1};
  BoundMultipliers(slots, a);
  // KD 80 M times the Rmax multiplier 2 is 160 > 55: the multiplier becomes 55 / (10 * 2).
  EXPECT_DOUBLE_EQ(a[2], 2.75);
  EXPECT_EQ(a[1], 0);  // negative multipliers become 0
  EXPECT_EQ(a[6], 0);
  EXPECT_EQ(a[3], 2);
  EXPECT_EQ(a[4], 1);  // 1e-8 M is nowhere near the bound
}

AffinitySlots OneSiteSlots() {
  AffinitySlots slots(1);
  slots.Scale[kGlobalRmaxSlot] = 70;
  slots.Fitted[kGlobalRmaxSlot] = 1;
  slots.Scale[KdSlot(1)] = 30e-9;
  slots.Fitted[KdSlot(1)] = 1;
  slots.Active[KdSlot(1)] = 1;
  return slots;
}

TEST(AffinityFit, RecoversOneSiteAsSciPyDoes) {
  AffinitySlots slots = OneSiteSlots();
  AffinityFitter fitter(kOneSite, slots);
  const AffinityFitResult r = fitter.Fit();
  ASSERT_TRUE(r.Converged);
  ExpectClose(r.Value[KdSlot(1)], 2.4320495653e-08, 1e-5, "KD");
  ExpectClose(r.Value[kGlobalRmaxSlot], 7.9187928637e+01, 1e-6, "Rmax");
  ExpectClose(r.ChiSquare, 2.9424112176e+01, 1e-8, "chi-square");
  ExpectClose(r.Sd[KdSlot(1)], 9.8894557617e-11, 1e-4, "sd KD");
  ExpectClose(r.Sd[kGlobalRmaxSlot], 8.8093283589e-02, 1e-4, "sd Rmax");
  // 152 responses, 2 parameters.
  EXPECT_NEAR(r.ResidualSd, std::sqrt(2.9424112176e+01 / 150), 1e-9);
  EXPECT_GT(r.Iterations, 2);
  // Slots that were not fitted keep their start and have no sd.
  EXPECT_EQ(r.Value[Kd2Slot(1)], 0);
  EXPECT_EQ(r.Sd[LocalRmaxSlot(1)], 0);
}

TEST(AffinityFit, RecoversTwoSitesWithLocalRmaxAsSciPyDoes) {
  AffinitySlots slots(1);
  const int b = KdSlot(1);
  slots.Scale[b] = 2e-9;
  slots.Scale[b + 1] = 30;
  slots.Scale[b + 2] = 1e-6;
  slots.Scale[b + 3] = 30;
  for (int i = b; i <= b + 3; ++i) slots.Fitted[static_cast<size_t>(i)] = 1;
  slots.Active[static_cast<size_t>(b + 1)] = slots.Active[static_cast<size_t>(b + 3)] = 1;
  AffinityFitter fitter(kTwoSites, slots);
  const AffinityFitResult r = fitter.Fit();
  ASSERT_TRUE(r.Converged);
  ExpectClose(r.Value[static_cast<size_t>(b)], 5.1890128703e-09, 1e-5, "KD1");
  ExpectClose(r.Value[static_cast<size_t>(b + 1)], 4.0813934159e+01, 1e-5, "Rmax1");
  ExpectClose(r.Value[static_cast<size_t>(b + 2)], 5.0610239053e-07, 1e-5, "KD2");
  ExpectClose(r.Value[static_cast<size_t>(b + 3)], 5.9120298561e+01, 1e-5, "Rmax2");
  ExpectClose(r.Sd[static_cast<size_t>(b)], 4.1091077007e-11, 1e-3, "sd KD1");
  ExpectClose(r.Sd[static_cast<size_t>(b + 1)], 1.1696092556e-01, 1e-3, "sd Rmax1");
  ExpectClose(r.Sd[static_cast<size_t>(b + 2)], 4.3069522560e-09, 1e-3, "sd KD2");
  ExpectClose(r.Sd[static_cast<size_t>(b + 3)], 1.1471324370e-01, 1e-3, "sd Rmax2");
  ExpectClose(r.ChiSquare, 1.3549614663e+01, 1e-8, "chi-square");
  EXPECT_EQ(r.Sd[kGlobalRmaxSlot], 0);  // the global Rmax took no part
}

TEST(AffinityFit, SharesTheGlobalRmaxBetweenAnalytesAsSciPyDoes) {
  AffinitySlots slots(2);
  slots.Scale[kGlobalRmaxSlot] = 80;
  slots.Fitted[kGlobalRmaxSlot] = 1;
  slots.Scale[KdSlot(1)] = 20e-9;
  slots.Scale[KdSlot(2)] = 150e-9;
  slots.Fitted[KdSlot(1)] = slots.Fitted[KdSlot(2)] = 1;
  AffinityFitter fitter(kSharedRmax, slots);
  EXPECT_EQ(fitter.FittedSlots(), (std::vector<int>{1, 2, 6}));
  const AffinityFitResult r = fitter.Fit();
  ASSERT_TRUE(r.Converged);
  ExpectClose(r.Value[kGlobalRmaxSlot], 9.9621945618e+01, 1e-5, "Rmax");
  ExpectClose(r.Value[KdSlot(1)], 2.4791621766e-08, 1e-5, "KD 1");
  ExpectClose(r.Value[KdSlot(2)], 2.0132426027e-07, 1e-5, "KD 2");
  ExpectClose(r.Sd[kGlobalRmaxSlot], 1.3627967750e-01, 1e-3, "sd Rmax");
  ExpectClose(r.Sd[KdSlot(1)], 1.2641950113e-10, 1e-3, "sd KD 1");
  ExpectClose(r.Sd[KdSlot(2)], 8.4138557293e-10, 1e-3, "sd KD 2");
}

TEST(AffinityFit, NormalEquationsMatchTheSumOverIndividualResponses) {
  // Two injections of three responses each, written out: 10, 11, 12 at 1e-8 M and 20, 19,
  // 21 at 3e-8 M; KD 1e-8 M and Rmax 30 give G = 15 and 22.5.
  const std::vector<AffinityResponse> data = {{1, 3, 33, 365, 1e-8}, {1, 3, 60, 1202, 3e-8}};
  AffinitySlots slots(1);
  slots.Scale[kGlobalRmaxSlot] = 30;
  slots.Scale[KdSlot(1)] = 1e-8;
  slots.Fitted[kGlobalRmaxSlot] = slots.Fitted[KdSlot(1)] = 1;
  AffinityFitter fitter(data, slots);
  std::vector<double> gradient(2), curvature(4);
  const double chi = fitter.NormalEquations(slots.Multiplier, gradient, curvature);
  // (5^2 + 4^2 + 3^2) + (2.5^2 + 3.5^2 + 1.5^2) = 50 + 20.75.
  EXPECT_NEAR(chi, 70.75, 1e-12);
  // d/d(Rmax multiplier) = 30 c / (c + KD): 15 and 22.5; d/d(KD multiplier) = -KD Rmax c /
  // (c + KD)^2: -7.5 and -5.625. Misses of the sums: 33 - 45 = -12 and 60 - 67.5 = -7.5.
  EXPECT_NEAR(gradient[0], 15 * -12 + 22.5 * -7.5, 1e-9);
  EXPECT_NEAR(gradient[1], -7.5 * -12 + -5.625 * -7.5, 1e-9);
  EXPECT_NEAR(curvature[0], 3 * (15 * 15 + 22.5 * 22.5), 1e-9);
  EXPECT_NEAR(curvature[1], 3 * (15 * -7.5 + 22.5 * -5.625), 1e-9);
  EXPECT_NEAR(curvature[3], 3 * (7.5 * 7.5 + 5.625 * 5.625), 1e-9);
}

TEST(AffinityFit, LambdaFollowsTheStepsAndASingularSystemFails) {
  AffinitySlots slots = OneSiteSlots();
  AffinityFitter fitter(kOneSite, slots);
  fitter.Step();
  EXPECT_DOUBLE_EQ(fitter.Lambda(), 1e-4);  // 0.001 at the start, the first step improves
  const double before = fitter.ChiSquare();
  for (int i = 0; i < 4; ++i) fitter.Step();
  EXPECT_LE(fitter.ChiSquare(), before);

  // A fitted global Rmax that no analyte uses has no effect: the system is singular.
  AffinitySlots idle = OneSiteSlots();
  idle.Active[LocalRmaxSlot(1)] = 1;
  idle.Scale[LocalRmaxSlot(1)] = 80;
  AffinityFitter singular(kOneSite, idle);
  singular.Step();
  EXPECT_EQ(singular.Lambda(), -1);
  const AffinityFitResult r = AffinityFitter(kOneSite, idle).Fit();
  EXPECT_FALSE(r.Converged);
  EXPECT_EQ(r.Status, FitNoEffect);
  EXPECT_EQ(r.Value[KdSlot(1)], 30e-9);  // the start, not a half-way value
}

TEST(PercentBound, IsTheDepletedComplexAsAPercentageOfTheDrug) {
  EXPECT_EQ(PercentBoundOf(25e-9, 0, 680e-6), 0);  // no drug
  // KD = 0: all of the scarcer partner is bound.
  EXPECT_DOUBLE_EQ(PercentBoundOf(0, 10e-6, 680e-6), 100);
  EXPECT_NEAR(PercentBoundOf(0, 1e-3, 10e-6), 1, 1e-12);
  // By hand: KD 10 uM, D 10 uM, P 20 uM: x^2 - 40e-6 x + 200e-12 = 0, x = (40 - sqrt(800))/2
  // uM = 5.857864 uM, 58.57864 %.
  EXPECT_NEAR(PercentBoundOf(10e-6, 10e-6, 20e-6), 100 * (40 - std::sqrt(800.0)) / 20, 1e-10);
  // A weak binder hardly depletes anything: P / (P + KD) = 680 / 1680 in the limit D -> 0.
  EXPECT_NEAR(PercentBoundOf(1e-3, 1e-12, 680e-6), 100 * 680.0 / 1680, 1e-6);
  // A strong one with a tiny drug amount still keeps its digits: 100 P / (P + KD).
  EXPECT_NEAR(PercentBoundOf(1e-9, 1e-15, 680e-6), 100 * 680e-6 / (680e-6 + 1e-9), 1e-10);
  EXPECT_DOUBLE_EQ(PercentBoundOf(-5e-9, 10e-6, 680e-6), 100);  // a negative KD counts as 0
}

TEST(KdDisplay, MarksAKdBeyondAHundredTimesTheHighestConcentration) {
  EXPECT_EQ(KdDisplayOf(25e-9, 400e-9), 25e-9);
  EXPECT_EQ(KdDisplayOf(39e-6, 400e-9), 39e-6);
  EXPECT_DOUBLE_EQ(KdDisplayOf(41e-6, 400e-9), -40e-6);
}

// Four analytes, each KD fitted; the first three have data (kSharedRmax and one injection
// of analyte 3), the fourth none. `local` lists the analytes with their own fitted Rmax.
struct GroupCase {
  const char* what;
  bool globalFitted;
  std::vector<int> local;
  std::vector<std::vector<int>> analytes;  // per group
  std::vector<std::vector<int>> slots;
};

TEST(AffinityGroups, JoinOnlyTheAnalytesThatShareTheFittedGlobalRmax) {
  const GroupCase cases[] = {
      {"a fitted global Rmax joins them", true, {}, {{1, 2, 3}}, {{1, 2, 6, 10}}},
      {"a fixed global Rmax joins nothing", false, {}, {{1}, {2}, {3}}, {{2}, {6}, {10}}},
      {"a local Rmax leaves the shared group", true, {2}, {{1, 3}, {2}}, {{1, 2, 10}, {6, 7}}},
      {"all local", true, {1, 2, 3}, {{1}, {2}, {3}}, {{2, 3}, {6, 7}, {10, 11}}},
  };
  std::vector<AffinityResponse> data = kSharedRmax;
  data.push_back({3, 10, 100, 1000, 1e-8});
  for (const GroupCase& c : cases) {
    AffinitySlots slots(4);
    slots.Fitted[kGlobalRmaxSlot] = c.globalFitted;
    for (int g = 1; g <= 4; ++g) {
      slots.Fitted[static_cast<size_t>(KdSlot(g))] = 1;
      slots.Active[static_cast<size_t>(KdSlot(g))] = g <= 3;
    }
    for (const int g : c.local)
      slots.Fitted[static_cast<size_t>(LocalRmaxSlot(g))] =
          slots.Active[static_cast<size_t>(LocalRmaxSlot(g))] = 1;
    const std::vector<AffinityGroup> groups = AffinityGroupsOf(slots, data);
    ASSERT_EQ(groups.size(), c.analytes.size()) << c.what;
    for (size_t i = 0; i < groups.size(); ++i) {
      EXPECT_EQ(groups[i].Analytes, c.analytes[i]) << c.what;
      EXPECT_EQ(groups[i].Slots, c.slots[i]) << c.what;
    }
  }
}

}  // namespace
}  // namespace delvorin
