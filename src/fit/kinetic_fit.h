// The kinetic least-squares fit: adjusts the free parameters of a group of curves' models
// so that the models match the measured sensorgrams in the least-squares sense.
//
// The minimiser is the Levenberg-Marquardt method (K. Levenberg, "A method for the solution
// of certain non-linear problems in least squares", Quart. Appl. Math. 2 (1944) 164-168;
// D. W. Marquardt, "An algorithm for least-squares estimation of nonlinear parameters",
// J. SIAM 11 (1963) 431-441) in the form of Numerical Recipes (Press et al., section 15.5,
// mrqmin): the diagonal of the curvature matrix is scaled by 1 + lambda, lambda falls
// tenfold after a step that lowers chi-square and rises tenfold after one that does not.
// The linear systems are solved by Gauss-Jordan elimination with full pivoting, which also
// gives the covariance matrix at the end.
//
// Curves are coupled through links: a linked block takes the value of the same block of its
// target curve before every evaluation, so every curve linked to one target shares its
// value (a global parameter), and the target's parameter collects all their derivatives.
//
// Progress protocol. The callback gets (a, b, x, y) and returns true to ask for a stop:
//   (-5, 0, 0, 0)                      the fit initialises;
//   (-1, k, 0, 0)                      curve position k is about to be evaluated;
//   (iteration, -4, lambda, chi-square) after an iteration that is a multiple of
//                                      UpdateCycles (when UpdateCycles >= 1): redraw;
//   (iteration, -3, lambda, chi-square) after every other iteration;
//   (0, -2, 0, 0)                      the fit finishes.
// Only the answers to the -3 and -4 calls are acted on: the fit then ends after that
// iteration, still computing the standard deviations, with status 8.
//
// Steps. A trial step that does not lower chi-square is tried once more at half its length
// before it counts as failed (a one-step backtracking line search, J. E. Dennis and
// R. B. Schnabel, "Numerical Methods for Unconstrained Optimization and Nonlinear
// Equations", 1983, section 6.3): along the long curved valleys of correlated
// mass-transport fits the full step overshoots where half of it still gains, and lambda's
// tenfold changes alone make slow progress there.
//
// Bounds. A step that would take a rate below 0 stops it at 0. Some fits never leave that
// corner (kd at 0 in a single-cycle mass-transport fit, which then crawls to its iteration
// limit): a fit that kept such a step and then stalled (status 1 or 2) is run once more from
// its start with careful steps (ShortenAtBound): a rate or capacity that a step would take to
// or below 0 falls to a tenth of its value instead, and none grows more than tenfold. So is
// a fit that ends "Parameter has no effect" with a rate or capacity at 0 that leaves no
// simpler model (Rmax or ka at 0 while free drifts take up the rise, kd at 0 where a
// two-state model's kf and kr no longer act): a poor start's step too far, not an answer.
// Where the rate or capacity at 0 leaves a simpler model (ModelParameter::NestsAtZero: no
// second state, no second site) the status is the answer and stands. The second run's
// result is kept when it converges to a chi-square no higher than the first's (or is
// stopped by the user); otherwise the first's stands. Every other fit runs once, exactly as
// before.
//
// Convergence. The fit ends with status 0 at the minimum of chi-square, which it recognises
// in two ways: a kept step changed chi-square by no more than EndChisqChange (relatively)
// with lambda at most 1e-4, or a trial step was rejected; and in either case the
// Gauss-Newton step from the best values, x = alpha^-1 beta, would move them by at most
// 0.01 standard deviations (beta.x <= 1e-4 s^2), or change the residuals by no more than
// their rounding. A rejected trial alone is no sign of the minimum: on correlated
// mass-transport fits the full step overshoots long before it.
//
// Iteration limit. The fit ends with status 1 after MaxIterations iterations; under the
// standard limit (fit_control.h) it goes on while its last ten iterations together still
// lower chi-square by more than a thousandth of EndChisqChange (relatively), to at most
// kExtendedIterationLimit.
//
// Standard deviations: sd_j = s sqrt(inverse curvature_jj), with the variance factor
// s^2 = chi-square / (N - n), N the points inside the fitting windows of the modelled curves
// (the points that make up chi-square) and n the free parameters; with N <= n every sd is 0.
#pragma once

#include <array>
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "fit/curve_sums.h"
#include "fit/fit_control.h"
#include "fit/fit_param.h"
#include "fit/gauss_jordan.h"
#include "fit/kinetic_curves.h"
#include "fit/kinetic_record.h"
#include "fit/model_derivatives.h"

namespace delvorin {

using FitProgressFunction = std::function<bool(int a, int b, double x, double y)>;

inline constexpr int kProgressInit = -5;
inline constexpr int kProgressCurve = -1;
inline constexpr int kProgressRedraw = -4;
inline constexpr int kProgressIteration = -3;
inline constexpr int kProgressFinish = -2;

// Fits the curves at positions first..last (one flow cell's) and returns a status code
// (fit_status.h). The records hold the parameter values of the last accepted step on every
// return; for status 0 and 8 their sd fields and ka-kd covariances hold the results, for
// every other status except 5 they are 0. Status 5 (nothing free) and 9 (inconsistent
// arrays) change nothing. Never throws.
int RunKineticFit(int first, int last, const KineticCurves& curves,
                  const FitProgressFunction& progress, const FitControl& control,
                  std::span<TCurveKinetics> records);

// The working state of one fit. RunKineticFit is its whole life; the steps are public so
// that they can be checked one by one.
class KineticFitEngine {
 public:
  KineticFitEngine(int first, int last, const KineticCurves& curves,
                   std::span<TCurveKinetics> records, const FitControl& control,
                   const FitProgressFunction& progress);

  // Checks the arrays and builds the free-parameter table, clearing the sd fields and the
  // ka-kd covariances of the records in the range. Returns 0, 5 (nothing free, nothing
  // cleared) or 9 (inconsistent arrays).
  int Setup();

  // Chi-square of the current values, with the gradient sum(r * dmodel/dp) (n values) and the
  // curvature sum(dmodel/dp * dmodel/dq) (n x n, row-major) of the free parameters, r being
  // measured minus model over every curve's fitting window. Returns 0, 6 or 10.
  int BuildNormalEquations(std::span<double> curvature, std::span<double> gradient,
                           double& chiSquare);

  // One Levenberg-Marquardt step: initialises on the first call (lambda < 0), leaves the
  // inverse curvature in the covariance matrix when lambda is 0, and otherwise tries a step,
  // and half of it when the whole does not lower chi-square, keeping the first that does.
  // Returns 0, 2, 3, 4, 6 or 10.
  int LmStep();

  // The whole fit after Setup; returns its status.
  int Iterate();

  // Whether a trial step stops a rate that it would take below 0 at 0 (the default), or
  // takes careful steps (ShortenedValue).
  void ShortenAtBound(bool on) { shortenAtBound_ = on; }
  // Whether a kept step has met that bound.
  bool MetBound() const { return metBound_; }
  // Whether a free rate or capacity stands at 0 and none at 0 is one whose 0 leaves a
  // simpler model (ModelParameter::NestsAtZero).
  bool InLostCorner() const;

  std::span<const FitParam> Params() const { return params_; }
  double Lambda() const { return lambda_; }
  double ChiSquare() const { return best_; }
  std::span<const double> Covariance() const { return covar_; }
  bool StopRequested() const { return stop_; }

 private:
  // The free parameters that act on the curve at one position.
  struct CurvePlan {
    int Position = 0;
    int Record = 0;
    int Count = 0;
    std::array<int, kMaxCurveBlocks> Param{};
    std::array<int, kMaxCurveBlocks> Block{};
    std::array<double, kMaxCurveBlocks> Step{};
  };

  // The points that enter chi-square, and the sum of their squared responses.
  struct Window {
    long long Points = 0;
    double SumOfSquares = 0;
  };

  bool Report(int a, int b, double x, double y) const;
  // BuildNormalEquations, reporting each curve to the progress callback or not; with
  // `afterChiSquare`, for the values ChiSquareOnly has just seen, whose model values of the
  // mass-transport curves it takes from there.
  int Accumulate(std::span<double> curvature, std::span<double> gradient, double& chiSquare,
                 bool report, bool afterChiSquare = false);
  // Chi-square of the current values alone (each curve reported), with the curves' sums of
  // squares; the same numbers BuildNormalEquations gives. Stops, with the sum so far, as
  // soon as that reaches `ceiling`: the curves after it are then neither evaluated nor
  // reported. Returns 0, 6 or 10.
  int ChiSquareOnly(double& chiSquare, double ceiling = std::numeric_limits<double>::infinity());
  double* WindowValues(size_t plan);
  double* WindowW(size_t plan);
  double* WindowX(size_t plan);
  double* WindowPart(std::vector<double>& table, size_t plan);
  // The window of the current values; the last one worked out is kept with the starts of
  // the windows it was worked out for (they move only where an injection time is free).
  Window FittedWindow();
  bool AtMinimum();
  // Whether a fit past its iteration limit goes on: only under the standard limit, while
  // the last few iterations still lowered chi-square markedly, up to the extended limit.
  bool GoesOn(int iteration) const;
  void PlanCurves();
  int AccumulateCurve(const CurvePlan& plan, std::span<double> curvature,
                      std::span<double> gradient, double& sumOfSquares,
                      const KnownModelValues* known = nullptr);
  int TryStep();
  // Moves the free values to Saved + fraction * step_ and keeps them (lambda / 10) when
  // chi-square falls; otherwise leaves them there for the caller to restore.
  int TrialFraction(double fraction);
  void SetLambdaExponent(int exponent);
  void RestoreValues();
  void CommitSumsOfSquares();
  void StoreStandardDeviations();
  size_t N() const { return params_.size(); }

  int first_, last_;
  KineticCurves curves_;  // views only: the caller keeps the arrays alive
  std::span<TCurveKinetics> records_;
  FitControl control_;
  FitProgressFunction progress_;

  std::vector<FitParam> params_;
  std::vector<CurvePlan> plans_;
  std::vector<double> alpha_, covar_, beta_, da_;
  std::vector<double> step_;                       // the trial step of TryStep
  std::vector<double> settleMatrix_, settleStep_;  // AtMinimum's Gauss-Newton solve
  std::vector<double> sumsOfSquares_;              // per plan, of the last chi-square computed
  std::vector<int32_t> sampleScratch_;             // two sample lists of one curve
  GaussJordanWorkspace gaussJordan_;
  CurveGradientModel gradientModel_;
  CurveSums curveSums_;  // one curve's sums, reused from curve to curve
  double lambda_ = -1;   // < 0 before the first step, 0 for the final one
  int lambdaExponent_ = 0;
  double best_ = 0;
  bool accepted_ = false;  // the last trial step lowered chi-square and was kept
  bool shortenAtBound_ = false;
  bool metBound_ = false;
  // Trial steps take chi-square first and the derivatives only when the step is kept: set
  // when some curve has the mass-transport model, whose derivatives cost eight model
  // evaluations per sample (half the trials of a long fit are rejected).
  bool chiSquareFirst_ = false;
  // The mass-transport curves' model values in ChiSquareOnly's last pass: per plan,
  // Capacity values, those of the fitting window's samples in order.
  std::vector<double> windowValues_;
  // The W each of those values took and its argument, where the derivatives' W start.
  std::vector<double> windowW_, windowX_;
  bool stop_ = false;
  std::vector<double> bestBefore_;  // chi-square before each iteration of Iterate
  // FittedWindow's last answer, and per plan the start of the window it was taken from.
  Window window_;
  std::vector<double> windowStarts_;
  bool windowKnown_ = false;
};

}  // namespace delvorin
