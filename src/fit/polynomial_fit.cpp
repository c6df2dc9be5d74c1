/*
 * Fits least-squares polynomials by building polynomials that are orthogonal over the data points
 * with a three-term recurrence, and keeps the recurrence terms. FitCalibration centres and scales
 * x into u, then for each degree projects y onto the current polynomial, records Alpha and Beta,
 * and steps to the next polynomial. Evaluate replays the same recurrence at a single x.
 * PowerCoefficients replays it on coefficient vectors and re-expands the result in powers of x.
 */
#include "fit/polynomial_fit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace delvorin {

namespace {

// A recurrence norm this small (relative to the point count, with u within [-1, 1]) means
// that the x values cannot carry a polynomial of that degree.
constexpr double kDegenerateNorm = 1e-20;

bool AllFinite(std::span<const double> v) {
  return std::all_of(v.begin(), v.end(), [](double d) { return std::isfinite(d); });
}

}  // namespace

bool FitCalibration(std::span<const double> x, std::span<const double> y, int degree,
                    PolynomialFit& fit) {
  const size_t n = x.size();
  // Degree + 1 pairs is the minimum, so degree 2 needs three. Repeated x values pass this test and
  // are caught later by the norm test.
  if (degree < 0 || y.size() != n || n < static_cast<size_t>(degree) + 1) return false;
  if (!AllFinite(x) || !AllFinite(y)) return false;

  PolynomialFit f;
  f.Degree = degree;
  double sum = 0.0;
  for (double v : x) sum += v;
  // Shift is the mean of x and Scale the largest distance from it, so u lies in [-1, 1]. For x =
  // 1, 2, 5 this gives Shift 8/3 and Scale 7/3. If every x is equal, the spread is 0 and Scale
  // falls back to 1; for degree 1 or more the degree-1 norm is then 0 and the fit fails.
  f.Shift = sum / static_cast<double>(n);
  double spread = 0.0;
  for (double v : x) spread = std::max(spread, std::abs(v - f.Shift));
  f.Scale = spread > 0.0 ? spread : 1.0;

  std::vector<double> u(n);
  for (size_t i = 0; i < n; ++i) u[i] = (x[i] - f.Shift) / f.Scale;
  std::vector<double> previous(n, 0.0);  // P_{j-1} at the points
  std::vector<double> current(n, 1.0);   // P_j at the points
  std::vector<double> residual(y.begin(), y.end());
  double previousNorm = 1.0;
  for (int j = 0; j <= degree; ++j) {
    double norm = 0.0;
    double projection = 0.0;
    double moment = 0.0;
    for (size_t i = 0; i < n; ++i) {
      const double p = current[i];
      norm += p * p;
      projection += y[i] * p;
      moment += u[i] * p * p;
    }
    // The negated test also rejects a NaN norm. A norm this small means the polynomial is (near)
    // zero at every point, as happens with fewer than j + 1 distinct x values.
    if (!(norm > kDegenerateNorm * static_cast<double>(n))) return false;
    // The P_j are orthogonal over the points, so each coefficient is a separate projection.
    // Projecting y instead of the residual gives the same value in exact arithmetic.
    const double c = projection / norm;
    f.Coefficients.push_back(c);
    for (size_t i = 0; i < n; ++i) residual[i] -= c * current[i];
    // The last degree needs no further polynomial, which is why Alpha and Beta end up with Degree
    // entries.
    if (j == degree) break;
    const double alpha = moment / norm;
    // Beta is the ratio of consecutive norms. For j = 0 there is no earlier polynomial, since
    // previous is all zeros.
    const double beta = j == 0 ? 0.0 : norm / previousNorm;
    f.Alpha.push_back(alpha);
    f.Beta.push_back(beta);
    for (size_t i = 0; i < n; ++i) {
      const double next = (u[i] - alpha) * current[i] - beta * previous[i];
      previous[i] = current[i];
      current[i] = next;
    }
    previousNorm = norm;
  }
  double squares = 0.0;
  for (double r : residual) squares += r * r;
  f.RmsResidual = std::sqrt(squares / static_cast<double>(n));
  // fit is written only here, so every failing return leaves it untouched.
  fit = std::move(f);
  return true;
}

double PolynomialFit::Evaluate(double x) const {
  const double u = (x - Shift) / Scale;
  double previous = 0.0;
  double current = 1.0;
  double value = 0.0;
  // The size bounds let a default or partly filled fit be evaluated without reading past its
  // vectors.
  for (int j = 0; j <= Degree && static_cast<size_t>(j) < Coefficients.size(); ++j) {
    const auto jj = static_cast<size_t>(j);
    value += Coefficients[jj] * current;
    if (jj >= Alpha.size()) break;
    const double next = (u - Alpha[jj]) * current - Beta[jj] * previous;
    previous = current;
    current = next;
  }
  return value;
}

std::vector<double> PolynomialFit::PowerCoefficients() const {
  const auto terms = static_cast<size_t>(Degree) + 1;
  // The orthogonal polynomials and the fitted sum in powers of u.
  std::vector<double> previous(terms, 0.0);
  std::vector<double> current(terms, 0.0);
  std::vector<double> inU(terms, 0.0);
  current[0] = 1.0;
  // Each pass adds Coefficients[j] times the power coefficients of P_j to inU. It then forms
  // P_{j+1} by shifting P_j up one power and subtracting Alpha[j] P_j and Beta[j] P_{j-1}.
  for (size_t j = 0; j < terms && j < Coefficients.size(); ++j) {
    for (size_t k = 0; k < terms; ++k) inU[k] += Coefficients[j] * current[k];
    if (j >= Alpha.size()) break;
    std::vector<double> next(terms, 0.0);
    for (size_t k = 0; k < terms; ++k) {
      if (k + 1 < terms) next[k + 1] += current[k];
      next[k] -= Alpha[j] * current[k] + Beta[j] * previous[k];
    }
    previous = current;
    current = next;
  }
  // u = (x - Shift) / Scale: expand each (x - Shift)^k / Scale^k binomially.
  std::vector<double> inX(terms, 0.0);
  // A term b u^k becomes b times the sum over m of C(k, m) x^m (-Shift)^(k-m), divided by Scale^k.
  // For k = 2 this is b (x^2 - 2 Shift x + Shift^2) / Scale^2.
  for (size_t k = 0; k < terms; ++k) {
    const double b = inU[k] / std::pow(Scale, static_cast<double>(k));
    double binomial = 1.0;  // k choose m
    for (size_t m = 0; m <= k; ++m) {
      inX[m] += b * binomial * std::pow(-Shift, static_cast<double>(k - m));
      // Multiplying by (k - m) / (m + 1) advances the binomial from C(k, m) to C(k, m + 1).
      binomial = binomial * static_cast<double>(k - m) / static_cast<double>(m + 1);
    }
  }
  return inX;
}

}  // namespace delvorin
