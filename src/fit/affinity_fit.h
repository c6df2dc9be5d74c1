// The steady-state affinity fit of one flow cell: a binding isotherm per analyte,
//   R(C) = Rmax1 C / (C + KD1)  [+ Rmax2 C / (C + KD2) with a second site],
// fitted to the bound responses of its injections by Levenberg-Marquardt least squares
// (K. Levenberg, Quart. Appl. Math. 2 (1944) 164-168; D. W. Marquardt, J. SIAM 11 (1963)
// 431-441; in the form of Numerical Recipes, Press et al., section 15.5, mrqmin), with the
// linear systems solved by Gauss-Jordan elimination with full pivoting.
//
// Parameters live in numbered slots: slot 1 is the Rmax shared by every analyte of the flow
// cell (the "global" Rmax); analyte g has KD1 at 4g - 2, its local Rmax 1 at 4g - 1, KD2 at
// 4g and its local Rmax 2 at 4g + 1. Each slot's value is a multiplier (starting at 1)
// times a scale (the starting value), so that parameters of very different size (a KD of
// 1e-8 M, an Rmax of 100 RU) enter the normal equations on the same footing. Only the slots
// marked fitted move.
//
// The data of one injection are the n responses of its averaging window, given as their
// count, sum and sum of squares: chi-square is taken over the individual responses, so it
// includes the scatter inside each window, and the standard deviations follow from it.
//
// Units: concentrations and KDs in M, responses in RU. Nothing here throws except
// std::bad_alloc.
#pragma once

#include <span>
#include <vector>

#include "fit/gauss_jordan.h"

namespace delvorin {

// One injection's bound response: the responses of its window, at one concentration.
struct AffinityResponse {
  int Analyte = 1;           // 1 .. the number of analytes
  double Count = 0;          // n, the responses in the window
  double Sum = 0;            // their sum
  double SumSquares = 0;     // the sum of their squares
  double Concentration = 0;  // M
};

inline constexpr int kGlobalRmaxSlot = 1;
constexpr int KdSlot(int analyte) {
  return 4 * analyte - 2;
}
constexpr int LocalRmaxSlot(int analyte) {
  return 4 * analyte - 1;
}
constexpr int Kd2Slot(int analyte) {
  return 4 * analyte;
}
constexpr int LocalRmax2Slot(int analyte) {
  return 4 * analyte + 1;
}

// The parameter slots of one flow cell, indexed 1 .. 4m + 1 (index 0 unused).
struct AffinitySlots {
  explicit AffinitySlots(int analytes);
  int Analytes() const { return analytes_; }
  int Size() const { return static_cast<int>(Scale.size()); }

  std::vector<double> Scale;          // the starting value
  std::vector<double> Multiplier;     // the value is Multiplier * Scale
  std::vector<unsigned char> Fitted;  // the slot moves in the fit
  // KD slots: the analyte has data. Local Rmax slots: the analyte uses its local Rmax
  // instead of the global one. A second site is modelled when its KD2 slot is fitted.
  std::vector<unsigned char> Active;

  double Value(int i) const;

 private:
  int analytes_ = 0;
};

// The isotherm of `analyte` at concentration c with the multipliers a (0 for an analyte
// outside the slots). The derivatives with respect to the multipliers, when asked for,
// are written into d (one per slot, zeroed first; the global Rmax collects the terms of
// every site that uses it).
double AffinityModel(const AffinitySlots& slots, std::span<const double> a, int analyte, double c,
                     std::span<double> d = {});

// Keeps a trial vector physical before it is evaluated: a KD slot i whose value times the
// multiplier of slot i + 1 exceeds 55 (the molarity of water) is brought back to it, and
// every negative multiplier becomes 0.
void BoundMultipliers(const AffinitySlots& slots, std::span<double> a);

// How a fit ended.
struct AffinityFitResult {
  bool Converged = false;
  int Status = 0;  // fit_status.h: 0 with Converged, else why the fit stopped
  int Iterations = 0;
  double ChiSquare = 0;   // over the individual responses
  double ResidualSd = 0;  // sqrt(chi-square / (responses - fitted slots)), 0 without freedom
  // Per slot: the fitted value (Multiplier * Scale) and its standard deviation; 0 for a slot
  // that was not fitted, -1 when its variance came out negative.
  std::vector<double> Value;
  std::vector<double> Sd;
};

// The Levenberg-Marquardt minimiser over the fitted slots. Fit() is its whole life; the
// pieces are public so that they can be checked one by one.
class AffinityFitter {
 public:
  static constexpr int kMaxIterations = 1000;
  static constexpr double kEndChisqChange = 1e-6;
  static constexpr int kLambdaCeilingExponent = 20;  // lambda 1e20 gives up

  AffinityFitter(std::span<const AffinityResponse> data, AffinitySlots& slots);

  // The fitted slots, in slot order.
  const std::vector<int>& FittedSlots() const { return fitted_; }
  // Total number of individual responses.
  double ResponseCount() const;

  // Chi-square at the multipliers a, with the gradient sum d (sum - n G) and the curvature
  // sum n d d' over the fitted slots (row-major), G the model and d its derivatives.
  double NormalEquations(std::span<const double> a, std::span<double> gradient,
                         std::span<double> curvature) const;

  // One step. The first call (lambda < 0) starts lambda at 0.001 and evaluates the start;
  // a step that lowers chi-square strictly is kept and lambda falls tenfold, any other is
  // undone and lambda rises tenfold. Lambda 0 leaves the inverse curvature in the
  // covariance. A singular system sets lambda to -1 and keeps the solver's status.
  void Step();
  double Lambda() const { return lambda_; }
  double ChiSquare() const { return best_; }
  void SetFinal() { lambda_ = 0; }
  // The inverse curvature after a step with lambda 0 (fitted slots, row-major).
  const std::vector<double>& Covariance() const { return covar_; }

  // Iterates to convergence and fills in the slots' multipliers. On failure (1000
  // iterations, lambda at 1e20 or a singular system) Converged is false, Status says which,
  // and the values and sds of the result are those of the start.
  AffinityFitResult Fit();

 private:
  void Initialise();
  void SetExponent(int exponent);

  std::span<const AffinityResponse> data_;
  AffinitySlots& slots_;
  std::vector<int> fitted_;
  std::vector<double> alpha_, beta_, covar_, da_, trial_;
  double best_ = 0;
  double lambda_ = -1;
  int exponent_ = 0;
  int solveStatus_ = 0;
  GaussJordanWorkspace work_;
};

// The percentage of a drug at concentration `drug` that is bound to a protein at
// concentration `protein` (both M) through a 1:1 binding with dissociation constant kd,
// both partners depleted: the smaller root of x^2 - (kd + P + D) x + P D = 0, as a
// percentage of D. 0 without drug; a negative kd counts as 0.
double PercentBoundOf(double kd, double drug, double protein);

// The KD as shown: the fitted value, or -(100 cmax) (a "greater than" mark) when it lies
// beyond 100 times the highest concentration of its analyte.
double KdDisplayOf(double kd, double cmax);

}  // namespace delvorin
