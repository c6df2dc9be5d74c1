/*
 * Evaluates the three kinetic models (dissociation only, 1:1 binding, and 1:1 with mass transport)
 * at given times. PrepareModel copies the block values into ModelTerms and sets K = c ka + kd. The
 * model description's Prepare then derives the constants its ValueAt reads, along with Binds and
 * Status. EvaluateModel removes the drift, evaluates the bare model in groups of four (closed
 * form) or sixteen (the W path), and adds the drift once at the end. ModelValuesAtMany collects
 * the W arguments of every mass-transport time in a chunk into one LambertWMany call, then
 * finishes each value from its W.
 */
#include "fit/kinetic_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "fit/drift_terms.h"
#include "fit/fit_param.h"
#include "fit/fit_status.h"
#include "fit/kinetic_estimates.h"
#include "fit/lambert_w.h"
#include "fit/model_description.h"
#include "fit/model_lanes.h"
#include "fit/safe_exp.h"
#include "fit/stepped_model.h"

namespace delvorin {
namespace {

void PrepareBinding(ModelTerms& m) {
  const double c = m.V[BlockConc], ka = m.V[BlockKa], rmax = m.V[BlockRmax];
  // Ek is set whenever K > 0, even when a zero concentration, ka or Rmax later makes Binds false.
  if (m.K > 0) {
    const ExpWithComplement ek = SafeExpWithComplement(-m.K * (m.V[BlockStop] - m.V[BlockStart]));
    m.Ek = ek.Exp;
    m.OneMinusEk = ek.OneMinus;
  }
  m.Binds = m.K > 0 && c > 0 && ka > 0 && rmax > 0;
  if (!m.Binds) return;
  m.Plateau = c * ka * rmax / m.K;
  m.Re = m.Plateau * m.OneMinusEk;
}

// The bound fraction under mass transport, 1 - W(alpha e^(alpha - beta tau)) / alpha, with
// tau the time since the injection start; the association response is J + Scale times it.
// A strongly transport-limited surface has a large alpha, and the argument of W then
// exceeds the range of double for a long time after the injection start (alpha 800 gives
// e^800): there W is taken in its logarithmic form, as its shortfall below alpha.
double MassTransportFraction(const ModelTerms& m, double tau, bool& wFailed) {
  // LogAlpha + exponent is the logarithm of W's argument alpha e^(alpha - beta tau). Comparing
  // logarithms decides the form without ever building an argument that would overflow.
  const double exponent = m.Alpha - m.Beta * tau;
  if (m.LogAlpha + exponent > kLambertLogFormFrom) {
    return LambertWShortfall(m.Alpha, m.Beta * tau, wFailed) / m.Alpha;
  }
  return 1 - LambertW(m.Alpha * SafeExp(exponent), wFailed) / m.Alpha;
}

// Each denominator is checked before it is used. A zero one sets FitMathError and returns, leaving
// the later constants unset, and MassTransportAt then yields 0. Scale = Rmax c ka / K, the same
// plateau as the 1:1 model. A W failure while computing Re becomes the status FitWFailed, which
// each later evaluation passes on through wFailed.
void PrepareMassTransport(ModelTerms& m) {
  const double c = m.V[BlockConc], km = m.V[BlockKm], ka = m.V[BlockKa], kd = m.V[BlockKd];
  const double rmax = m.V[BlockRmax];
  m.Binds = m.K > 0 && c > 0 && ka > 0 && km > 0 && rmax > 0;
  if (!m.Binds) return;
  const double f = c * ka / m.K;
  const double d = m.K * km + ka * kd * rmax;
  if (d == 0) return void(m.Status = FitMathError);
  m.Alpha = c * ka * ka * rmax / d;
  if (m.Alpha == 0) return void(m.Status = FitMathError);
  m.LogAlpha = std::log(m.Alpha);
  m.Beta = m.K * m.K * km / d;
  const double g = ka * rmax + km;
  if (g == 0) return void(m.Status = FitMathError);
  m.GammaKd = km / g * kd;
  m.Delta = g / ka;
  if (m.Delta == 0) return void(m.Status = FitMathError);
  m.Scale = rmax * f;
  bool failed = false;
  // Re is the bound response at the injection end, that is, the fraction at tau = stop - start.
  m.Re = m.Scale * MassTransportFraction(m, m.V[BlockStop] - m.V[BlockStart], failed);
  if (failed) m.Status = FitWFailed;
}

// The response is 0 up to the injection start, A0 + Jump during the injection, and A0 decaying at
// rate kd after the injection end.
double DissociationValue(const ModelTerms& m, double t) {
  const double ts = m.V[BlockStart], te = m.V[BlockStop], a0 = m.V[BlockA0];
  if (t <= ts) return 0;
  if (t <= te) return a0 + m.V[BlockJump];
  // Clamping kd (t - te) to [-100, 100] bounds the exponent. For example, kd = 0.1 at 2000 s after
  // the end gives 200, which is taken as 100.
  const double u = std::clamp(m.V[BlockKd] * (t - te), -100.0, 100.0);
  return a0 * ExpKernel(-u);
}

// During the injection the response is Jump plus the rising association. After the injection end
// it is Re decaying at rate kd, with no jump. Without binding, only the jump remains, and only
// during the injection.
double BindingValue(const ModelTerms& m, double t) {
  const double ts = m.V[BlockStart], te = m.V[BlockStop];
  if (t <= ts) return 0;
  if (t <= te) {
    if (!m.Binds) return m.V[BlockJump];
    return m.V[BlockJump] + m.Plateau * SafeExpWithComplement(-m.K * (t - ts)).OneMinus;
  }
  if (!m.Binds) return 0;
  return m.Re * SafeExp(-m.V[BlockKd] * (t - te));
}

// The dissociation is -Delta W(-q e^(-(GammaKd (t - te) + q))) with q = Re / Delta. At t = te the
// argument is -q e^(-q), whose principal W is -q when q <= 1, so the value starts at Re.
double MassTransportValue(const ModelTerms& m, double t, bool& wFailed) {
  const double ts = m.V[BlockStart], te = m.V[BlockStop];
  if (t <= ts) return 0;
  if (!m.Binds) return t <= te ? m.V[BlockJump] : 0;
  // A W failure recorded while Re was prepared is reported on every evaluation, not only on the
  // one that failed.
  if (m.Status == FitWFailed) wFailed = true;
  if (t <= te) return m.V[BlockJump] + m.Scale * MassTransportFraction(m, t - ts, wFailed);
  const double q = m.Re / m.Delta;
  return -m.Delta * LambertW(-q * SafeExp(-(m.GammaKd * (t - te) + q)), wFailed);
}

// How the value at one time of a mass-transport item is finished once W is known.
enum class WForm : uint8_t { kDone, kAssociation, kDissociation };

// MassTransportValue at the four times of an item, but for W: the values that need none go
// to out, the arguments of those that do to x.
void PrepareMassTransport4(const ModelTerms& m, const double* t, double* out, WForm* form,
                           double* x, bool& wFailed) {
  const double ts = m.V[BlockStart], te = m.V[BlockStop];
  // Zeroed so that terms without binding, for which MassTransportArguments4 is not called, still
  // read defined values.
  double exponent[4] = {0, 0, 0, 0}, argument[4] = {0, 0, 0, 0};
  if (m.Binds) MassTransportArguments4(m, t, exponent, argument);
  for (int l = 0; l < 4; ++l) {
    // Every lane starts out finished at 0. Lanes before the injection start or without binding
    // therefore never reach the W solve.
    out[l] = 0;
    form[l] = WForm::kDone;
    x[l] = 0;
    if (t[l] <= ts) continue;
    if (!m.Binds) {
      out[l] = t[l] <= te ? m.V[BlockJump] : 0;
      continue;
    }
    if (m.Status == FitWFailed) wFailed = true;
    if (t[l] <= te) {
      // This is the same log-form test as in MassTransportFraction. Such lanes are finished here
      // and stay kDone, so the batched W never sees an argument too large for a double.
      if (m.LogAlpha + exponent[l] > kLambertLogFormFrom) {
        const double tau = t[l] - ts;
        out[l] = m.V[BlockJump] +
                 m.Scale * (LambertWShortfall(m.Alpha, m.Beta * tau, wFailed) / m.Alpha);
        continue;
      }
      form[l] = WForm::kAssociation;
    } else {
      form[l] = WForm::kDissociation;
    }
    x[l] = argument[l];
  }
}

// A kDone lane leaves out unchanged, since its value was already written by PrepareMassTransport4.
void FinishMassTransport(const ModelTerms& m, WForm form, double w, double& out) {
  if (form == WForm::kAssociation) out = m.V[BlockJump] + m.Scale * (1 - w / m.Alpha);
  if (form == WForm::kDissociation) out = -m.Delta * w;
}

// Bounds the stack arrays of ValuesOfItems at four lanes per item, 64 in all.
constexpr size_t kMaxItems = 16;

// ModelValuesAtMany for at most kMaxItems items.
void ValuesOfItems(std::span<const ModelAtFourTimes> items, bool& wFailed) {
  // form and x are indexed by 4 i + l over every lane. xs, ws, starts and lane are packed with
  // only the n lanes that still need W.
  WForm form[4 * kMaxItems];
  double x[4 * kMaxItems], xs[4 * kMaxItems] = {}, ws[4 * kMaxItems], starts[4 * kMaxItems];
  int lane[4 * kMaxItems];
  int n = 0;
  bool anyStart = false;
  for (size_t i = 0; i < items.size(); ++i) {
    const ModelAtFourTimes& item = items[i];
    const ModelTerms& m = *item.Terms;
    WForm* f = form + 4 * i;
    // Items off the W path, or whose preparation failed, get their values directly: through the
    // description's ValuesAt4 with drift added here, or through ModelValueAt. Their X is NaN
    // because no W argument exists for them.
    if (PathOf(m) != EvaluationPath::LambertW || m.Status == FitMathError) {
      if (m.Description != nullptr && m.Description->ValuesAt4 != nullptr) {
        // The model's own lanes: ModelValueAt's numbers, four at a time.
        m.Description->ValuesAt4(m, item.T, item.Out);
        AddDriftValues(m.V[BlockDrift], m.V[BlockStart], item.T, item.Out, 4);
        std::fill(f, f + 4, WForm::kDone);
        if (item.X != nullptr) std::fill_n(item.X, 4, std::numeric_limits<double>::quiet_NaN());
        continue;
      }
      for (int l = 0; l < 4; ++l) {
        item.Out[l] = ModelValueAt(m, item.T[l], wFailed);
        f[l] = WForm::kDone;
        if (item.X != nullptr) item.X[l] = std::numeric_limits<double>::quiet_NaN();
      }
      continue;
    }
    PrepareMassTransport4(m, item.T, item.Out, f, x + 4 * i, wFailed);
    for (int l = 0; l < 4; ++l) {
      if (item.X != nullptr) item.X[l] = std::numeric_limits<double>::quiet_NaN();
      if (f[l] == WForm::kDone) continue;
      lane[n] = static_cast<int>(4 * i) + l;
      xs[n] = x[4 * i + static_cast<size_t>(l)];
      // When the item supplies a previous point (NearX, NearW), the W iteration starts near that
      // solution. Otherwise the start is NaN.
      starts[n] = item.NearW != nullptr ? LambertWStartNear(xs[n], item.NearX[l], item.NearW[l])
                                        : std::numeric_limits<double>::quiet_NaN();
      // A single item with a previous point is enough for the whole starts array to be passed.
      // Lanes without one carry NaN there.
      anyStart = anyStart || item.NearW != nullptr;
      ++n;
    }
  }
  // One call solves every collected argument together, and n may be 0.
  LambertWMany(xs, ws, n, wFailed, anyStart ? starts : nullptr);
  for (int k = 0; k < n; ++k) {
    // lane packs item and time as 4 i + l. For example, lane 13 is item 3, time 1.
    const auto i = static_cast<size_t>(lane[k] / 4);
    const int l = lane[k] % 4;
    const ModelAtFourTimes& item = items[i];
    FinishMassTransport(*item.Terms, form[lane[k]], ws[k], item.Out[l]);
    if (item.X != nullptr) item.X[l] = xs[k];
    if (item.W != nullptr) item.W[l] = ws[k];
  }
  // The other items took their drift with ModelValueAt.
  for (const ModelAtFourTimes& item : items) {
    const ModelTerms& m = *item.Terms;
    // This must be the negation of the test at the top of the item loop, so that each item
    // receives its drift exactly once.
    if (PathOf(m) == EvaluationPath::LambertW && m.Status != FitMathError)
      AddDriftValues(m.V[BlockDrift], m.V[BlockStart], item.T, item.Out, 4);
  }
}

}  // namespace

// Splits the items into chunks of kMaxItems: 40 items run as 16, 16 and 8. wFailed is only ever
// set, never cleared, so a failure in any chunk persists.
void ModelValuesAtMany(std::span<const ModelAtFourTimes> items, bool& wFailed) {
  for (size_t from = 0; from < items.size(); from += kMaxItems) {
    ValuesOfItems(items.subspan(from, std::min(kMaxItems, items.size() - from)), wFailed);
  }
}

void ModelValuesAt4(const ModelTerms& terms, const double* t, double* out, bool& wFailed) {
  const ModelAtFourTimes item{&terms, t, out};
  ModelValuesAtMany(std::span(&item, 1), wFailed);
}

// K is computed for every model, including those whose Prepare never reads it.
ModelTerms PrepareModel(int32_t modelType, const std::array<double, kBlockCount>& values,
                        const StepSchedule* steps) {
  ModelTerms m;
  m.Model = modelType;
  m.V = values;
  m.Description = FindKineticModel(modelType);
  m.K = values[BlockConc] * values[BlockKa] + values[BlockKd];
  // With a non-empty step schedule and a model that has a stepped form, the stepped description
  // replaces the plain one. The plain Prepare is then skipped.
  if (steps != nullptr && !steps->Empty() && m.Description != nullptr &&
      HasSteppedForm(modelType)) {
    m.Description = SteppedDescription(modelType);
    m.Stepped = PrepareStepped(m, *steps);
    return m;
  }
  if (m.Description != nullptr && m.Description->Prepare != nullptr) m.Description->Prepare(m);
  return m;
}

// Copies every block's value from the record before preparing.
ModelTerms PrepareModel(const TCurveKinetics& record, const StepSchedule* steps) {
  std::array<double, kBlockCount> values;
  for (int b = 0; b < kBlockCount; ++b) values[static_cast<size_t>(b)] = record.Value(b);
  return PrepareModel(record.ModelType, values, steps);
}

// A null description gives 0 with no drift. Otherwise the drift is added only when it is nonzero.
double ModelValueAt(const ModelTerms& terms, double t, bool& wFailed) {
  if (terms.Description == nullptr) return 0;
  const double value = terms.Description->ValueAt(terms, t, wFailed);
  const double drift = terms.V[BlockDrift];
  return drift != 0 ? value + DriftValue(drift, terms.V[BlockStart], t) : value;
}

// A count below 1 or a record without a model returns FitOk and leaves out untouched.
int EvaluateModel(const TCurveKinetics& record, int count, const double* times, double* out,
                  const StepSchedule* steps) {
  if (count < 1 || !HasModel(record)) return FitOk;
  ModelTerms terms = PrepareModel(record, steps);
  // The model alone, its drift added at the end.
  const double drift = std::exchange(terms.V[BlockDrift], 0.0);
  const auto n = static_cast<size_t>(count);
  // A failed preparation writes zeros to every output before returning the error.
  if (terms.Status == FitMathError) {
    std::fill(out, out + n, 0.0);
    return FitMathError;
  }
  bool wFailed = false;
  if (IsClosedForm(terms)) {
    // Four times at a time, the last group filled up with the last time.
    for (size_t i = 0; i < n; i += 4) {
      if (i + 4 <= n) {
        ClosedFormValues4(terms, times + i, out + i);
        continue;
      }
      double t[4], value[4];
      // For example, with n = 6 the second group evaluates times 4, 5, 5 and 5, and only its first
      // two values are copied.
      for (size_t l = 0; l < 4; ++l) t[l] = times[std::min(i + l, n - 1)];
      ClosedFormValues4(terms, t, value);
      std::copy(value, value + (n - i), out + i);
    }
    AddDriftValues(drift, terms.V[BlockStart], times, out, n);
    return FitOk;
  }
  // Sixteen times at a time, their W values together; the last group filled up with the
  // last time.
  constexpr size_t kTimes = 16;
  for (size_t i = 0; i < n; i += kTimes) {
    double t[kTimes], value[kTimes];
    // Padded times are evaluated like the others, but their values are dropped by the copy below.
    for (size_t l = 0; l < kTimes; ++l) t[l] = times[std::min(i + l, n - 1)];
    const ModelAtFourTimes items[] = {{&terms, t, value},
                                      {&terms, t + 4, value + 4},
                                      {&terms, t + 8, value + 8},
                                      {&terms, t + 12, value + 12}};
    ModelValuesAtMany(items, wFailed);
    std::copy(value, value + std::min(kTimes, n - i), out + i);
  }
  AddDriftValues(drift, terms.V[BlockStart], times, out, n);
  // A W failure anywhere is reported, while the values computed are still written to out.
  return wFailed ? FitWFailed : FitOk;
}

// The three models' descriptions.
namespace {

// These adapt the value functions to the ValueAt signature. The dissociation and binding forms
// never set wFailed.
double DissociationAt(const ModelTerms& m, double t, bool&) {
  return DissociationValue(m, t);
}

double BindingAt(const ModelTerms& m, double t, bool&) {
  return BindingValue(m, t);
}

double MassTransportAt(const ModelTerms& m, double t, bool& wFailed) {
  // If preparation hit a zero denominator, the derived constants may be unset, so 0 is returned
  // instead.
  return m.Status == FitMathError ? 0 : MassTransportValue(m, t, wFailed);
}

constexpr ModelParameter kKm{BlockKm,    "km",     "k^m", "k^m",           "k^m",
                             "RU/(M s)", KindRate, true,  FitDefault::Free};
constexpr ModelParameter kKa{BlockKa,   "ka",     "k^a", "k^a",           "k^a",
                             "1/(M s)", KindRate, true,  FitDefault::Free};
constexpr ModelParameter kKd{BlockKd, "kd",     "k^d", "k^d",           "k^d",
                             "1/s",   KindRate, true,  FitDefault::Free};
constexpr ModelParameter kRmax{BlockRmax, "rmax",       "Rmax", "R^max",         "R^m",
                               "RU",      KindCapacity, true,   FitDefault::Free};
constexpr ModelParameter kStart{BlockStart, "start",         "", "", "", "s", KindTime,
                                false,      FitDefault::Keep};
constexpr ModelParameter kStop{BlockStop, "stop",          "", "", "", "s", KindTime,
                               false,     FitDefault::Keep};
constexpr ModelParameter kJump{BlockJump, "jump",          "", "", "", "RU", KindResponse,
                               false,     FitDefault::Keep};
// The 1:1 forms never read A0; it is a response only in the dissociation-only model.
constexpr ModelParameter kUnusedA0{BlockA0,           "a0", "", "", "", "RU", KindResponse, false,
                                   FitDefault::Unused};

// The dissociation alone starts at the injection end with the response A0 there; the
// injection start and the bulk jump play no part in it.
constexpr ModelParameter kDissociationParameters[] = {
    kKd,
    {BlockStart, "start", "", "", "", "s", KindTime, false, FitDefault::AlwaysFixed},
    kStop,
    {BlockJump, "jump", "", "", "", "RU", KindResponse, false, FitDefault::AlwaysFixed},
    {BlockA0, "a0", "", "", "", "RU", KindResponse, false, FitDefault::AlwaysFree}};
// Only kd is listed in the dissociation model's columns. The 1:1 models below list their rates and
// Rmax.
constexpr int kDissociationColumns[] = {BlockKd};
constexpr DerivedColumn kHalfLifeColumn[] = {DerivedColumn::HalfLife};
constexpr DerivedColumn kKDColumn[] = {DerivedColumn::KD};

constexpr ModelParameter kBindingParameters[] = {kKa, kRmax, kKd, kStart, kStop, kJump, kUnusedA0};
constexpr int kBindingColumns[] = {BlockKa, BlockKd, BlockRmax};

constexpr ModelParameter kMassTransportParameters[] = {kKm,    kKa,   kRmax, kKd,
                                                       kStart, kStop, kJump, kUnusedA0};
constexpr int kMassTransportColumns[] = {BlockKm, BlockKa, BlockKd, BlockRmax};

}  // namespace

// There is no Prepare here: DissociationValue reads its values straight from V.
extern const KineticModelDescription kDissociationModel{.Number = ModelDissociation,
                                                        .Name = "kd",
                                                        .Button = "KinkdButton",
                                                        .Plain = "dissociation only",
                                                        .Parameters = kDissociationParameters,
                                                        .Columns = kDissociationColumns,
                                                        .Derived = kHalfLifeColumn,
                                                        .Binds = false,
                                                        .Path = EvaluationPath::Dissociation,
                                                        .Prepare = nullptr,
                                                        .ValueAt = DissociationAt,
                                                        .Estimate = EstimateParameters};

extern const KineticModelDescription kBindingModel{.Number = ModelBinding,
                                                   .Name = "ka kd",
                                                   .Button = "KinkakdButton",
                                                   .Plain = "1:1 binding",
                                                   .Parameters = kBindingParameters,
                                                   .Columns = kBindingColumns,
                                                   .Derived = kKDColumn,
                                                   .Binds = true,
                                                   .Path = EvaluationPath::Binding,
                                                   .Prepare = PrepareBinding,
                                                   .ValueAt = BindingAt,
                                                   .Estimate = EstimateParameters};

// The LambertW path routes this model's times through the batched W solve in ValuesOfItems. The
// other two models take the direct branch there.
extern const KineticModelDescription kMassTransportModel{.Number = ModelMassTransport,
                                                         .Name = "km ka kd",
                                                         .Button = "KinkmkakdButton",
                                                         .Plain = "1:1 with mass transport",
                                                         .Parameters = kMassTransportParameters,
                                                         .Columns = kMassTransportColumns,
                                                         .Derived = kKDColumn,
                                                         .Binds = true,
                                                         .Path = EvaluationPath::LambertW,
                                                         .Prepare = PrepareMassTransport,
                                                         .ValueAt = MassTransportAt,
                                                         .Estimate = EstimateParameters};

}  // namespace delvorin
