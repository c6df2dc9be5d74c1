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

double ClusteredExpDifferences::Of(int m0, int m1, int m2) {
  const std::array<int, 3> m = {m0, m1, m2};
  const auto at = static_cast<size_t>((m0 * kSide + m1) * kSide + m2);
  if (Known[at]) return Value[at];
  // A pair of clusters more than 1 apart, both present: the recurrence that removes one
  // node of each, whose terms keep most of their digits at that distance.
  double v = 0;
  bool done = false;
  for (size_t i = 0; i < 3 && !done; ++i) {
    for (size_t j = i + 1; j < 3 && !done; ++j) {
      if (m[i] == 0 || m[j] == 0 || std::abs(Z[i] - Z[j]) <= 1) continue;
      std::array<int, 3> withoutI = m, withoutJ = m;
      --withoutI[i];
      --withoutJ[j];
      v = (Of(withoutI[0], withoutI[1], withoutI[2]) - Of(withoutJ[0], withoutJ[1], withoutJ[2])) /
          (Z[j] - Z[i]);
      done = true;
    }
  }
  int present = 0;
  size_t only = 0;
  for (size_t c = 0; c < 3; ++c) {
    if (m[c] > 0) ++present, only = c;
  }
  if (!done && present == 1) {
    v = std::exp(Z[only]) * kInverseFactorial[static_cast<size_t>(m[only] - 1)];
    done = true;
  }
  if (!done) {
    // The clusters present lie within 1 of each other: the series about their centre.
    std::array<double, 3 * kMaxRepeat> nodes{};
    int n = 0;
    for (size_t c = 0; c < 3; ++c) {
      for (int r = 0; r < m[c]; ++r) nodes[static_cast<size_t>(n++)] = Z[c];
    }
    v = n == 1 ? std::exp(nodes[0]) : TaylorDividedDifference(nodes.data(), 0, n - 1);
  }
  Known[at] = 1;
  Value[at] = v;
  return v;
}

}  // namespace delvorin
