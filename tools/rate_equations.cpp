#include "rate_equations.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace delvorin::simulation {
namespace {

using State = std::array<double, 2>;

// The rate equations at a constant concentration. Those of 1:1, two sites and two states are
// linear in the bound states, d/dt y = M y + b; mass transport is not: the concentration at
// the surface, Cs, follows from km (C - Cs) = ka Cs (Rmax - R) - kd R at each state.
struct Rates {
  RateModel Model = RateModel::OneToOne;
  RateConstants K;
  double C = 0;
  std::array<std::array<double, 2>, 2> M{};
  State B{};

  State Slope(const State& y) const {
    if (Model == RateModel::MassTransport) {
      const double free = K.Rmax - y[0];
      const double cs = (K.Km * C + K.Kd * y[0]) / (K.Km + K.Ka * free);
      return {K.Ka * cs * free - K.Kd * y[0], 0};
    }
    return {M[0][0] * y[0] + M[0][1] * y[1] + B[0], M[1][0] * y[0] + M[1][1] * y[1] + B[1]};
  }
  // An upper bound of the magnitude of every eigenvalue: the largest absolute row sum (mass
  // transport only slows the 1:1 rates down).
  double FastestRate() const {
    if (Model == RateModel::MassTransport) return K.Ka * C + K.Kd;
    return std::max(std::fabs(M[0][0]) + std::fabs(M[0][1]),
                    std::fabs(M[1][0]) + std::fabs(M[1][1]));
  }
};

Rates RatesAt(RateModel model, const RateConstants& k, double c) {
  Rates r{model, k, c, {}, {}};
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
    case RateModel::MassTransport:
      break;
  }
  return r;
}

State Advance(const Rates& r, const State& y, double h) {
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
State Integrate(const Rates& r, State y, double from, double to) {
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
  return IntegrateResponse(model, k, std::span<const InjectionWindow>(&injection, 1), times);
}

std::vector<double> IntegrateResponse(RateModel model, const RateConstants& k,
                                      std::span<const InjectionWindow> steps,
                                      std::span<const double> times) {
  std::vector<double> out;
  out.reserve(times.size());
  if (steps.empty()) {
    out.assign(times.size(), 0);
    return out;
  }
  const double first = steps.front().Start;
  const Rates buffer = RatesAt(model, k, 0);
  State y{};
  double now = first;
  size_t next = 0;  // the first step not yet finished
  // Moves the state from `now` to `t` through the steps' starts and ends on the way.
  const auto moveTo = [&](double t) {
    while (now < t) {
      if (next < steps.size() && now >= steps[next].Start) {
        const double end = std::min(t, steps[next].Stop);
        y = Integrate(RatesAt(model, k, steps[next].Conc), y, now, end);
        now = end;
        if (now >= steps[next].Stop) ++next;
        continue;
      }
      const double end = next < steps.size() ? std::min(t, steps[next].Start) : t;
      y = Integrate(buffer, y, now, end);
      now = end;
    }
  };
  for (double t : times) {
    if (!(t > first)) {
      out.push_back(0);
      continue;
    }
    moveTo(t);
    out.push_back(y[0] + y[1] + k.Drift * (t - first));
  }
  return out;
}

}  // namespace delvorin::simulation
