#include "fit/two_site_model.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "fit/two_site_kernel.h"

namespace delvorin {
namespace {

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
  // The rise and its slope in k at te, as the model takes them at that time.
  const double x = -s.K * tauEnd;
  double e = 0, oneOne = 0, twoOne = 0;
  two_site_kernel::Exp(x, e);
  two_site_kernel::Differences(x, e, true, true, oneOne, twoOne);
  const double rise = tauEnd * oneOne, slope = tauEnd * tauEnd * twoOne;
  s.Re = s.Q * rise;
  // Q rises with ka through C Rmax, k with ka through C and with kd directly; a larger k
  // lowers the rise by L^-1[1 / (s (s + k)^2)].
  s.ReKa = c * rmax * rise - s.Q * c * slope;
  s.ReKd = -s.Q * slope;
  s.ReRmax = ka * c * rise;
  s.ReTau = s.Q * e;
  return s;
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
  double value = 0;
  two_site_kernel::Value(m, t, value);
  return value;
}

void TwoSiteGradientAt(const TwoSiteTerms& m, double t, double& value, TwoSiteGradient& d) {
  two_site_kernel::Gradient(m, t, value, d);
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
