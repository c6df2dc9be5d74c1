// The kinetic fits of the benchmark with Ceres Solver: the 1:1 model ("ka kd") and the
// mass-transport model ("km ka kd") written once for doubles and Ceres' dual numbers (Jets),
// so that the derivatives come from automatic differentiation. Each curve is one residual
// block over the points of its fitting window (t >= ts); each analyte group of a flow cell
// is one parameter block, [ka, kd, Rmax] or [km, ka, kd, Rmax].
//
// The Lambert W function has no Jet overload: its value is found in double precision by
// Halley's iteration, and one Newton step taken in the Jet type from that value carries the
// derivative, W'(x) = 1 / (e^W (1 + W)) at the solution (the step itself is below rounding).
#pragma once

// GCC sees the fixed-size scratch arrays of Ceres' automatic differentiation indexed past
// their end in code paths that dynamic residual counts never take.
#pragma GCC diagnostic ignored "-Warray-bounds"

#include <ceres/ceres.h>

#include <cmath>
#include <memory>
#include <vector>

#include "kinetic_series.h"

namespace delvorin::bench {

inline double ValueOf(double x) {
  return x;
}
template <int N>
double ValueOf(const ceres::Jet<double, N>& x) {
  return x.a;
}

// W(x) on the principal branch for -1/e <= x < 0, in double precision.
inline double LambertWNegative(double x) {
  const double p = std::sqrt(std::max(0.0, 2 * (std::exp(1.0) * x + 1)));
  double w = p - 1 - p * p / 3 + 11.0 / 72 * p * p * p;
  for (int i = 0; i < 50; ++i) {
    const double ew = std::exp(w), f = w * ew - x;
    if (f == 0 || w == -1) break;
    const double delta = f / (ew * (w + 1) - (w + 2) * f / (2 * (w + 1)));
    w -= delta;
    if (std::fabs(delta) < 4e-16 * (std::fabs(w) + 1)) break;
  }
  return w;
}

// W(e^l) in double precision: the root of w + ln w = l, which stays finite where e^l does
// not.
inline double LambertWOfExpValue(double l) {
  double w = l < 1 ? std::exp(l) : l - std::log(l);
  for (int i = 0; i < 50; ++i) {
    const double g = w + std::log(w) - l, g1 = 1 + 1 / w, g2 = -1 / (w * w);
    const double delta = g / (g1 - g * g2 / (2 * g1));
    w -= delta;
    if (std::fabs(delta) <= 1e-15 * std::fabs(w)) break;
  }
  return w;
}

// W(x) for -1/e < x < 0 with its derivative.
template <typename T>
T LambertWNegativeJet(const T& x) {
  const double w0 = LambertWNegative(ValueOf(x));
  const double ew = std::exp(w0);
  return T(w0) - (T(w0 * ew) - x) / (ew * (1 + w0));
}

// W(e^l) with its derivative, dW/dl = W / (1 + W).
template <typename T>
T LambertWOfExp(const T& l) {
  if (ValueOf(l) < -30) {  // W(z) = z - z^2 + O(z^3), z < 1e-13
    const T z = exp(l);
    return z - z * z;
  }
  const double w0 = LambertWOfExpValue(ValueOf(l));
  return T(w0) - (T(w0 + std::log(w0)) - l) / (1 + 1 / w0);
}

// One curve's residuals (measured - model) over its fitting window.
struct CurveResiduals {
  const double* T = nullptr;
  const double* Y = nullptr;
  int Count = 0;
  double Conc = 0, Ts = 0, Te = 0;
  int Model = ModelBinding;

  // False (a failed evaluation, which rejects the trial step) where the model is not finite.
  template <typename J>
  bool operator()(const J* p, J* residuals) const {
    if (Model == ModelBinding) {
      Binding(p[0], p[1], p[2], residuals);
    } else {
      Transport(p[0], p[1], p[2], p[3], residuals);
    }
    for (int i = 0; i < Count; ++i) {
      if (!std::isfinite(ValueOf(residuals[i]))) return false;
    }
    return true;
  }

  template <typename J>
  bool Binding(const J& ka, const J& kd, const J& rmax, J* residuals) const {
    const J k = Conc * ka + kd;
    const bool binds = k > 0.0 && ka > 0.0 && rmax > 0.0;
    const J bound = Conc * ka * rmax / k;
    const J re = bound * (1.0 - exp(-k * (Te - Ts)));
    for (int i = 0; i < Count; ++i) {
      const double t = T[i];
      J model(0.0);
      if (binds && t > Ts) {
        model = t <= Te ? bound * (1.0 - exp(-k * (t - Ts))) : re * exp(-kd * (t - Te));
      }
      residuals[i] = Y[i] - model;
    }
    return true;
  }

  template <typename J>
  bool Transport(const J& km, const J& ka, const J& kd, const J& rmax, J* residuals) const {
    const J k = Conc * ka + kd;
    if (!(k > 0.0 && ka > 0.0 && km > 0.0 && rmax > 0.0)) {
      for (int i = 0; i < Count; ++i) residuals[i] = J(Y[i]);
      return true;
    }
    const J d = k * km + ka * kd * rmax;
    const J alpha = Conc * ka * ka * rmax / d, beta = k * k * km / d;
    const J logAlpha = log(alpha);
    const J g = ka * rmax + km;
    const J gammaKd = km / g * kd, delta = g / ka;
    const J scale = rmax * Conc * ka / k;
    const J re = scale * (1.0 - LambertWOfExp(logAlpha + alpha - beta * (Te - Ts)) / alpha);
    const J q = re / delta;
    for (int i = 0; i < Count; ++i) {
      const double t = T[i];
      J model(0.0);
      if (t > Ts && t <= Te) {
        model = scale * (1.0 - LambertWOfExp(logAlpha + alpha - beta * (t - Ts)) / alpha);
      } else if (t > Te) {
        model = -delta * LambertWNegativeJet(-q * exp(-(gammaKd * (t - Te) + q)));
      }
      residuals[i] = Y[i] - model;
    }
    return true;
  }
};

struct CeresFit {
  std::vector<std::vector<double>> Params;  // per group of the flow cell, in model order
  double ChiSquare = 0;
  int Iterations = 0;
  bool Converged = false;
};

// Fits flow cell `fc` of the series from the start values in `start` (leaders' values).
inline CeresFit FitFlowCellWithCeres(const Series& s, int fc, int model,
                                     const std::vector<TCurveKinetics>& start) {
  CeresFit fit;
  ceres::Problem::Options problemOptions;
  ceres::Problem problem(problemOptions);
  std::vector<int> blocks = model == ModelMassTransport
                                ? std::vector<int>{BlockKm, BlockKa, BlockKd, BlockRmax}
                                : std::vector<int>{BlockKa, BlockKd, BlockRmax};
  for (const Group& g : s.Groups) {
    if (g.FlowCell != fc) continue;
    std::vector<double> p;
    for (int b : blocks) p.push_back(start[static_cast<size_t>(g.First)].Value(b));
    fit.Params.push_back(p);
  }
  size_t next = 0;
  for (const Group& g : s.Groups) {
    if (g.FlowCell != fc) continue;
    double* p = fit.Params[next++].data();
    for (int k = g.First; k < g.First + g.Count; ++k) {
      const double* x = s.X.data() + s.Curves().Offset(k);
      const int n = s.PointCount[static_cast<size_t>(k)];
      int first = 0;
      while (first < n && !(x[first] >= s.Design.Ts)) ++first;
      auto* residuals = new CurveResiduals{x + first,   s.Y.data() + s.Curves().Offset(k) + first,
                                           n - first,   s.Conc(k),
                                           s.Design.Ts, s.Design.Te,
                                           model};
      if (model == ModelMassTransport) {
        problem.AddResidualBlock(new ceres::AutoDiffCostFunction<CurveResiduals, ceres::DYNAMIC, 4>(
                                     residuals, n - first),
                                 nullptr, p);
      } else {
        problem.AddResidualBlock(new ceres::AutoDiffCostFunction<CurveResiduals, ceres::DYNAMIC, 3>(
                                     residuals, n - first),
                                 nullptr, p);
      }
    }
  }
  ceres::Solver::Options options;
  options.linear_solver_type = ceres::DENSE_QR;
  options.num_threads = 1;
  options.max_num_iterations = 100;
  // MINPACK's (lmfit's) default tolerances.
  options.function_tolerance = 1.5e-8;
  options.parameter_tolerance = 1.5e-8;
  options.logging_type = ceres::SILENT;
  ceres::Solver::Summary summary;
  ceres::Solve(options, &problem, &summary);
  fit.ChiSquare = 2 * summary.final_cost;
  fit.Iterations = static_cast<int>(summary.iterations.size());
  fit.Converged = summary.termination_type == ceres::CONVERGENCE;
  return fit;
}

}  // namespace delvorin::bench
