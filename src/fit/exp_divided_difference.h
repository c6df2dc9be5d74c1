// Divided differences of the exponential, the building block of the linear kinetic models
// solved in closed form.
//
// A model whose rate equations are linear with constant coefficients responds with sums of
// exponentials whose coefficients, written out, are quotients of eigenvalue differences:
// they grow without bound where two eigenvalues meet and the sums then cancel. Written as
// divided differences of the exponential they stay finite and lose no accuracy, because a
// divided difference of exp is a positive average (the Hermite-Genocchi formula) that can be
// evaluated to a few ulp for any placement of its nodes.
//
// The models use the same numbers as inverse Laplace transforms:
//   L^-1[ 1 / ((s + p0)(s + p1)...(s + pk)) ](tau) = tau^k exp[-p0 tau, ..., -pk tau],
// positive for every tau > 0, which is what DecayConvolution returns.
#pragma once

#include <array>
#include <cstdint>

namespace delvorin {

inline constexpr int kMaxDividedDifferenceNodes = 6;

// exp[z0, ..., zn-1], nodes in any order, repeated nodes allowed (the confluent limit),
// 1 <= n <= kMaxDividedDifferenceNodes. Clusters of nodes closer than 1 take a Taylor
// series about their centre; wider ranges split by the recurrence, whose two terms then
// differ enough not to cancel.
double ExpDividedDifference(const double* z, int n);

// tau^(n-1) exp[-rates[0] tau, ..., -rates[n-1] tau]: the response at tau of a chain of
// first-order decays with the given rates (rate 0 integrates) to a unit impulse.
double DecayConvolution(const double* rates, int n, double tau);

// exp[x (a times), 0 (b times)] for a, b <= 2 with a + b >= 2: the differences over two
// clusters, which any two clusters z1, z2 reduce to (exp[z1^a, z2^b] = e^z2 times these at
// x = z1 - z2). A series for |x| <= 1, the recurrence beyond.
struct PairExpDifferences {
  double Exp = 1;     // e^x = exp[x], and exp[x, x] as well
  double OneOne = 1;  // exp[x, 0] = (e^x - 1) / x
  double TwoOne = 0;  // exp[x, x, 0]
  double OneTwo = 0;  // exp[x, 0, 0]
  double TwoTwo = 0;  // exp[x, x, 0, 0]
};
PairExpDifferences ExpDifferencesWithZero(double x);

// The divided differences of exp over nodes that take at most three distinct values (the
// clusters), each repeated up to twice: the many differences one time point of a model
// needs, sharing their exponentials and recurrences. Of(m0, m1, m2) is exp[z0 (m0 times),
// z1 (m1 times), z2 (m2 times)], worked out once when first asked for.
class ClusteredExpDifferences {
 public:
  static constexpr int kMaxRepeat = 2;

  explicit ClusteredExpDifferences(const std::array<double, 3>& clusters);

  double Of(int m0, int m1, int m2) { return At((m0 * kSide + m1) * kSide + m2); }

 private:
  static constexpr int kSide = kMaxRepeat + 1;
  static constexpr int kStates = kSide * kSide * kSide;

  double At(int state);
  double Worked(int state);

  std::array<double, 3> Z;
  std::array<double, 3> Exp{};  // e^z of each cluster, 0 until needed
  // Whether the clusters of the pairs (0, 1), (0, 2), (1, 2) lie more than 1 apart.
  std::array<bool, 3> Far{};
  std::array<double, kStates> Value;  // read only where Known is set
  std::array<uint8_t, kStates> Known{};
};

}  // namespace delvorin
