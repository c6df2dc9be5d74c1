// A small linear least-squares fit on drawn noise, for the tests of the error model: the
// estimates it makes, the residuals it leaves, and a Monte Carlo of its estimates' spread.
#pragma once

#include <cstddef>
#include <vector>

namespace delvorin::testdata {

using Curves = std::vector<std::vector<double>>;

// The least-squares estimates H^-1 J' e of the n parameters, leaving e the residuals.
inline std::vector<double> LinearFit(const Curves& jac, Curves& e, size_t n,
                                     const std::vector<double>& hinv) {
  std::vector<double> score(n, 0), beta(n, 0);
  for (size_t c = 0; c < e.size(); ++c)
    for (size_t i = 0; i < e[c].size(); ++i)
      for (size_t j = 0; j < n; ++j) score[j] += jac[c][i * n + j] * e[c][i];
  for (size_t a = 0; a < n; ++a)
    for (size_t b = 0; b < n; ++b) beta[a] += hinv[a * n + b] * score[b];
  for (size_t c = 0; c < e.size(); ++c)
    for (size_t i = 0; i < e[c].size(); ++i)
      for (size_t j = 0; j < n; ++j) e[c][i] -= jac[c][i * n + j] * beta[j];
  return beta;
}

inline double MeanSquare(const Curves& r) {
  double sum = 0, count = 0;
  for (const auto& curve : r)
    for (double v : curve) sum += v * v, ++count;
  return sum / count;
}

// The variance of each estimate over `draws` fits of the noise that `draw` makes.
template <class Draw>
std::vector<double> FitVariances(const Curves& jac, size_t n, const std::vector<double>& hinv,
                                 size_t draws, Draw draw) {
  std::vector<double> sum(n, 0), square(n, 0), variance(n, 0);
  for (size_t k = 0; k < draws; ++k) {
    Curves e = draw();
    const std::vector<double> beta = LinearFit(jac, e, n, hinv);
    for (size_t j = 0; j < n; ++j) sum[j] += beta[j], square[j] += beta[j] * beta[j];
  }
  for (size_t j = 0; j < n; ++j) {
    const double mean = sum[j] / static_cast<double>(draws);
    variance[j] = square[j] / static_cast<double>(draws) - mean * mean;
  }
  return variance;
}

}  // namespace delvorin::testdata
