#include "fit/two_site_model.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "fit/exp_divided_difference.h"

namespace delvorin {
namespace {

// L^-1[1 / (s (s + k))] at tau, (1 - e^(-k tau)) / k.
double Rise(double k, double tau) {
  const double x = -k * tau;
  return x == 0 ? tau : tau * (std::expm1(x) / x);
}

// L^-1[1 / (s (s + k)^2)] at tau (how much a larger k lowers the rise) and e^(-k tau).
struct RiseSlopes {
  double Slope, Exp;
};
RiseSlopes SlopesOfRise(double k, double tau) {
  const PairExpDifferences d = ExpDifferencesWithZero(-k * tau);
  return {tau * tau * d.TwoOne, d.Exp};
}

SiteTerms PrepareSite(double c, double ka, double kd, double rmax, double tauEnd) {
  SiteTerms s;
  s.Ka = ka;
  s.Kd = kd;
  s.Rmax = rmax;
  s.K = ka * c + kd;
  s.Binds = std::isfinite(s.K) && std::isfinite(rmax) && c > 0 && ka >= 0 && rmax >= 0 && s.K > 0;
  if (!s.Binds) return s;
  s.Q = ka * c * rmax;
  if (!(tauEnd > 0)) return s;
  const double rise = Rise(s.K, tauEnd);
  const RiseSlopes slopes = SlopesOfRise(s.K, tauEnd);
  const double slope = slopes.Slope;
  s.Re = s.Q * rise;
  // Q rises with ka through C Rmax, k with ka through C and with kd directly; a larger k
  // lowers the rise by L^-1[1 / (s (s + k)^2)].
  s.ReKa = c * rmax * rise - s.Q * c * slope;
  s.ReKd = -s.Q * slope;
  s.ReRmax = ka * c * rise;
  s.ReTau = s.Q * slopes.Exp;
  return s;
}

double SiteValue(const SiteTerms& s, double ts, double te, double t) {
  if (!s.Binds || t <= ts) return 0;
  if (t <= te) return s.Q * Rise(s.K, t - ts);
  return s.Re * std::exp(-s.Kd * (t - te));
}

// The site's value and its derivatives into d[first..first+2] (ka, kd, Rmax), adding its
// parts of the ts and te derivatives.
double SiteGradient(const SiteTerms& s, double c, double ts, double te, double t, double* d,
                    TwoSiteGradient& g) {
  d[0] = d[1] = d[2] = 0;
  if (!s.Binds || t <= ts) return 0;
  if (t <= te) {
    const double tau = t - ts, rise = Rise(s.K, tau);
    const RiseSlopes slopes = SlopesOfRise(s.K, tau);
    const double slope = slopes.Slope;
    d[0] = c * s.Rmax * rise - s.Q * c * slope;
    d[1] = -s.Q * slope;
    d[2] = s.Ka * c * rise;
    g[TwoSiteStart] -= s.Q * slopes.Exp;
    return s.Q * rise;
  }
  const double u = t - te, decay = std::exp(-s.Kd * u), value = s.Re * decay;
  d[0] = s.ReKa * decay;
  d[1] = s.ReKd * decay - u * value;
  d[2] = s.ReRmax * decay;
  g[TwoSiteStart] -= s.ReTau * decay;
  g[TwoSiteStop] += s.ReTau * decay + s.Kd * value;
  return value;
}

}  // namespace

TwoSiteTerms PrepareTwoSite(const TwoSiteParameters& p) {
  TwoSiteTerms m;
  m.V = p;
  const double tauEnd = p.Stop - p.Start;
  m.Sites[0] = PrepareSite(p.Conc, p.Ka, p.Kd, p.Rmax, tauEnd);
  m.Sites[1] = PrepareSite(p.Conc, p.Ka2, p.Kd2, p.Rmax2, tauEnd);
  return m;
}

double TwoSiteValueAt(const TwoSiteTerms& m, double t) {
  const double ts = m.V.Start, te = m.V.Stop;
  if (t <= ts) return 0;
  const double bound = SiteValue(m.Sites[0], ts, te, t) + SiteValue(m.Sites[1], ts, te, t);
  return t <= te ? m.V.Jump + bound : bound;
}

void TwoSiteGradientAt(const TwoSiteTerms& m, double t, double& value, TwoSiteGradient& d) {
  const double ts = m.V.Start, te = m.V.Stop, c = m.V.Conc;
  d.fill(0);
  value = 0;
  if (t <= ts) return;
  value = SiteGradient(m.Sites[0], c, ts, te, t, &d[TwoSiteKa], d) +
          SiteGradient(m.Sites[1], c, ts, te, t, &d[TwoSiteKa2], d);
  if (t <= te) {
    value += m.V.Jump;
    d[TwoSiteJump] = 1;
  }
}

void EvaluateTwoSite(const TwoSiteTerms& m, std::span<const double> times, std::span<double> out) {
  const size_t n = std::min(times.size(), out.size());
  for (size_t i = 0; i < n; ++i) out[i] = TwoSiteValueAt(m, times[i]);
}

void SwapSites(TwoSiteSet& set) {
  std::swap(set.Site1, set.Site2);
}

bool OrderSites(TwoSiteSet& set) {
  if (!(set.Site2.Kd.Value < set.Site1.Kd.Value)) return false;
  SwapSites(set);
  return true;
}

}  // namespace delvorin
