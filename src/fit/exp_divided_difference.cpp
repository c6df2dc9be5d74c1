#include "fit/exp_divided_difference.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace delvorin {
namespace {

constexpr int kTaylorTerms = 18;  // |y| <= 1/2: the next term is below 1e-19 of the first
constexpr int kFactorials = kTaylorTerms + kMaxDividedDifferenceNodes + 1;

constexpr std::array<double, kFactorials> InverseFactorials() {
  std::array<double, kFactorials> f{};
  double factorial = 1;
  for (int i = 0; i < kFactorials; ++i) {
    if (i > 0) factorial *= i;
    f[static_cast<size_t>(i)] = 1 / factorial;
  }
  return f;
}
constexpr std::array<double, kFactorials> kInverseFactorial = InverseFactorials();

// The terms the series below needs for nodes spread over `spread` (at most 1): the
// neglected terms are below 1e-17 of the first, (spread / 2)^j / j! of it.
size_t TaylorTermsFor(double spread) {
  if (spread <= 0.01) return 6;
  if (spread <= 0.1) return 9;
  if (spread <= 0.5) return 14;
  return 16;
}

// exp[z[first..last]] for nodes within 1 of each other, in any order: about their centre
// m, exp[z] = e^m sum_j h_j(z - m) / (j + k)!, h_j the complete homogeneous symmetric
// polynomial of degree j of the shifted nodes.
double TaylorDividedDifference(const double* z, int first, int last) {
  const auto [low, high] = std::minmax_element(z + first, z + last + 1);
  const double centre = 0.5 * (*low + *high);
  const size_t terms = TaylorTermsFor(*high - *low);
  std::array<double, kTaylorTerms> h{};
  h[0] = 1;
  for (int i = first; i <= last; ++i) {
    const double y = z[i] - centre;
    for (size_t j = 1; j < terms; ++j) h[j] += y * h[j - 1];
  }
  const auto k = static_cast<size_t>(last - first);
  double sum = 0;
  for (size_t j = terms; j-- > 0;) sum += h[j] * kInverseFactorial[j + k];
  return std::exp(centre) * sum;
}

// The divided difference over the sorted nodes z[first..last], each range worked out once.
struct RangeTable {
  const double* Z;
  std::array<std::array<double, kMaxDividedDifferenceNodes>, kMaxDividedDifferenceNodes> Value{};
  std::array<std::array<bool, kMaxDividedDifferenceNodes>, kMaxDividedDifferenceNodes> Known{};

  double Of(int first, int last) {
    const auto f = static_cast<size_t>(first), l = static_cast<size_t>(last);
    if (Known[f][l]) return Value[f][l];
    double v;
    const double spread = Z[last] - Z[first];
    if (first == last) {
      v = std::exp(Z[first]);
    } else if (spread <= 1) {
      v = TaylorDividedDifference(Z, first, last);
    } else {
      // Both terms are positive and the right one, over larger nodes, is the larger: with
      // the ends more than 1 apart their difference keeps most of its digits.
      v = (Of(first + 1, last) - Of(first, last - 1)) / spread;
    }
    Known[f][l] = true;
    Value[f][l] = v;
    return v;
  }
};

}  // namespace

double ExpDividedDifference(const double* z, int n) {
  n = std::clamp(n, 1, kMaxDividedDifferenceNodes);
  std::array<double, kMaxDividedDifferenceNodes> sorted{};
  std::copy_n(z, n, sorted.begin());
  std::sort(sorted.begin(), sorted.begin() + n);
  RangeTable table{sorted.data()};
  return table.Of(0, n - 1);
}

double DecayConvolution(const double* rates, int n, double tau) {
  n = std::clamp(n, 1, kMaxDividedDifferenceNodes);
  std::array<double, kMaxDividedDifferenceNodes> z{};
  for (int i = 0; i < n; ++i) z[static_cast<size_t>(i)] = -rates[i] * tau;
  double power = 1;
  for (int i = 1; i < n; ++i) power *= tau;
  return power * ExpDividedDifference(z.data(), n);
}

namespace {

constexpr int kPairTerms = 18;  // |x| <= 1: the next term is below 1e-16 of the first

// The series coefficients of exp[x^a, 0^b] = sum_j C(j + a - 1, a - 1) x^j / (j + a + b - 1)!.
constexpr std::array<double, kPairTerms> PairCoefficients(int a, int b) {
  std::array<double, kPairTerms> c{};
  for (int j = 0; j < kPairTerms; ++j) {
    const double multiset = a == 1 ? 1.0 : j + 1.0;
    c[static_cast<size_t>(j)] = multiset * kInverseFactorial[static_cast<size_t>(j + a + b - 1)];
  }
  return c;
}
constexpr std::array<double, kPairTerms> kOneOne = PairCoefficients(1, 1);
constexpr std::array<double, kPairTerms> kTwoOne = PairCoefficients(2, 1);
constexpr std::array<double, kPairTerms> kOneTwo = PairCoefficients(1, 2);
constexpr std::array<double, kPairTerms> kTwoTwo = PairCoefficients(2, 2);

double Horner(const std::array<double, kPairTerms>& c, double x) {
  double sum = 0;
  for (size_t j = c.size(); j-- > 0;) sum = sum * x + c[j];
  return sum;
}

}  // namespace

PairExpDifferences ExpDifferencesWithZero(double x) {
  PairExpDifferences d;
  d.Exp = std::exp(x);
  if (std::abs(x) <= 1) {
    d.OneOne = Horner(kOneOne, x);
    d.TwoOne = Horner(kTwoOne, x);
    d.OneTwo = Horner(kOneTwo, x);
    d.TwoTwo = Horner(kTwoTwo, x);
    return d;
  }
  // The recurrence, removing x from one term and 0 from the other.
  d.OneOne = (d.Exp - 1) / x;
  d.TwoOne = (d.Exp - d.OneOne) / x;
  d.OneTwo = (d.OneOne - 1) / x;
  d.TwoTwo = (d.TwoOne - d.OneTwo) / x;
  return d;
}

namespace {
constexpr std::array<int, 3> kStride = {9, 3, 1};
}

ClusteredExpDifferences::ClusteredExpDifferences(const std::array<double, 3>& clusters)
    : Z(clusters),
      Far{std::abs(Z[0] - Z[1]) > 1, std::abs(Z[0] - Z[2]) > 1, std::abs(Z[1] - Z[2]) > 1} {}

double ClusteredExpDifferences::At(int state) {
  const auto at = static_cast<size_t>(state);
  if (!Known[at]) {
    Value[at] = Worked(state);
    Known[at] = 1;
  }
  return Value[at];
}

double ClusteredExpDifferences::Worked(int state) {
  const std::array<int, 3> m = {state / 9, state / 3 % 3, state % 3};
  const int mask = (m[0] > 0 ? 1 : 0) | (m[1] > 0 ? 2 : 0) | (m[2] > 0 ? 4 : 0);
  // Two clusters present more than 1 apart: the recurrence that removes one node of each,
  // whose terms keep most of their digits at that distance.
  constexpr std::array<std::array<size_t, 2>, 3> kPairs = {{{0, 1}, {0, 2}, {1, 2}}};
  for (size_t p = 0; p < 3; ++p) {
    const size_t i = kPairs[p][0], j = kPairs[p][1];
    if (!Far[p] || m[i] == 0 || m[j] == 0) continue;
    return (At(state - kStride[i]) - At(state - kStride[j])) / (Z[j] - Z[i]);
  }
  if (mask == 1 || mask == 2 || mask == 4) {
    const size_t c = mask == 1 ? 0 : mask == 2 ? 1 : 2;
    if (Exp[c] == 0) Exp[c] = std::exp(Z[c]);
    return Exp[c] * kInverseFactorial[static_cast<size_t>(m[c] - 1)];
  }
  // The clusters present lie within 1 of each other: the series about their centre.
  std::array<double, 3 * kMaxRepeat> nodes{};
  int n = 0;
  for (size_t c = 0; c < 3; ++c) {
    for (int r = 0; r < m[c]; ++r) nodes[static_cast<size_t>(n++)] = Z[c];
  }
  return TaylorDividedDifference(nodes.data(), 0, n - 1);
}

}  // namespace delvorin
