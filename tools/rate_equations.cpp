#include "rate_equations.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace delvorin::simulation {
namespace {

using State = std::array<double, 2>;

// The rate equations are linear in the bound states for a constant concentration:
// d/dt y = M y + b.
struct LinearRates {
  std::array<std::array<double, 2>, 2> M{};
  State B{};

  State Slope(const State& y) const {
    return {M[0][0] * y[0] + M[0][1] * y[1] + B[0], M[1][0] * y[0] + M[1][1] * y[1] + B[1]};
  }
  // An upper bound of the magnitude of every eigenvalue: the largest absolute row sum.
  double FastestRate() const {
    return std::max(std::fabs(M[0][0]) + std::fabs(M[0][1]),
                    std::fabs(M[1][0]) + std::fabs(M[1][1]));
  }
};

LinearRates RatesAt(RateModel model, const RateConstants& k, double c) {
  LinearRates r;
  switch (model) {
    case RateModel::OneToOne:
      r.M[0][0] = -(k.Ka * c + k.Kd);
      r.B[0] = k.Ka * c * k.Rmax;
      break;
    case RateModel::TwoSites:
      r.M[0][0] = -(k.Ka * c + k.Kd);
      r.M[1][1] = -(k.Ka2 * c + k.Kd2);
      r.B = {k.Ka * c * k.Rmax, k.Ka2 * c * k.Rmax2};
      break;
    case RateModel::TwoState:
      r.M[0][0] = -(k.Ka * c + k.Kd + k.Kf);
      r.M[0][1] = -k.Ka * c + k.Kr;
      r.M[1][0] = k.Kf;
      r.M[1][1] = -k.Kr;
      r.B[0] = k.Ka * c * k.Rmax;
      break;
  }
  return r;
}

State Advance(const LinearRates& r, const State& y, double h) {
  const auto along = [](const State& a, const State& s, double f) {
    return State{a[0] + f * s[0], a[1] + f * s[1]};
  };
  const State k1 = r.Slope(y);
  const State k2 = r.Slope(along(y, k1, h / 2));
  const State k3 = r.Slope(along(y, k2, h / 2));
  const State k4 = r.Slope(along(y, k3, h));
  return {y[0] + h / 6 * (k1[0] + 2 * k2[0] + 2 * k3[0] + k4[0]),
          y[1] + h / 6 * (k1[1] + 2 * k2[1] + 2 * k3[1] + k4[1])};
}

// Integrates from `from` to `to` in equal steps no longer than the rates allow.
State Integrate(const LinearRates& r, State y, double from, double to) {
  const double span = to - from;
  if (!(span > 0)) return y;
  const double steps = std::ceil(span * r.FastestRate() / kRateStepFraction);
  const long n = std::max(1L, static_cast<long>(steps));
  const double h = span / static_cast<double>(n);
  for (long i = 0; i < n; ++i) y = Advance(r, y, h);
  return y;
}

}  // namespace

std::vector<double> IntegrateResponse(RateModel model, const RateConstants& k,
                                      const InjectionWindow& injection,
                                      std::span<const double> times) {
  const LinearRates during = RatesAt(model, k, injection.Conc);
  const LinearRates after = RatesAt(model, k, 0);
  std::vector<double> out;
  out.reserve(times.size());
  State y{};
  double now = injection.Start;
  // Moves the state from `now` to `t`, stopping at the injection end on the way.
  const auto moveTo = [&](double t) {
    if (now < injection.Stop) {
      const double end = std::min(t, injection.Stop);
      y = Integrate(during, y, now, end);
      now = end;
    }
    if (t > now) {
      y = Integrate(after, y, now, t);
      now = t;
    }
  };
  for (double t : times) {
    if (!(t > injection.Start)) {
      out.push_back(0);
      continue;
    }
    moveTo(t);
    out.push_back(y[0] + y[1] + k.Drift * (t - injection.Start));
  }
  return out;
}

}  // namespace delvorin::simulation
