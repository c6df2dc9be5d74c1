#include "fit/exp_divided_difference.h"

#include <gtest/gtest.h>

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
