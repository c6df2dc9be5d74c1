#include "fit/kinetic_fit.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <string>

#include "fit/curve_sums.h"
#include "fit/fit_status.h"
#include "fit/free_parameters.h"
#include "fit/gradient_kernels.h"
#include "fit/model_description.h"
#include "fit/second_kd.h"
#include "fit/site_order.h"
#include "fit/stepped_model.h"

namespace delvorin {
namespace {

// Whether the record's model takes its sums cheaply, so that a trial step takes them whole
// rather than chi-square first: the exponential closed forms and the models with sums of
// their own (a whole pass costs less than a pass for chi-square and another for the
// derivatives of a kept step); across injection steps (`steps` not null) none does.
bool CheapSumsRecord(const TCurveKinetics& record, const StepSchedule* steps) {
  const KineticModelDescription* model = ModelOf(record);
  if (model != nullptr && steps != nullptr && HasSteppedForm(model->Number)) return false;
  return model == nullptr || model->ClosedForm() || model->SumCurve != nullptr;
}

// The fit counts as converged only once lambda has come down this far: the last steps were
// then nearly Gauss-Newton steps, not the short gradient steps of a large lambda.
constexpr double kConvergedLambda = 1e-4;
constexpr int kFirstLambdaExponent = -3;  // lambda starts at 0.001
// The fit is at its minimum when the Gauss-Newton step from the best values would move them
// by at most this many standard deviations (in the metric of the covariance)...
constexpr double kSettledSd = 0.01;
// ...or would change the residuals by no more than the rounding of the model evaluations,
// relative to the measured responses (a fit of noise-free data ends there).
constexpr double kRoundingResidual = 1e-10;
constexpr int kLambdaExponentRange = 300;
// Past the standard iteration limit, the fit goes on while its last kStalledIterations
// iterations together lowered chi-square by more than this fraction of EndChisqChange.
constexpr double kExtendedGain = 1e-3;

// 10^e as the double that the literal 1e<e> denotes. Lambda moves by factors of ten; kept
// as an exponent and converted here, it meets its thresholds exactly, where repeated
// multiplication would drift (0.001 * 0.1 is 1.0000000000000002e-4, above 1e-4).
double PowerOfTen(int exponent) {
  char text[16];
  const auto [end, error] = std::to_chars(text, text + sizeof text, exponent);
  std::string literal = "1e";
  literal.append(text, end);
  double value = 0;
  std::from_chars(literal.data(), literal.data() + literal.size(), value);
  return value;
}

bool AllFinite(std::span<const double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

KineticFitEngine::KineticFitEngine(int first, int last, const KineticCurves& curves,
                                   std::span<TCurveKinetics> records, const FitControl& control,
                                   const FitProgressFunction& progress)
    : first_(first),
      last_(last),
      curves_(curves),
      records_(records),
      control_(control),
      progress_(progress) {}

bool KineticFitEngine::Report(int a, int b, double x, double y) const {
  return progress_ ? progress_(a, b, x, y) : false;
}

int KineticFitEngine::Setup() {
  if (!curves_.Consistent(first_, last_, records_.size())) return FitBadArrayFormat;
  params_ = BuildFreeParameterTable(first_, last_, curves_, records_, control_);
  if (params_.empty()) return FitNoParameters;
  for (int k = first_; k <= last_; ++k) {
    if (!curves_.Includes(k)) continue;
    TCurveKinetics& record =
        records_[static_cast<size_t>(curves_.RecordOf[static_cast<size_t>(k)])];
    // Every uncertainty of the last fit goes: a fit that fails must not leave the earlier
    // fit's white-noise sds and intervals beside its new values.
    for (ParameterBlock& block : record.Blocks) {
      block.Sd = 0;
      block.SdAsymptotic = 0;
      block.Ci = {};
    }
    record.KaKdCovariance = 0;
    record.KaKdCovarianceAsymptotic = 0;
    record.KdCi = {};
    record.SecondKDSd = 0;
  }
  PlanCurves();
  chiSquareFirst_ = std::any_of(plans_.begin(), plans_.end(), [&](const CurvePlan& plan) {
    return !CheapSumsRecord(records_[static_cast<size_t>(plan.Record)],
                            curves_.StepsOf(plan.Record));
  });
  if (chiSquareFirst_) {
    windowValues_.assign(plans_.size() * curves_.Offset(1), 0);
    windowW_.assign(windowValues_.size(), 0);
    windowX_.assign(windowValues_.size(), 0);
  }
  const size_t n = N();
  alpha_.assign(n * n, 0);
  covar_.assign(n * n, 0);
  beta_.assign(n, 0);
  da_.assign(n, 0);
  sumsOfSquares_.assign(plans_.size(), 0);
  sampleScratch_.assign(2 * static_cast<size_t>(curves_.Capacity), 0);
  return FitOk;
}

void KineticFitEngine::PlanCurves() {
  plans_.clear();
  for (int k = first_; k <= last_; ++k) {
    if (!curves_.Includes(k)) continue;
    CurvePlan plan;
    plan.Position = k;
    plan.Record = curves_.RecordOf[static_cast<size_t>(k)];
    const TCurveKinetics& record = records_[static_cast<size_t>(plan.Record)];
    for (size_t j = 0; j < params_.size() && plan.Count < kMaxCurveBlocks; ++j) {
      if (!ActsOnCurve(params_[j], plan.Record, record)) continue;
      const auto i = static_cast<size_t>(plan.Count++);
      plan.Param[i] = static_cast<int>(j);
      plan.Block[i] = params_[j].Parameter;
      plan.Step[i] = params_[j].Step;
    }
    plans_.push_back(plan);
  }
}

int KineticFitEngine::AccumulateCurve(const CurvePlan& plan, std::span<double> curvature,
                                      std::span<double> gradient, double& sumOfSquares,
                                      const KnownModelValues* known) {
  sumOfSquares = 0;
  const TCurveKinetics& record = records_[static_cast<size_t>(plan.Record)];
  const KineticModelDescription* description = ModelOf(record);
  if (description == nullptr) return FitOk;
  const auto m = static_cast<size_t>(plan.Count);
  const int prepared =
      PrepareCurveGradient(record, std::span(plan.Block).first(m), std::span(plan.Step).first(m),
                           gradientModel_, curves_.StepsOf(plan.Record));
  if (prepared != FitOk) return prepared;
  const CurveGradientModel& model = gradientModel_;
  // The dissociation-only model is fitted from the injection end, the others from its start.
  const double windowStart = record.Value(description->FitFrom());
  const double* x = curves_.XOf(plan.Position);
  const double* y = curves_.YOf(plan.Position);
  const int count = curves_.PointCount[static_cast<size_t>(plan.Position)];
  CurveSums& sums = curveSums_;
  sums.Reset(m);
  int status = FitOk;
  // The linear form knows nothing of a drift: a drifting curve takes the general path.
  if (!IsClosedForm(model.Base) || model.Drift.On) {
    status = SumGeneralCurve(model, x, y, count, windowStart, m, sums, known);
  } else {
    const LinearCurveForm form = MakeLinearForm(model.Base, model.Slopes, plan.Block.data(), m);
    status = SumLinearCurve(form, model, x, y, count, windowStart, m, sampleScratch_, sums);
  }
  if (status != FitOk) return status;
  const size_t n = N();
  for (size_t a = 0; a < m; ++a) {
    const auto pa = static_cast<size_t>(plan.Param[a]);
    gradient[pa] += sums.Gradient[a];
    for (size_t b = 0; b < m; ++b) {
      curvature[pa * n + static_cast<size_t>(plan.Param[b])] += sums.Curvature[a * m + b];
    }
  }
  sumOfSquares = sums.SumOfSquares;
  return FitOk;
}

int KineticFitEngine::BuildNormalEquations(std::span<double> curvature, std::span<double> gradient,
                                           double& chiSquare) {
  return Accumulate(curvature, gradient, chiSquare, true);
}

int KineticFitEngine::Accumulate(std::span<double> curvature, std::span<double> gradient,
                                 double& chiSquare, bool report, bool afterChiSquare) {
  PropagateLinks(first_, last_, curves_, records_);
  std::fill(curvature.begin(), curvature.end(), 0.0);
  std::fill(gradient.begin(), gradient.end(), 0.0);
  chiSquare = 0;
  for (size_t p = 0; p < plans_.size(); ++p) {
    if (report) Report(-1, plans_[p].Position, 0, 0);
    const bool known =
        afterChiSquare && !CheapSumsRecord(records_[static_cast<size_t>(plans_[p].Record)],
                                           curves_.StepsOf(plans_[p].Record));
    const KnownModelValues values{WindowValues(p), WindowW(p), WindowX(p)};
    const int status = AccumulateCurve(plans_[p], curvature, gradient, sumsOfSquares_[p],
                                       known ? &values : nullptr);
    if (status != FitOk) return status;
    chiSquare += sumsOfSquares_[p];
  }
  const size_t n = N();
  for (size_t j = 0; j < n; ++j) {
    if (!std::isfinite(curvature[j * n + j])) return FitMathError;
  }
  if (!std::isfinite(chiSquare) || !AllFinite(gradient)) return FitMathError;
  return FitOk;
}

// A plan's part of the kept model values; none when no model's values are kept (every model
// a closed form), where the tables are empty and have no part to point into.
double* KineticFitEngine::WindowValues(size_t plan) {
  return WindowPart(windowValues_, plan);
}
double* KineticFitEngine::WindowW(size_t plan) {
  return WindowPart(windowW_, plan);
}
double* KineticFitEngine::WindowX(size_t plan) {
  return WindowPart(windowX_, plan);
}
double* KineticFitEngine::WindowPart(std::vector<double>& table, size_t plan) {
  return table.empty() ? nullptr : table.data() + plan * curves_.Offset(1);
}

int KineticFitEngine::ChiSquareOnly(double& chiSquare, double ceiling) {
  PropagateLinks(first_, last_, curves_, records_);
  chiSquare = 0;
  const size_t n = N();
  for (size_t p = 0; p < plans_.size(); ++p) {
    // The sum only grows (rounding included: adding a square never lowers a sum), so once it
    // has reached the ceiling the rest cannot bring it below.
    if (chiSquare >= ceiling) return FitOk;
    const CurvePlan& plan = plans_[p];
    Report(-1, plan.Position, 0, 0);
    const TCurveKinetics& record = records_[static_cast<size_t>(plan.Record)];
    double& sumOfSquares = sumsOfSquares_[p];
    const StepSchedule* steps = curves_.StepsOf(plan.Record);
    if (CheapSumsRecord(record, steps)) {
      // The cheap sums are taken whole, into scratch matrices.
      settleMatrix_.assign(n * n, 0);
      settleStep_.assign(n, 0);
      const int status = AccumulateCurve(plan, settleMatrix_, settleStep_, sumOfSquares);
      if (status != FitOk) return status;
      chiSquare += sumOfSquares;
      continue;
    }
    const int status = CurveSumOfSquares(
        record, curves_.XOf(plan.Position), curves_.YOf(plan.Position),
        curves_.PointCount[static_cast<size_t>(plan.Position)], record.Value(BlockStart),
        sumOfSquares, WindowValues(p), WindowW(p), WindowX(p), steps);
    if (status != FitOk) return status;
    chiSquare += sumOfSquares;
  }
  return std::isfinite(chiSquare) ? FitOk : FitMathError;
}

void KineticFitEngine::CommitSumsOfSquares() {
  for (size_t p = 0; p < plans_.size(); ++p) {
    records_[static_cast<size_t>(plans_[p].Record)].SumOfSquares = sumsOfSquares_[p];
  }
}

void KineticFitEngine::RestoreValues() {
  for (FitParam& param : params_) *param.Value = param.Saved;
}

int KineticFitEngine::LmStep() {
  const size_t n = N();
  if (lambda_ < 0) {
    Report(kProgressInit, 0, 0, 0);
    SetLambdaExponent(kFirstLambdaExponent);
    const int status = BuildNormalEquations(alpha_, beta_, best_);
    if (status != FitOk) return status;
    CommitSumsOfSquares();
  }
  covar_ = alpha_;
  for (size_t j = 0; j < n; ++j) covar_[j * n + j] *= 1 + lambda_;
  da_ = beta_;
  const int solved = GaussJordanSolve(covar_.data(), static_cast<int>(n), da_.data(), gaussJordan_);
  if (solved != FitOk) return solved;
  if (!AllFinite(da_) || !AllFinite(covar_)) return FitMathError;
  if (lambda_ == 0) return FitOk;  // the final call: covar_ holds the inverse curvature
  return TryStep();
}

void KineticFitEngine::SetLambdaExponent(int exponent) {
  lambdaExponent_ = std::clamp(exponent, -kLambdaExponentRange, kLambdaExponentRange);
  lambda_ = PowerOfTen(lambdaExponent_);
}

bool KineticFitEngine::InLostCorner() const {
  bool atZero = false;
  for (const FitParam& p : params_) {
    if ((p.Kind != KindRate && p.Kind != KindCapacity) || *p.Value != 0) continue;
    const KineticModelDescription* model = ModelOf(records_[static_cast<size_t>(p.Curve)]);
    const ModelParameter* parameter = model != nullptr ? model->Parameter(p.Parameter) : nullptr;
    if (parameter != nullptr && parameter->NestsAtZero) return false;
    atZero = true;
  }
  return atZero;
}

int KineticFitEngine::TryStep() {
  for (size_t j = 0; j < N(); ++j) params_[j].Saved = *params_[j].Value;
  step_ = da_;
  // A step that does not lower chi-square is tried once more at half its length: in the
  // long curved valleys of correlated fits the full step overshoots the valley floor where
  // half of it still gains, and without that the fit crawls at lambda's coarse steps.
  for (const double fraction : {1.0, 0.5}) {
    const int status = TrialFraction(fraction);
    if (status != FitOk || accepted_) return status;
  }
  // Not better (an equal chi-square included): back to the best values, longer lambda.
  RestoreValues();
  SetLambdaExponent(lambdaExponent_ + 1);
  return lambda_ > control_.LambdaCeiling ? FitLimitExceeded : FitOk;
}

int KineticFitEngine::TrialFraction(double fraction) {
  bool meetsBound = false;
  for (size_t j = 0; j < N(); ++j) {
    FitParam& param = params_[j];
    const double step = fraction * step_[j];
    meetsBound = meetsBound || StepMeetsBound(param.Kind, param.Saved, step);
    *param.Value = shortenAtBound_ ? ShortenedValue(param.Kind, param.Saved, step, control_)
                                   : SteppedValue(param.Kind, param.Saved, step, control_);
  }
  double chiSquare = 0;
  int status = FitMathError;
  try {
    if (chiSquareFirst_) {
      // A trial at or above the best is rejected whatever the rest of the curves add.
      status = ChiSquareOnly(chiSquare, best_);
      // The derivatives of a kept step; they come with the same chi-square.
      if (status == FitOk && chiSquare < best_) {
        status = Accumulate(covar_, da_, chiSquare, false, true);
      }
    } else {
      status = BuildNormalEquations(covar_, da_, chiSquare);
    }
  } catch (...) {
    RestoreValues();  // a failed trial never leaves its values behind
    throw;
  }
  if (status != FitOk) {
    RestoreValues();
    return status;
  }
  accepted_ = chiSquare < best_;
  if (accepted_) {
    metBound_ = metBound_ || meetsBound;
    SetLambdaExponent(lambdaExponent_ - 1);
    best_ = chiSquare;
    std::swap(alpha_, covar_);
    std::swap(beta_, da_);
    CommitSumsOfSquares();
    return lambda_ < control_.LambdaFloor ? FitLimitExceeded : FitOk;
  }
  return FitOk;
}

int KineticFitEngine::Iterate() {
  lambda_ = -1;
  int status = LmStep();
  if (status != FitOk) return status;
  bestBefore_.clear();
  for (int iteration = 1;; ++iteration) {
    const double previous = best_;
    bestBefore_.push_back(best_);  // bestBefore_[i - 1]: chi-square before iteration i
    if (iteration > control_.MaxIterations && !GoesOn(iteration)) {
      lambda_ = 0;
      status = LmStep();
      return status != FitOk ? status : FitIterationLimit;
    }
    status = LmStep();
    if (status != FitOk) return status;
    const double change = previous == 0 ? 0 : (previous - best_) / previous;
    const bool redraw = control_.UpdateCycles >= 1 && iteration % control_.UpdateCycles == 0;
    stop_ = Report(iteration, redraw ? kProgressRedraw : kProgressIteration, lambda_, best_);
    if (stop_) break;
    // A small change only counts when a step was taken: a rejected trial changes nothing and
    // says nothing about how far the minimum is. It is then the values themselves that tell,
    // by the Gauss-Newton step from them; so a fit that starts at its minimum, where every
    // trial is rejected, ends there too.
    const bool small =
        change >= 0 && change <= control_.EndChisqChange && lambda_ <= kConvergedLambda;
    if ((small || !accepted_) && AtMinimum()) break;
  }
  // The sites of a two-site fit are put in order before the covariance is taken, so that
  // the sds belong to the sites as they are labelled.
  if (!stop_ && OrderFittedSites(first_, last_, curves_, records_)) {
    status = BuildNormalEquations(alpha_, beta_, best_);
    if (status != FitOk) return status;
  }
  lambda_ = 0;
  Report(0, kProgressFinish, 0, 0);
  status = LmStep();
  if (status != FitOk) return status;
  PropagateLinks(first_, last_, curves_, records_);
  StoreStandardDeviations();
  return stop_ ? FitUserBreak : FitOk;
}

bool KineticFitEngine::GoesOn(int iteration) const {
  if (control_.MaxIterations != kStandardIterationLimit || iteration > kExtendedIterationLimit) {
    return false;
  }
  // The gain of the last few iterations, relative: a fit that still walks along its valley
  // gains far more than one that crawls towards a bound, whose gains fall to the rounding.
  const double before = bestBefore_[static_cast<size_t>(iteration - 1 - kStalledIterations)];
  return best_ > 0 && (before - best_) / best_ > kExtendedGain * control_.EndChisqChange;
}

KineticFitEngine::Window KineticFitEngine::FittedWindow() {
  // Windows that start where they started the last time hold the same points.
  const size_t plans = plans_.size();
  bool same = windowKnown_ && windowStarts_.size() == plans;
  windowStarts_.resize(plans);
  for (size_t p = 0; p < plans; ++p) {
    const TCurveKinetics& record = records_[static_cast<size_t>(plans_[p].Record)];
    const KineticModelDescription* description = ModelOf(record);
    const double from = description != nullptr ? record.Value(description->FitFrom()) : 0;
    same = same && std::bit_cast<uint64_t>(from) == std::bit_cast<uint64_t>(windowStarts_[p]);
    windowStarts_[p] = from;
  }
  if (same) return window_;
  Window window;
  for (const CurvePlan& plan : plans_) {
    const TCurveKinetics& record = records_[static_cast<size_t>(plan.Record)];
    const KineticModelDescription* description = ModelOf(record);
    if (description == nullptr) continue;
    const double from = record.Value(description->FitFrom());
    const double* x = curves_.XOf(plan.Position);
    const double* y = curves_.YOf(plan.Position);
    const int count = curves_.PointCount[static_cast<size_t>(plan.Position)];
    for (int i = 0; i < count; ++i) {
      if (!(x[i] >= from)) continue;
      ++window.Points;
      window.SumOfSquares += y[i] * y[i];
    }
  }
  window_ = window;
  windowKnown_ = true;
  return window;
}

bool KineticFitEngine::AtMinimum() {
  // The Gauss-Newton step x solves alpha x = beta, and would lower chi-square by beta.x; in
  // units of the variance factor that is the squared length of the step in sds.
  const size_t n = N();
  settleMatrix_ = alpha_;
  settleStep_ = beta_;
  if (GaussJordanSolve(settleMatrix_.data(), static_cast<int>(n), settleStep_.data(),
                       gaussJordan_) != FitOk) {
    return false;
  }
  double gain = 0;
  for (size_t j = 0; j < n; ++j) gain += beta_[j] * settleStep_[j];
  if (!std::isfinite(gain)) return false;
  const Window window = FittedWindow();
  const double freedom = static_cast<double>(window.Points) - static_cast<double>(n);
  const double variance = freedom > 0 ? best_ / freedom : 0;
  const double rounding = kRoundingResidual * kRoundingResidual * window.SumOfSquares;
  return gain <= kSettledSd * kSettledSd * variance || gain <= rounding;
}

void KineticFitEngine::StoreStandardDeviations() {
  const size_t n = N();
  // The degrees of freedom are those of chi-square: the points inside the fitting windows
  // of the modelled curves, less the free parameters.
  const auto freedom = static_cast<double>(FittedWindow().Points) - static_cast<double>(n);
  const double variance = freedom > 0 ? best_ / freedom : 0;
  for (double& c : covar_) c *= variance;
  for (size_t j = 0; j < n; ++j) {
    const double v = covar_[j * n + j];
    *params_[j].Sd = v > 0 ? std::sqrt(v) : 0;
  }
  // Each record gets the covariance of the ka and kd that act on it (its own or its
  // link targets').
  for (const CurvePlan& plan : plans_) {
    int ka = -1, kd = -1;
    for (size_t i = 0; i < static_cast<size_t>(plan.Count); ++i) {
      if (plan.Block[i] == BlockKa) ka = plan.Param[i];
      if (plan.Block[i] == BlockKd) kd = plan.Param[i];
    }
    // The fit's own covariance is that of white noise; the error model may widen it later.
    TCurveKinetics& record = records_[static_cast<size_t>(plan.Record)];
    record.KaKdCovariance =
        (ka >= 0 && kd >= 0) ? covar_[static_cast<size_t>(ka) * n + static_cast<size_t>(kd)] : 0;
    record.KaKdCovarianceAsymptotic = record.KaKdCovariance;
    const auto paramOf = [&](int block) {
      for (size_t i = 0; i < static_cast<size_t>(plan.Count); ++i)
        if (plan.Block[i] == block) return plan.Param[i];
      return -1;
    };
    record.SecondKDSd = SecondKDSd(record, [&](int a, int b) {
      const int pa = paramOf(a), pb = paramOf(b);
      if (pa < 0 || pb < 0) return 0.0;
      return covar_[static_cast<size_t>(pa) * n + static_cast<size_t>(pb)];
    });
  }
}

namespace {

struct FitAttempt {
  int Status = FitMathError;
  double ChiSquare = 0;
  bool MetBound = false;
  bool InLostCorner = false;
};

FitAttempt AttemptFit(int first, int last, const KineticCurves& curves,
                      const FitProgressFunction& progress, const FitControl& control,
                      std::span<TCurveKinetics> records, bool shortenAtBound) {
  FitAttempt attempt;
  try {
    KineticFitEngine engine(first, last, curves, records, control, progress);
    engine.ShortenAtBound(shortenAtBound);
    attempt.Status = engine.Setup();
    if (attempt.Status != FitOk) return attempt;
    try {
      attempt.Status = engine.Iterate();
    } catch (...) {
      attempt.Status = FitMathError;
    }
    attempt.ChiSquare = engine.ChiSquare();
    attempt.MetBound = engine.MetBound();
    attempt.InLostCorner = engine.InLostCorner();
    // A rejected trial may have reached the linked blocks; they follow the kept values again.
    if (attempt.Status != FitOk && attempt.Status != FitUserBreak) {
      PropagateLinks(first, last, curves, records);
    }
  } catch (...) {
    attempt.Status = FitMathError;
  }
  return attempt;
}

// The records a fit of positions first..last can change: those of its included positions
// (their free values, their links, their sds), each once; none when the arrays do not fit
// together (the fit then changes nothing).
std::vector<int> FittedRecords(int first, int last, const KineticCurves& curves,
                               std::span<const TCurveKinetics> records) {
  std::vector<int> fitted;
  if (!curves.Consistent(first, last, records.size())) return fitted;
  for (int k = first; k <= last; ++k)
    if (curves.Includes(k)) fitted.push_back(curves.RecordOf[static_cast<size_t>(k)]);
  std::sort(fitted.begin(), fitted.end());
  fitted.erase(std::unique(fitted.begin(), fitted.end()), fitted.end());
  return fitted;
}

std::vector<TCurveKinetics> CopyRecords(std::span<const TCurveKinetics> records,
                                        const std::vector<int>& which) {
  std::vector<TCurveKinetics> copy;
  copy.reserve(which.size());
  for (const int r : which) copy.push_back(records[static_cast<size_t>(r)]);
  return copy;
}

void RestoreRecords(std::span<TCurveKinetics> records, const std::vector<int>& which,
                    const std::vector<TCurveKinetics>& copy) {
  for (size_t i = 0; i < which.size(); ++i) records[static_cast<size_t>(which[i])] = copy[i];
}

// A fit that ended without reaching its minimum, rather than failing on its model: a rate
// that has no effect any more says so ("Parameter has no effect") and stays as it is.
bool StalledStatus(int status) {
  return status == FitIterationLimit || status == FitLimitExceeded;
}

// A fit that ends "Parameter has no effect" with a rate or capacity at 0 stopped in a corner
// of its model. Where that 0 leaves a simpler model (no second state, no second site) the
// corner is the fit's answer. Where it does not (Rmax or ka at 0 while free drifts take up
// the rise, kd at 0 where a two-state model's kf and kr no longer act), the corner was no
// answer but a step too far from a poor start.
bool Lost(const FitAttempt& attempt) {
  return attempt.Status == FitNoEffect && attempt.InLostCorner;
}

}  // namespace

int RunKineticFit(int first, int last, const KineticCurves& curves,
                  const FitProgressFunction& progress, const FitControl& control,
                  std::span<TCurveKinetics> records) {
  try {
    // Only the fitted curves' records change: they alone are kept for a second attempt.
    const std::vector<int> fitted = FittedRecords(first, last, curves, records);
    const std::vector<TCurveKinetics> start = CopyRecords(records, fitted);
    const FitAttempt clamped = AttemptFit(first, last, curves, progress, control, records, false);
    // A fit that stopped a rate at 0 with a kept step and then stalled (its iteration or
    // lambda limit), or that ended in a lost corner, is tried once more from the same start
    // with careful steps: every rate and capacity short of 0, none changed more than tenfold.
    // Every other fit's values are those of its one run.
    const bool stalled = clamped.MetBound && StalledStatus(clamped.Status);
    if (!stalled && !Lost(clamped)) return clamped.Status;
    const std::vector<TCurveKinetics> failed = CopyRecords(records, fitted);
    RestoreRecords(records, fitted, start);
    const FitAttempt shortened = AttemptFit(first, last, curves, progress, control, records, true);
    const bool better = shortened.Status == FitOk && shortened.ChiSquare <= clamped.ChiSquare;
    if (better || shortened.Status == FitUserBreak) return shortened.Status;
    RestoreRecords(records, fitted, failed);
    return clamped.Status;
  } catch (...) {
    return FitMathError;  // the copies could not be made
  }
}

}  // namespace delvorin
