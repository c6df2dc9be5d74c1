#include "fit/stepped_phases.h"

#include <cmath>

#include "fit/lambert_w.h"

namespace delvorin {
namespace {

// W(e^L) for L past the range of double's exponential: Newton's iteration on
// w + ln w = L from w = L - ln L, which is within a few per cent there.
double LambertWOfExp(double logX) {
  double w = logX - std::log(logX);
  for (int i = 0; i < 50; ++i) {
    const double step = (w + std::log(w) - logX) / (1 + 1 / w);
    w -= step;
    if (std::abs(step) <= 1e-15 * w) break;
  }
  return w;
}

}  // namespace

Dual AdvanceOneToOne(const Dual& ka, const Dual& kd, const Dual& rmax, double c, const Dual& r0,
                     double tau) {
  if (c > 0) {
    const Dual k = ka * c + kd;
    if (!(k.V > 0)) return r0;
    const Dual plateau = ka * c * rmax / k;
    return plateau + (r0 - plateau) * Exp(-k * tau);
  }
  return r0 * Exp(-kd * tau);
}

// Mass transport from a non-zero start. The analyte reaches the surface at km (C - Cs), and
// in the quasi-steady state that flux is what binds:
//   dR/dt = km (C - Cs) = ka Cs (Rmax - R) - kd R,
// so Cs = (km C + kd R) / (km + ka (Rmax - R)) and
//   dR/dt = km (ka C (Rmax - R) - kd R) / (km + ka (Rmax - R))
//         = (km k / ka) (Req - R) / (Delta - R),
// with k = ka C + kd, Req = ka C Rmax / k (0 without analyte, k = kd then) and
// Delta = (km + ka Rmax) / ka = km / ka + Rmax. With x = Req - R and a = Delta - Req (> 0,
// as Delta > Rmax >= Req) the equation separates:
//   -(a / x + 1) dx = (km k / ka) dt,
//   a ln(x / x0) + x - x0 = -(km k / ka) tau,
// and dividing by a and exponentiating, (x / a) e^(x / a) = (x0 / a) e^(x0 / a - beta tau)
// with beta = km k / (ka a). So
//   R(tau) = Req - a W(z0 e^(z0 - beta tau)),   z0 = (Req - R0) / a,
// on the principal branch: z0 > -1 because R0 < Delta. From R0 = 0 this is the injection's
// closed form (z0 = alpha), and without analyte the dissociation's. Where the argument
// passes the range of double, W is taken from its logarithm L = ln z0 + z0 - beta tau.
// The derivatives follow from W' = W / (x (1 + W)): dW = W / (1 + W) (dz0 / z0 + d(z0 -
// beta tau)), or e^(z0 - beta tau) dz0 where z0 is 0 (W = x there).
Dual AdvanceMassTransport(const SteppedParameters& p, double c, const Dual& r0, double tau,
                          bool& wFailed) {
  const Dual &km = p[BlockKm], &ka = p[BlockKa], &kd = p[BlockKd], &rmax = p[BlockRmax];
  if (!(km.V > 0)) return r0;  // nothing reaches the surface, nothing leaves it
  if (!(ka.V > 0)) return r0 * Exp(-kd * tau);
  const bool analyte = c > 0;
  const Dual k = analyte ? ka * c + kd : kd;
  if (!(k.V > 0)) return r0;
  const Dual req = analyte ? ka * c * rmax / k : Dual(0);
  const Dual a = km / ka + rmax - req;
  const Dual z0 = (req - r0) / a;
  const Dual e = z0 - km * k / (ka * a) * tau;
  Dual w;
  if (z0.V == 0) {
    w = Chain(z0, 0, std::exp(e.V));
  } else {
    const double logX = z0.V > 0 ? std::log(z0.V) + e.V : 0;
    const double wv = z0.V > 0 && logX > kLambertLogFormFrom
                          ? LambertWOfExp(logX)
                          : LambertW(z0.V * std::exp(e.V), wFailed);
    const double gain = wv / (1 + wv);
    w.V = wv;
    for (size_t i = 0; i < kDualSize; ++i) w.D[i] = gain * (z0.D[i] / z0.V + e.D[i]);
  }
  return req - a * w;
}

namespace {

// e^(mu tau) cosh(delta tau) and e^(mu tau) sinh(delta tau) / delta for delta^2 = d2: the
// propagator of a 2x2 system with eigenvalues mu +- delta is C I + S (A - mu I). Both are
// functions of d2 tau^2, taken by their series where it is small, so that neither the
// values nor the derivatives lose accuracy where the eigenvalues meet.
struct Propagator {
  Dual C, S;
};

Propagator Propagate(const Dual& mu, const Dual& d2, double tau) {
  const Dual h = d2 * (tau * tau);
  if (std::abs(h.V) < 1) {
    Dual c = 1, s = 1;
    for (int k = 12; k >= 1; --k) {
      c = Dual(1) + h * c * (1.0 / ((2 * k - 1) * (2 * k)));
      s = Dual(1) + h * s * (1.0 / ((2 * k) * (2 * k + 1)));
    }
    const Dual em = Exp(mu * tau);
    return {em * c, em * s * tau};
  }
  if (h.V > 0) {
    const Dual delta = Sqrt(d2);
    const Dual e1 = Exp((mu + delta) * tau), e2 = Exp((mu - delta) * tau);
    return {(e1 + e2) * 0.5, (e1 - e2) / (delta * 2)};
  }
  const Dual omega = Sqrt(-d2);
  const Dual em = Exp(mu * tau);
  return {em * Cos(omega * tau), em * Sin(omega * tau) / omega};
}

}  // namespace

// d[AL]/dt = ka C (Rmax - AL - AL*) - (kd + kf) AL + kr AL*, d[AL*]/dt = kf AL - kr AL*:
// x' = A x + b, whose solution from x0 is xeq + e^(A tau) (x0 - xeq), xeq = -A^-1 b.
std::array<Dual, 2> AdvanceTwoState(const SteppedParameters& p, double c,
                                    const std::array<Dual, 2>& s0, double tau) {
  const Dual &ka = p[BlockKa], &kd = p[BlockKd], &kf = p[BlockKf], &kr = p[BlockKr];
  const Dual& rmax = p[BlockRmax];
  const Dual kac = c > 0 ? ka * c : Dual(0);
  const Dual a11 = -(kac + kd + kf), a12 = kr - kac, a21 = kf, a22 = -kr;
  Dual x1 = 0, x2 = 0;
  if (c > 0) {
    const Dual det = a11 * a22 - a12 * a21;  // kr (ka C + kd) + kf ka C
    if (!(det.V > 0)) {
      // No change of conformation either way: AL* stays, AL binds 1:1 on the free sites.
      return {AdvanceOneToOne(ka, kd, rmax - s0[1], c, s0[0], tau), s0[1]};
    }
    const Dual b1 = kac * rmax;
    x1 = kr * b1 / det;
    x2 = kf * b1 / det;
  }
  const Dual mu = (a11 + a22) * 0.5, half = (a11 - a22) * 0.5;
  const Propagator e = Propagate(mu, half * half + a12 * a21, tau);
  const Dual y1 = s0[0] - x1, y2 = s0[1] - x2;
  return {x1 + e.C * y1 + e.S * (half * y1 + a12 * y2),
          x2 + e.C * y2 + e.S * (a21 * y1 - half * y2)};
}

std::array<Dual, 2> AdvancePhase(int32_t model, const SteppedParameters& p, double c,
                                 const std::array<Dual, 2>& s, double tau, bool& wFailed) {
  switch (model) {
    case ModelBinding:
      return {AdvanceOneToOne(p[BlockKa], p[BlockKd], p[BlockRmax], c, s[0], tau), Dual(0)};
    case ModelMassTransport:
      return {AdvanceMassTransport(p, c, s[0], tau, wFailed), Dual(0)};
    case ModelTwoSite:
      return {AdvanceOneToOne(p[BlockKa], p[BlockKd], p[BlockRmax], c, s[0], tau),
              AdvanceOneToOne(p[BlockKa2], p[BlockKd2], p[BlockRmax2], c, s[1], tau)};
    case ModelTwoState:
      return AdvanceTwoState(p, c, s, tau);
    default:
      return s;
  }
}

Dual ResponseOf(int32_t model, const std::array<Dual, 2>& s) {
  return model == ModelTwoSite || model == ModelTwoState ? s[0] + s[1] : s[0];
}

double ResponseRate(int32_t model, const SteppedParameters& p, double c,
                    const std::array<Dual, 2>& s) {
  const auto v = [&](int block) { return p[static_cast<size_t>(block)].V; };
  const double conc = c > 0 ? c : 0;
  const auto oneToOne = [&](double ka, double kd, double rmax, double r) {
    return ka * conc * (rmax - r) - kd * r;
  };
  switch (model) {
    case ModelBinding:
      return oneToOne(v(BlockKa), v(BlockKd), v(BlockRmax), s[0].V);
    case ModelMassTransport: {
      const double km = v(BlockKm), ka = v(BlockKa), free = v(BlockRmax) - s[0].V;
      if (!(km > 0)) return 0;
      return km * oneToOne(ka, v(BlockKd), v(BlockRmax), s[0].V) / (km + ka * free);
    }
    case ModelTwoSite:
      return oneToOne(v(BlockKa), v(BlockKd), v(BlockRmax), s[0].V) +
             oneToOne(v(BlockKa2), v(BlockKd2), v(BlockRmax2), s[1].V);
    case ModelTwoState:
      return v(BlockKa) * conc * (v(BlockRmax) - s[0].V - s[1].V) - v(BlockKd) * s[0].V;
    default:
      return 0;
  }
}

}  // namespace delvorin
