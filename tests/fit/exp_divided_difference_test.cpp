#include "fit/exp_divided_difference.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace delvorin {
namespace {

double Relative(double got, double want) {
  return want == 0 ? std::abs(got) : std::abs(got - want) / std::abs(want);
}

// Forms that hold exactly: the first-order difference written with expm1, the confluent
// limit e^z / k!, and the plain recurrence where the nodes are far apart (no cancellation).
TEST(ExpDividedDifference, AgreesWithExactFormsForAnyPlacementOfTheNodes) {
  struct Case {
    std::vector<double> Z;
    double Want;
  };
  const auto first = [](double a, double b) {
    return std::exp(b) * std::expm1(a - b) / (a - b);  // exp[a, b], b the smaller
  };
  const std::vector<Case> cases = {
      {{0, -1e-9}, -std::expm1(-1e-9) / 1e-9},
      {{-3, -3 - 1e-12}, first(-3 - 1e-12, -3)},
      {{-0.25, -0.75}, first(-0.25, -0.75)},
      {{-5, -5, -5}, std::exp(-5) / 2},
      {{-2, -2, -2, -2, -2}, std::exp(-2) / 24},
      {{0, 0, 0, 0, 0, 0}, 1.0 / 120},
      // exp[0, a, b] = (exp[0, b] - exp[0, a]) / (b - a) with a, b far apart.
      {{0, -30, -70}, ((-std::expm1(-70) / 70) - (-std::expm1(-30) / 30)) / (-70 + 30)},
      // exp[0, z] = (1 - e^z) / -z for very negative z: e^z underflows harmlessly.
      {{-1e8, 0}, 1e-8},
      // exp[z, z] = e^z and exp[0, z, z] = (e^z - exp[0, z]) / z.
      {{-40, -40}, std::exp(-40)},
      {{0, -40, -40}, (std::exp(-40) - (-std::expm1(-40) / 40)) / -40},
  };
  for (const Case& c : cases) {
    const double got = ExpDividedDifference(c.Z.data(), static_cast<int>(c.Z.size()));
    EXPECT_LT(Relative(got, c.Want), 1e-14) << "nodes " << c.Z.size() << " first " << c.Z[0];
  }
}

// A node that moves by a few ulp moves the result by as little, whichever branch (series or
// recurrence) each side of the step takes.
TEST(ExpDividedDifference, ContinuousAcrossTheSeriesBoundary) {
  for (const double spread : {1.0, 2.0}) {
    const double below[] = {0, -spread * (1 - 1e-15), -spread * 0.5};
    const double above[] = {0, -spread * (1 + 1e-15), -spread * 0.5};
    EXPECT_LT(Relative(ExpDividedDifference(below, 3), ExpDividedDifference(above, 3)), 1e-13)
        << spread;
  }
}

// Every difference over three clusters, near and far in every combination, agrees with
// the general evaluation of the same nodes.
TEST(ClusteredExpDifferences, AgreeWithTheGeneralDifferences) {
  const std::vector<std::array<double, 3>> placements = {
      {0, -0.3, -0.6},         // all near
      {0, -5, -0.2},           // one far
      {0, -40, -3},            // all far
      {0, -2, -2.5},           // a near pair far from the third
      {0, -0.9, -1.8},         // a chain: neighbours near, the ends far
      {0, -1e6, -1e6 - 1e-7},  // eigenvalues that nearly meet, far from 0
  };
  for (const auto& z : placements) {
    ClusteredExpDifferences clustered(z);
    for (int state = 1; state < 27; ++state) {
      const int m[3] = {state / 9, state / 3 % 3, state % 3};
      std::vector<double> nodes;
      for (int c = 0; c < 3; ++c)
        nodes.insert(nodes.end(), static_cast<size_t>(m[c]), z[static_cast<size_t>(c)]);
      const double want = ExpDividedDifference(nodes.data(), static_cast<int>(nodes.size()));
      EXPECT_LT(Relative(clustered.Of(m[0], m[1], m[2]), want), 1e-13)
          << z[1] << " " << z[2] << " state " << m[0] << m[1] << m[2];
    }
  }
}

TEST(ExpDifferencesWithZero, AgreeWithTheGeneralDifferences) {
  for (const double x : {-1e-9, -0.3, -0.999999, -1.000001, -2.5, -40.0, 0.7, 3.0}) {
    const PairExpDifferences d = ExpDifferencesWithZero(x);
    const double oneOne[] = {x, 0}, twoOne[] = {x, x, 0}, oneTwo[] = {x, 0, 0};
    const double twoTwo[] = {x, x, 0, 0};
    EXPECT_LT(Relative(d.Exp, std::exp(x)), 1e-15) << x;
    EXPECT_LT(Relative(d.OneOne, ExpDividedDifference(oneOne, 2)), 1e-14) << x;
    EXPECT_LT(Relative(d.TwoOne, ExpDividedDifference(twoOne, 3)), 1e-14) << x;
    EXPECT_LT(Relative(d.OneTwo, ExpDividedDifference(oneTwo, 3)), 1e-14) << x;
    EXPECT_LT(Relative(d.TwoTwo, ExpDividedDifference(twoTwo, 4)), 1e-14) << x;
  }
}

TEST(DecayConvolution, IsTheResponseOfAChainOfDecays) {
  // L^-1[1/(s (s + k))] = (1 - e^(-k tau)) / k and L^-1[1/(s + k)^2] = tau e^(-k tau).
  const double k = 0.3, tau = 7;
  const double rates1[] = {0, k};
  const double rates2[] = {k, k};
  EXPECT_LT(Relative(DecayConvolution(rates1, 2, tau), -std::expm1(-k * tau) / k), 1e-15);
  EXPECT_LT(Relative(DecayConvolution(rates2, 2, tau), tau * std::exp(-k * tau)), 1e-15);
  EXPECT_EQ(DecayConvolution(rates1, 2, 0), 0);
}

}  // namespace
}  // namespace delvorin
