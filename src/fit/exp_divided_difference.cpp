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

// exp[z[first..last]] for nodes within 1 of each other: about their centre m,
// exp[z] = e^m sum_j h_j(z - m) / (j + k)!, h_j the complete homogeneous symmetric
// polynomial of degree j of the shifted nodes.
double TaylorDividedDifference(const double* z, int first, int last) {
  const double centre = 0.5 * (z[first] + z[last]);
  std::array<double, kTaylorTerms> h{};
  h[0] = 1;
  for (int i = first; i <= last; ++i) {
    const double y = z[i] - centre;
    for (size_t j = 1; j < h.size(); ++j) h[j] += y * h[j - 1];
  }
  const auto k = static_cast<size_t>(last - first);
  double sum = 0;
  for (size_t j = h.size(); j-- > 0;) sum += h[j] * kInverseFactorial[j + k];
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

}  // namespace delvorin
