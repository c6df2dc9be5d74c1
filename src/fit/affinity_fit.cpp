/*
 * Fits saturation binding, Rmax C / (C + KD) with an optional second site, to windowed response
 * sums by Levenberg–Marquardt. Each slot's value is its multiplier times a fixed scale, and only
 * the multipliers of the fitted slots are varied. Step builds damped normal equations, solves them
 * and tries the moved point. It then divides lambda by ten if chi-square falls and multiplies it
 * by ten otherwise. Fit repeats Step until the relative gain is small, then runs one more Step
 * after SetFinal and reads the standard deviations from the covariance that Step leaves behind.
 */
#include "fit/affinity_fit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "fit/fit_status.h"

namespace delvorin {
namespace {

constexpr int kFirstLambdaExponent = -3;  // lambda starts at 0.001
constexpr double kWaterMolarity = 55;     // no KD beyond the concentration of water

size_t At(int i) {
  return static_cast<size_t>(i);
}

// 10^e as the double that the literal 1e<e> denotes: lambda moves by factors of ten and
// meets its ceiling exactly, where repeated multiplication would drift.
double PowerOfTen(int exponent) {
  char text[8];
  const auto result = std::to_chars(text, text + sizeof text, exponent);
  // Parsing "1e-3" yields the double nearest to 0.001, the same value the literal gives.
  std::string literal = "1e";
  literal.append(text, result.ptr);
  double value = 0;
  std::from_chars(literal.data(), literal.data() + literal.size(), value);
  return value;
}

// One site's share of the model: Rmax C / (C + KD), with its derivatives with respect to
// the KD multiplier and the Rmax multiplier.
struct Site {
  double response = 0;
  double dKd = 0;
  double dRmax = 0;
};

Site SiteAt(double kd, double kdScale, double rmax, double rmaxScale, double c) {
  Site s;
  const double denominator = c + kd;
  // When C = -KD, for example both 0, the site contributes zero response and zero derivatives
  // instead of dividing by zero.
  if (denominator == 0) return s;
  const double occupancy = c / denominator;
  s.response = rmax * occupancy;
  // The chain rule through kd = multiplier × kdScale gives the scale factor. With c = 1, kd = 1
  // and rmax = 10, the response is 5.
  s.dKd = -kdScale * rmax * c / (denominator * denominator);
  s.dRmax = rmaxScale * occupancy;
  return s;
}

}  // namespace

AffinitySlots::AffinitySlots(int analytes) : analytes_(std::max(analytes, 0)) {
  // Negative analyte counts become 0, which leaves 2 slots. The loops in this file start at slot
  // 1, so slot 0 is never fitted and its reported value stays 0.
  const size_t n = At(4 * analytes_ + 2);
  Scale.assign(n, 0.0);
  Multiplier.assign(n, 1.0);
  Fitted.assign(n, 0);
  Active.assign(n, 0);
}

double AffinitySlots::Value(int i) const {
  return Multiplier[At(i)] * Scale[At(i)];
}

double AffinityModel(const AffinitySlots& slots, std::span<const double> a, int analyte, double c,
                     std::span<double> d) {
  std::fill(d.begin(), d.end(), 0.0);
  // Analytes are numbered from 1. An out-of-range analyte gives zero response and zero
  // derivatives.
  if (analyte < 1 || analyte > slots.Analytes()) return 0;
  const std::vector<double>& s = slots.Scale;
  double response = 0;
  for (int site = 0; site < 2; ++site) {
    const int kdSlot = KdSlot(analyte) + 2 * site;
    // The second site, two slots after the first, counts only when its KD slot is fitted.
    if (site == 1 && !slots.Fitted[At(kdSlot)]) break;
    // A site without an active Rmax of its own uses the shared slot. Its derivatives then add onto
    // that slot, hence the +=.
    const int rmaxSlot = slots.Active[At(kdSlot + 1)] ? kdSlot + 1 : kGlobalRmaxSlot;
    const Site part = SiteAt(a[At(kdSlot)] * s[At(kdSlot)], s[At(kdSlot)],
                             a[At(rmaxSlot)] * s[At(rmaxSlot)], s[At(rmaxSlot)], c);
    response += part.response;
    if (d.empty()) continue;
    d[At(kdSlot)] += part.dKd;
    d[At(rmaxSlot)] += part.dRmax;
  }
  return response;
}

void BoundMultipliers(const AffinitySlots& slots, std::span<double> a) {
  const std::vector<double>& s = slots.Scale;
  for (int i = 2; i + 1 < slots.Size(); i += 2) {
    // This caps the product value(i) × multiplier(i + 1) at 55. With scale 1e-6 and multiplier(i +
    // 1) = 1, a multiplier of 1e8 (value 100) becomes 5.5e7.
    if (a[At(i)] * s[At(i)] * a[At(i + 1)] > kWaterMolarity)
      a[At(i)] = kWaterMolarity / (s[At(i)] * a[At(i + 1)]);
  }
  // The cap runs first, then every multiplier from slot 1 on is kept at zero or above.
  for (size_t i = 1; i < a.size(); ++i) a[i] = std::max(a[i], 0.0);
}

AffinityFitter::AffinityFitter(std::span<const AffinityResponse> data, AffinitySlots& slots)
    : data_(data), slots_(slots) {
  for (int i = 1; i < slots_.Size(); ++i)
    if (slots_.Fitted[At(i)]) fitted_.push_back(i);
  const size_t k = fitted_.size();
  alpha_.assign(k * k, 0);
  covar_.assign(k * k, 0);
  beta_.assign(k, 0);
  da_.assign(k, 0);
}

double AffinityFitter::ResponseCount() const {
  double n = 0;
  for (const AffinityResponse& r : data_) n += r.Count;
  return n;
}

double AffinityFitter::NormalEquations(std::span<const double> a, std::span<double> gradient,
                                       std::span<double> curvature) const {
  const size_t k = fitted_.size();
  std::fill(gradient.begin(), gradient.end(), 0.0);
  std::fill(curvature.begin(), curvature.end(), 0.0);
  std::vector<double> d(At(slots_.Size()));
  std::vector<double> dFitted(k);
  double chiSquare = 0;
  for (const AffinityResponse& r : data_) {
    // The negated test also skips a NaN count.
    if (!(r.Count > 0)) continue;
    const double g = AffinityModel(slots_, a, r.Analyte, r.Concentration, d);
    // sum (R - G)^2 = (sum R^2 - (sum R)^2 / n) + n (mean - G)^2: the scatter inside the
    // window plus the miss of the mean, without the cancellation of expanding the square.
    const double mean = r.Sum / r.Count;
    // This equals SumSquares - Sum² / Count. For responses 1 and 3: Sum 4, SumSquares 10, mean 2,
    // scatter 2. With G = 2, the contribution is 2, the same as (1-2)² + (3-2)².
    const double scatter = r.SumSquares - r.Sum * mean;
    const double miss = mean - g;
    chiSquare += scatter + r.Count * miss * miss;
    for (size_t j = 0; j < k; ++j) dFitted[j] = d[At(fitted_[j])];
    for (size_t j = 0; j < k; ++j) {
      // The gradient is half the negative derivative of chi-square. The curvature uses only first
      // derivatives, so no second derivatives of the model are needed.
      gradient[j] += dFitted[j] * r.Count * miss;
      for (size_t l = 0; l < k; ++l) curvature[j * k + l] += r.Count * dFitted[j] * dFitted[l];
    }
  }
  return chiSquare;
}

void AffinityFitter::SetExponent(int exponent) {
  exponent_ = exponent;
  lambda_ = PowerOfTen(exponent);
}

void AffinityFitter::Initialise() {
  SetExponent(kFirstLambdaExponent);
  BoundMultipliers(slots_, slots_.Multiplier);
  best_ = NormalEquations(slots_.Multiplier, beta_, alpha_);
}

void AffinityFitter::Step() {
  // A negative lambda marks either that Fit has not started or that the last solve failed.
  if (lambda_ < 0) Initialise();
  const size_t k = fitted_.size();
  covar_ = alpha_;
  // A larger lambda weights the diagonal more, which gives a shorter step closer to the gradient's
  // direction.
  for (size_t j = 0; j < k; ++j) covar_[j * k + j] *= 1 + lambda_;
  da_ = beta_;
  solveStatus_ = GaussJordanSolve(covar_.data(), static_cast<int>(k), da_.data(), work_);
  if (solveStatus_ != FitOk) {
    lambda_ = -1;
    return;
  }
  // A zero lambda only solves. Fit then reads the diagonal of covar_ left by this solve as the
  // variances.
  if (lambda_ == 0) return;
  trial_ = slots_.Multiplier;
  for (size_t j = 0; j < k; ++j) trial_[At(fitted_[j])] += da_[j];
  BoundMultipliers(slots_, trial_);
  // The trial's equations go into the scratch arrays. On success they are swapped in as the new
  // base, and on failure the accepted point's equations are kept and only lambda grows.
  const double chiSquare = NormalEquations(trial_, da_, covar_);
  if (chiSquare < best_) {
    SetExponent(exponent_ - 1);
    best_ = chiSquare;
    slots_.Multiplier = trial_;
    std::swap(alpha_, covar_);
    std::swap(beta_, da_);
  } else {
    SetExponent(exponent_ + 1);
  }
}

AffinityFitResult AffinityFitter::Fit() {
  AffinityFitResult result;
  const size_t size = At(slots_.Size());
  result.Value.assign(size, 0.0);
  result.Sd.assign(size, 0.0);
  // The starting values are reported even when nothing is fitted.
  for (size_t i = 1; i < size; ++i) result.Value[i] = slots_.Value(static_cast<int>(i));
  result.Status = FitNoParameters;
  if (fitted_.empty()) return result;
  lambda_ = -1;
  double previous = 0;
  bool converged = false;
  while (true) {
    Step();
    ++result.Iterations;
    if (lambda_ < 0) break;
    // A perfect fit (chi-square 0) cannot improve by a relative amount any more.
    converged = best_ == 0 || (best_ < previous && (previous - best_) / best_ <= kEndChisqChange);
    if (converged || result.Iterations >= kMaxIterations || exponent_ >= kLambdaCeilingExponent)
      break;
    previous = best_;
  }
  result.ChiSquare = best_;
  // A failed solve reports its own status. Otherwise, reaching the lambda ceiling takes precedence
  // over the iteration limit.
  if (lambda_ < 0)
    result.Status = solveStatus_;
  else if (!converged)
    result.Status = exponent_ >= kLambdaCeilingExponent ? FitLimitExceeded : FitIterationLimit;
  if (!converged) return result;
  SetFinal();
  Step();
  result.Status = solveStatus_;
  if (lambda_ < 0) return result;  // the covariance cannot be had: no result either
  result.Converged = true;
  const size_t k = fitted_.size();
  // The degrees of freedom count responses, the sum of the windows' Counts, rather than windows.
  // Fewer than one gives a residual SD of 0.
  const double freedom = ResponseCount() - static_cast<double>(k);
  result.ResidualSd = freedom >= 1 ? std::sqrt(std::max(best_, 0.0) / freedom) : 0;
  for (size_t i = 1; i < size; ++i) result.Value[i] = slots_.Value(static_cast<int>(i));
  for (size_t j = 0; j < k; ++j) {
    const double variance = covar_[j * k + j];
    const size_t i = At(fitted_[j]);
    // The variance belongs to the multiplier, so it is multiplied by the scale to give slot units.
    // A negative variance is reported as -1.
    result.Sd[i] = variance < 0 ? -1 : std::sqrt(variance) * result.ResidualSd * slots_.Scale[i];
  }
  return result;
}

double PercentBoundOf(double kd, double drug, double protein) {
  if (!(drug > 0)) return 0;
  const double p = std::max(protein, 0.0);
  const double m = std::max(kd, 0.0) + p + drug;
  // The complex x solves x² - m x + P D = 0. With KD 0 and P = D = 1, m = 2, the discriminant is
  // 0, x = 1, and the result is 100%.
  const double discriminant = m * m - 4 * p * drug;
  if (discriminant < 0) return 0;
  // The complex can hold no more than the scarcer partner: the smaller root, written as
  // P D / larger root so that it keeps its digits when it is much smaller than the other.
  const double larger = (m + std::sqrt(discriminant)) / 2;
  const double complex = larger > 0 ? p * drug / larger : 0;
  return complex * 100 / drug;
}

double KdDisplayOf(double kd, double cmax) {
  // A KD above 100 × cmax is shown as the negative of that bound. Cmax 1e-6 and KD 2e-4 give
  // -1e-4.
  return kd > 100 * cmax ? -(100 * cmax) : kd;
}

}  // namespace delvorin
