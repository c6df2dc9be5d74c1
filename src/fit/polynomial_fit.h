// Least-squares polynomials of low degree through (x, y) pairs with unit weights, computed
// with the orthogonal polynomials of Forsythe: G. E. Forsythe, "Generation and use of
// orthogonal polynomials for data-fitting with a digital computer", J. Soc. Indust. Appl.
// Math. 5 (1957) 74-88.
//
// The polynomials P_0 = 1, P_1, ... are orthogonal over the x values and built by the
// three-term recurrence P_{j+1}(u) = (u - Alpha[j]) P_j(u) - Beta[j] P_{j-1}(u); the fitted
// polynomial is the sum of Coefficients[j] P_j. The fit keeps the recurrence, so evaluating
// it never goes through the ill-conditioned power basis. The x values are first mapped to
// u = (x - Shift) / Scale, which makes the test for coincident x values independent of
// units and offsets. The requested degree is always fitted (no choice of degree by the
// data).
#pragma once

#include <span>
#include <vector>

namespace delvorin {

struct PolynomialFit {
  int Degree = 0;
  double Shift = 0.0;
  double Scale = 1.0;
  std::vector<double> Alpha;         // Degree entries
  std::vector<double> Beta;          // Degree entries; Beta[0] is 0
  std::vector<double> Coefficients;  // Degree + 1 entries
  double RmsResidual = 0.0;          // root mean square of y - p(x) over the pairs

  // p(x).
  double Evaluate(double x) const;
  // The same polynomial in powers of x: a_0 + a_1 x + ... + a_Degree x^Degree, the constant
  // term first.
  std::vector<double> PowerCoefficients() const;
};

// Fits the polynomial of the given degree (0 or more) to the pairs (x[i], y[i]), as the
// solvent calibration does; x and y have the same length. Returns false, leaving fit
// unchanged, when there are fewer than degree + 1 pairs, fewer than degree + 1 distinct x
// values (the fit is not determined), or a value is not finite.
bool FitCalibration(std::span<const double> x, std::span<const double> y, int degree,
                    PolynomialFit& fit);

}  // namespace delvorin
