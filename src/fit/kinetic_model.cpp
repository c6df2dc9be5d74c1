#include "fit/kinetic_model.h"

#include <algorithm>
#include <cmath>

#include "fit/fit_status.h"
#include "fit/lambert_w.h"
#include "fit/model_lanes.h"
#include "fit/safe_exp.h"

namespace delvorin {
namespace {

void PrepareBinding(ModelTerms& m) {
  const double c = m.V[BlockConc], ka = m.V[BlockKa], rmax = m.V[BlockRmax];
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
  const double exponent = m.Alpha - m.Beta * tau;
  if (m.LogAlpha + exponent > kLambertLogFormFrom) {
    return LambertWShortfall(m.Alpha, m.Beta * tau, wFailed) / m.Alpha;
  }
  return 1 - LambertW(m.Alpha * SafeExp(exponent), wFailed) / m.Alpha;
}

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
  m.Re = m.Scale * MassTransportFraction(m, m.V[BlockStop] - m.V[BlockStart], failed);
  if (failed) m.Status = FitWFailed;
}

double DissociationValue(const ModelTerms& m, double t) {
  const double ts = m.V[BlockStart], te = m.V[BlockStop], a0 = m.V[BlockA0];
  if (t <= ts) return 0;
  if (t <= te) return a0 + m.V[BlockJump];
  const double u = std::clamp(m.V[BlockKd] * (t - te), -100.0, 100.0);
  return a0 * ExpKernel(-u);
}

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

double MassTransportValue(const ModelTerms& m, double t, bool& wFailed) {
  const double ts = m.V[BlockStart], te = m.V[BlockStop];
  if (t <= ts) return 0;
  if (!m.Binds) return t <= te ? m.V[BlockJump] : 0;
  if (m.Status == FitWFailed) wFailed = true;
  if (t <= te) return m.V[BlockJump] + m.Scale * MassTransportFraction(m, t - ts, wFailed);
  const double q = m.Re / m.Delta;
  return -m.Delta * LambertW(-q * SafeExp(-(m.GammaKd * (t - te) + q)), wFailed);
}

// MassTransportValue at four times; where the value needs W, its argument goes into one
// call of the four-lane W.
void MassTransportValues4(const ModelTerms& m, const double* t, double* out, bool& wFailed) {
  enum Form { kDone, kAssociation, kDissociation };
  const double ts = m.V[BlockStart], te = m.V[BlockStop];
  Form form[4] = {kDone, kDone, kDone, kDone};
  double x[4] = {0, 0, 0, 0}, w[4] = {0, 0, 0, 0};
  const double q = m.Binds ? m.Re / m.Delta : 0;
  for (int l = 0; l < 4; ++l) {
    out[l] = 0;
    if (t[l] <= ts) continue;
    if (!m.Binds) {
      out[l] = t[l] <= te ? m.V[BlockJump] : 0;
      continue;
    }
    if (m.Status == FitWFailed) wFailed = true;
    if (t[l] <= te) {
      const double tau = t[l] - ts;
      const double exponent = m.Alpha - m.Beta * tau;
      if (m.LogAlpha + exponent > kLambertLogFormFrom) {
        out[l] = m.V[BlockJump] +
                 m.Scale * (LambertWShortfall(m.Alpha, m.Beta * tau, wFailed) / m.Alpha);
        continue;
      }
      form[l] = kAssociation;
      x[l] = m.Alpha * SafeExp(exponent);
    } else {
      form[l] = kDissociation;
      x[l] = -q * SafeExp(-(m.GammaKd * (t[l] - te) + q));
    }
  }
  LambertW4(x, w, wFailed);
  for (int l = 0; l < 4; ++l) {
    if (form[l] == kAssociation) out[l] = m.V[BlockJump] + m.Scale * (1 - w[l] / m.Alpha);
    if (form[l] == kDissociation) out[l] = -m.Delta * w[l];
  }
}

}  // namespace

void ModelValuesAt4(const ModelTerms& terms, const double* t, double* out, bool& wFailed) {
  if (terms.Model == ModelMassTransport && terms.Status != FitMathError) {
    MassTransportValues4(terms, t, out, wFailed);
    return;
  }
  for (int l = 0; l < 4; ++l) out[l] = ModelValueAt(terms, t[l], wFailed);
}

ModelTerms PrepareModel(int32_t modelType, const std::array<double, kBlockCount>& values) {
  ModelTerms m;
  m.Model = modelType;
  m.V = values;
  m.K = values[BlockConc] * values[BlockKa] + values[BlockKd];
  if (modelType == ModelBinding) PrepareBinding(m);
  if (modelType == ModelMassTransport) PrepareMassTransport(m);
  return m;
}

ModelTerms PrepareModel(const TCurveKinetics& record) {
  std::array<double, kBlockCount> values;
  for (int b = 0; b < kBlockCount; ++b) values[static_cast<size_t>(b)] = record.Value(b);
  return PrepareModel(HasModel(record) ? record.ModelType : ModelNone, values);
}

double ModelValueAt(const ModelTerms& terms, double t, bool& wFailed) {
  switch (terms.Model) {
    case ModelDissociation:
      return DissociationValue(terms, t);
    case ModelBinding:
      return BindingValue(terms, t);
    case ModelMassTransport:
      return terms.Status == FitMathError ? 0 : MassTransportValue(terms, t, wFailed);
    default:
      return 0;
  }
}

int EvaluateModel(const TCurveKinetics& record, int count, const double* times, double* out) {
  if (count < 1 || !HasModel(record)) return FitOk;
  const ModelTerms terms = PrepareModel(record);
  const auto n = static_cast<size_t>(count);
  if (terms.Status == FitMathError) {
    std::fill(out, out + n, 0.0);
    return FitMathError;
  }
  bool wFailed = false;
  const auto four = [&](const double* t, double* value) {
    if (terms.Model == ModelMassTransport) {
      ModelValuesAt4(terms, t, value, wFailed);
    } else {
      ClosedFormValues4(terms, t, value);
    }
  };
  // Four times at a time, the last group filled up with the last time.
  for (size_t i = 0; i < n; i += 4) {
    if (i + 4 <= n) {
      four(times + i, out + i);
      continue;
    }
    double t[4], value[4];
    for (size_t l = 0; l < 4; ++l) t[l] = times[std::min(i + l, n - 1)];
    four(t, value);
    std::copy(value, value + (n - i), out + i);
  }
  return wFailed ? FitWFailed : FitOk;
}

}  // namespace delvorin
