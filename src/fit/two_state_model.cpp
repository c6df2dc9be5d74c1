#include "fit/two_state_model.h"

#include <algorithm>
#include <cmath>

#include "fit/exp_divided_difference.h"

namespace delvorin {
namespace {

// The decay convolutions L^-1[1 / (s^m0 (s + r1)^m1 (s + r2)^m2)] at tau.
class Convolutions {
 public:
  Convolutions(double r1, double r2, double tau) : Tau(tau), F({0, -r1 * tau, -r2 * tau}) {}
  double Of(int m0, int m1, int m2) {
    double power = 1;
    for (int i = 1; i < m0 + m1 + m2; ++i) power *= Tau;
    return power * F.Of(m0, m1, m2);
  }

 private:
  double Tau;
  ClusteredExpDifferences F;
};

// The bound response R and AL* during the injection, tau after its start, with their
// derivatives with respect to the slots (ts counted through tau, te not at all, J not).
struct Bound {
  double R = 0, B = 0, L = 0;  // R = AL + AL*, B = AL*, L = AL
  TwoStateGradient DR{}, DB{};
  double RateOfR = 0;  // dR/dtau without the bulk jump
};

// The partial derivatives of a response with respect to the phase variables q, a, c and
// pi (the product kd kf), mapped onto the slots.
struct Partials {
  double Q = 0, A = 0, C = 0, Pi = 0;
};

void AddSlots(const TwoStateTerms& m, const Partials& p, TwoStateGradient& d) {
  const TwoStateParameters& v = m.V;
  d[TwoStateKa] += p.Q * v.Conc * v.Rmax + p.A * v.Conc;
  d[TwoStateKd] += p.A + p.Pi * v.Kf;
  d[TwoStateKf] += p.C + p.Pi * v.Kd;
  d[TwoStateKr] += p.C;
  d[TwoStateRmax] += p.Q * v.Ka * v.Conc;
}

Bound BoundDuringInjection(const TwoStateTerms& m, double tau) {
  Bound b;
  const double kf = m.V.Kf, kr = m.V.Kr;
  Convolutions f(m.On.P1, m.On.P2, tau);
  const double f12 = f.Of(0, 1, 1), f012 = f.Of(1, 1, 1);
  // R = q L^-1[(s + c) / (s P)], AL* = q kf L^-1[1 / (s P)], AL = q L^-1[(s + kr) / (s P)]
  b.R = m.Q * (f12 + m.C * f012);
  b.B = m.Q * kf * f012;
  b.L = m.Q * (f12 + kr * f012);
  const double w1 = m.On.W1, w2 = m.On.W2;
  const double f011 = f.Of(1, 2, 0), f022 = f.Of(1, 0, 2);
  const double f1122 = f.Of(0, 2, 2), f01122 = f.Of(1, 2, 2);
  Partials r;
  r.Q = f12 + m.C * f012;
  r.A = -m.Q * (w1 * w1 * f011 + 2 * w1 * w2 * f012 + w2 * w2 * f022);
  r.C = -m.Q * m.Pi * f01122;
  r.Pi = m.Q * (f1122 + m.C * f01122);
  AddSlots(m, r, b.DR);
  Partials s;
  s.Q = kf * f012;
  s.A = -m.Q * kf * (f1122 + m.C * f01122);
  s.C = -m.Q * kf * (f1122 + m.A * f01122);
  s.Pi = m.Q * kf * f01122;
  AddSlots(m, s, b.DB);
  b.DB[TwoStateKf] += m.Q * f012;
  b.RateOfR = m.Q * (w1 * f.Of(0, 1, 0) + w2 * f.Of(0, 0, 1));
  b.DR[TwoStateStart] = -b.RateOfR;
  b.DB[TwoStateStart] = -m.Q * kf * f12;
  return b;
}

// After the injection, u after its end: R = Re K11 + Be kd K0 with K11 = L^-1[(s + c) / P]
// and K0 = L^-1[1 / P], P the polynomial of the dissociation matrix.
// (e^x - 1) / x, 1 at 0.
double Phi1(double x) {
  return x == 0 ? 1 : std::expm1(x) / x;
}

// The values alone, in the weighted forms that take two exponentials: during the injection
// R = q (W1 L^-1[1 / (s (s + P1))] + W2 L^-1[1 / (s (s + P2))]), positive terms whatever
// the eigenvalues; after it K0 = e^(-P2 u) (1 - e^(-Spread u)) / Spread.
double ValueDuringInjection(const TwoStateTerms& m, double tau) {
  return m.Q * tau * (m.On.W1 * Phi1(-m.On.P1 * tau) + m.On.W2 * Phi1(-m.On.P2 * tau));
}

double ValueAfterInjection(const TwoStateTerms& m, double u) {
  const double e2 = std::exp(-m.Off.P2 * u), step = std::expm1(-m.Off.Spread * u);
  const double e1 = e2 * (1 + step);
  const double k0 = m.Off.Spread > 0 ? e2 * -step / m.Off.Spread : u * e2;
  return m.Re * (m.Off.W1 * e1 + m.Off.W2 * e2) + m.Be * m.V.Kd * k0;
}

void GradientAfterInjection(const TwoStateTerms& m, double u, double& value, TwoStateGradient& d) {
  const double w1 = m.Off.W1, w2 = m.Off.W2;
  const double kd = m.V.Kd, kr = m.V.Kr;
  // Two clusters of nodes only: every convolution is e^(-P2 u) times a difference over
  // x = -(P1 - P2) u and 0.
  const PairExpDifferences x = ExpDifferencesWithZero(-m.Off.Spread * u);
  const double e2 = std::exp(-m.Off.P2 * u), e1 = e2 * x.Exp;
  const double g11 = u * e1, g12 = u * e2 * x.OneOne, g22 = u * e2;
  const double g112 = u * u * e2 * x.TwoOne, g122 = u * u * e2 * x.OneTwo;
  const double g1122 = u * u * u * e2 * x.TwoTwo;
  const double k11 = w1 * e1 + w2 * e2, k0 = g12;
  value = ValueAfterInjection(m, u);
  // The dissociation matrix: diagonal (kd, kf + kr), off-diagonal product kd kf.
  Partials p;
  p.A = m.Re * -(w1 * w1 * g11 + 2 * w1 * w2 * g12 + w2 * w2 * g22) +
        m.Be * kd * -(w1 * g112 + w2 * g122);
  p.C = m.Re * -(m.Pi * g1122) + m.Be * kd * -(w2 * g112 + w1 * g122);
  p.Pi = m.Re * (w1 * g112 + w2 * g122) + m.Be * kd * g1122;
  d.fill(0);
  d[TwoStateKd] = p.A + p.Pi * m.V.Kf + m.Be * k0;
  d[TwoStateKf] = p.C + p.Pi * kd;
  d[TwoStateKr] = p.C;
  for (int i = 0; i < TwoStateJump; ++i) {
    const auto s = static_cast<size_t>(i);
    d[s] += k11 * m.ReSlope[s] + kd * k0 * m.BeSlope[s];
  }
  // dR/du = -kd AL(u), AL(u) = Le L^-1[(s + kr) / P] + Be kr K0.
  const double al = m.Le * (m.OffY1 * e1 + m.OffY2 * e2) + m.Be * kr * k0;
  d[TwoStateStop] += kd * al;
}

}  // namespace

TwoStateSpectrum MakeTwoStateSpectrum(double x, double y, double product, double determinant) {
  TwoStateSpectrum s;
  s.Spread = std::hypot(x - y, 2 * std::sqrt(product));
  s.P1 = 0.5 * (x + y + s.Spread);
  s.P2 = s.P1 > 0 ? determinant / s.P1 : 0;
  if (s.Spread == 0) return s;
  // P1 - y and y - P2 as sums of like signs: (x - y + Spread) (Spread - x + y) = 4 product.
  const double aboveY = x >= y ? 0.5 * (x - y + s.Spread) : 2 * product / (s.Spread + y - x);
  const double belowY = y >= x ? 0.5 * (y - x + s.Spread) : 2 * product / (s.Spread + x - y);
  // x - y carries the rounding of x and y, which is large beside a small Spread: the
  // smaller weight takes it, the larger is its complement, so that the weights add to 1
  // (else a response near coinciding eigenvalues would carry that rounding in full).
  if (aboveY <= belowY) {
    s.W1 = aboveY / s.Spread;
    s.W2 = 1 - s.W1;
  } else {
    s.W2 = belowY / s.Spread;
    s.W1 = 1 - s.W2;
  }
  return s;
}

TwoStateTerms PrepareTwoState(const TwoStateParameters& p) {
  TwoStateTerms m;
  m.V = p;
  const double values[] = {p.Conc, p.Ka, p.Kd, p.Kf, p.Kr, p.Rmax, p.Start, p.Stop, p.Jump};
  const bool finite =
      std::all_of(std::begin(values), std::end(values), [](double v) { return std::isfinite(v); });
  m.Binds = finite && p.Conc > 0 && p.Ka > 0 && p.Rmax > 0 && p.Kd >= 0 && p.Kf >= 0 && p.Kr >= 0;
  if (!m.Binds) return m;
  const double kac = p.Ka * p.Conc;
  m.Q = kac * p.Rmax;
  m.A = kac + p.Kd;
  m.C = p.Kf + p.Kr;
  m.Pi = p.Kd * p.Kf;
  m.On = MakeTwoStateSpectrum(m.A, m.C, m.Pi, kac * m.C + p.Kd * p.Kr);
  m.Off = MakeTwoStateSpectrum(p.Kd, m.C, m.Pi, p.Kd * p.Kr);
  // The same eigenvalues in the variables (AL, AL*), for the weights of AL after te.
  const TwoStateSpectrum al = MakeTwoStateSpectrum(p.Kd + p.Kf, p.Kr, p.Kr * p.Kf, p.Kd * p.Kr);
  m.OffY1 = al.W1;
  m.OffY2 = al.W2;
  const double tauEnd = p.Stop - p.Start;
  if (!(tauEnd > 0)) return m;
  const Bound end = BoundDuringInjection(m, tauEnd);
  // The response at te as the values during the injection give it, so that the model
  // is continuous there to the last bit.
  m.Re = ValueDuringInjection(m, tauEnd);
  m.Be = end.B;
  m.Le = end.L;
  m.ReSlope = end.DR;
  m.BeSlope = end.DB;
  m.ReSlope[TwoStateStop] = end.RateOfR;
  m.BeSlope[TwoStateStop] = -end.DB[TwoStateStart];
  return m;
}

double TwoStateValueAt(const TwoStateTerms& m, double t) {
  const double ts = m.V.Start, te = m.V.Stop;
  if (t <= ts) return 0;
  if (t <= te) return m.V.Jump + (m.Binds ? ValueDuringInjection(m, t - ts) : 0);
  return m.Binds ? ValueAfterInjection(m, t - te) : 0;
}

// The value comes from the same forms as TwoStateValueAt, bit for bit, so that a fit's
// residuals and its derivatives belong to the same model.
void TwoStateGradientAt(const TwoStateTerms& m, double t, double& value, TwoStateGradient& d) {
  const double ts = m.V.Start, te = m.V.Stop;
  d.fill(0);
  value = 0;
  if (t <= ts) return;
  if (t <= te) {
    d[TwoStateJump] = 1;
    value = m.V.Jump;
    if (!m.Binds) return;
    const Bound b = BoundDuringInjection(m, t - ts);
    value += ValueDuringInjection(m, t - ts);
    for (int i = 0; i < TwoStateJump; ++i) d[static_cast<size_t>(i)] = b.DR[static_cast<size_t>(i)];
    return;
  }
  if (m.Binds) GradientAfterInjection(m, t - te, value, d);
}

void EvaluateTwoState(const TwoStateTerms& m, std::span<const double> times,
                      std::span<double> out) {
  const size_t n = std::min(times.size(), out.size());
  for (size_t i = 0; i < n; ++i) out[i] = TwoStateValueAt(m, times[i]);
}

double TwoStateOverallKD(double ka, double kd, double kf, double kr) {
  if (!(ka > 0)) return 0;
  // Without a forward change the second state never forms, whatever kr: the 1:1 constant.
  if (!(kf > 0)) return kd / ka;
  return kd / ka * (kr / (kf + kr));
}

}  // namespace delvorin
