// The two-site kernel in vector lanes (two_site_kernel.h) for four times of one phase: all
// in the injection, all after it, or some of each (or at or before its start). Each lane
// gets the general kernel's number bit for bit; a phase computes only its own side of the
// kernel's selects, so that after the injection a site's value and derivatives are its
// exponential times constants, with no divided differences.
#pragma once

#include <array>
#include <cstring>

#include "fit/exp_kernel.h"
#include "fit/two_site_kernel.h"
#include "fit/two_site_model.h"

namespace delvorin::two_site_phases {

using SiteMask = decltype(Double4{} <= Double4{});

// Where four times lie: all in the injection (t <= te), all after it, or some of each. Each
// lane gets the general kernel's number; a phase computes only its own side of the
// kernel's selects.
enum class SitePhase { Inside, After, Mixed };

struct SiteQuad {
  Double4 T, Tau, U;  // t, t - ts, t - te
  SiteMask Inside;    // t <= te
  SitePhase Phase = SitePhase::Mixed;
  bool Before = false;  // a time at or before ts, whose lane is 0
};

inline void MakeSiteQuad(const TwoSiteTerms& m, const double* t, SiteQuad& q) {
  const double ts = m.V.Start, te = m.V.Stop;
  std::memcpy(&q.T, t, sizeof q.T);
  q.Tau = q.T - ts;
  q.U = q.T - te;
  q.Inside = q.T <= te;
  int inside = 0;
  q.Before = false;
  for (int l = 0; l < 4; ++l) {
    inside += t[l] <= te ? 1 : 0;
    q.Before = q.Before || t[l] <= ts;
  }
  q.Phase = inside == 4 ? SitePhase::Inside : inside == 0 ? SitePhase::After : SitePhase::Mixed;
}

// The site's exponential e^x, x = -k tau in the injection and -kd (t - te) after it.
template <SitePhase P>
inline void SiteExponent(const SiteTerms& s, const SiteQuad& q, Double4& x) {
  if constexpr (P == SitePhase::Inside) {
    x = -s.K * q.Tau;
  } else if constexpr (P == SitePhase::After) {
    x = -s.Kd * q.U;
  } else {
    x = q.Inside ? -s.K * q.Tau : -s.Kd * q.U;
  }
}

// The site's exponent x and e^x.
template <SitePhase P>
inline void SiteExponential(const SiteTerms& s, const SiteQuad& q, Double4& x, Double4& e) {
  SiteExponent<P>(s, q, x);
  two_site_kernel::Exp(x, e);
}

// two_site_kernel::SiteValue.
template <SitePhase P>
inline void SiteValueQuad(const SiteTerms& s, const SiteQuad& q, Double4& value) {
  if (!s.Binds) {
    value = Double4{};
    return;
  }
  Double4 x, e;
  SiteExponential<P>(s, q, x, e);
  if constexpr (P == SitePhase::After) {
    value = s.Re * e;
  } else {
    Double4 oneOne, twoOne;
    two_site_kernel::Differences(x, e, false, q.Inside, oneOne, twoOne);
    if constexpr (P == SitePhase::Inside) {
      value = s.Q * (q.Tau * oneOne);
    } else {
      value = q.Inside ? s.Q * (q.Tau * oneOne) : s.Re * e;
    }
  }
}

// two_site_kernel::Value.
template <SitePhase P>
inline void ValueQuad(const TwoSiteTerms& m, const SiteQuad& q, Double4& value) {
  Double4 first, second;
  SiteValueQuad<P>(m.Sites[0], q, first);
  SiteValueQuad<P>(m.Sites[1], q, second);
  const Double4 bound = first + second;
  if constexpr (P == SitePhase::Inside) {
    value = m.V.Jump + bound;
  } else if constexpr (P == SitePhase::After) {
    value = bound;
  } else {
    value = q.Inside ? m.V.Jump + bound : bound;
  }
  if (q.Before) value = q.T <= m.V.Start ? Double4{} : value;
}

// two_site_kernel::SiteGradient. In the injection `stop` gains +0 for each site, which leaves
// it as it is: it is not added.
template <SitePhase P>
inline void SiteGradientQuad(const SiteTerms& s, double c, const SiteQuad& q, Double4& value,
                             Double4* d, Double4& start, Double4& stop) {
  if (!s.Binds) {
    value = d[0] = d[1] = d[2] = Double4{};
    return;
  }
  Double4 x, e;
  SiteExponential<P>(s, q, x, e);
  if constexpr (P == SitePhase::After) {
    value = s.Re * e;
    d[0] = s.ReKa * e;
    d[1] = s.ReKd * e - q.U * value;
    d[2] = s.ReRmax * e;
    start -= s.ReTau * e;
    stop += s.ReTau * e + s.Kd * value;
  } else {
    Double4 oneOne, twoOne;
    two_site_kernel::Differences(x, e, true, q.Inside, oneOne, twoOne);
    const Double4 rise = q.Tau * oneOne, slope = q.Tau * q.Tau * twoOne;
    if constexpr (P == SitePhase::Inside) {
      value = s.Q * rise;
      d[0] = c * s.Rmax * rise - s.Q * c * slope;
      d[1] = -s.Q * slope;
      d[2] = s.Ka * c * rise;
      start -= s.Q * e;
    } else {
      const Double4 zero{};
      value = q.Inside ? s.Q * rise : s.Re * e;
      d[0] = q.Inside ? c * s.Rmax * rise - s.Q * c * slope : s.ReKa * e;
      d[1] = q.Inside ? -s.Q * slope : s.ReKd * e - q.U * value;
      d[2] = q.Inside ? s.Ka * c * rise : s.ReRmax * e;
      start -= q.Inside ? s.Q * e : s.ReTau * e;
      stop += q.Inside ? zero : s.ReTau * e + s.Kd * value;
    }
  }
}

// two_site_kernel::Gradient.
template <SitePhase P>
inline void GradientQuad(const TwoSiteTerms& m, const SiteQuad& q, Double4& value,
                         std::array<Double4, kTwoSiteSlots>& d) {
  const double c = m.V.Conc;
  Double4 start{}, stop{}, first, second;
  SiteGradientQuad<P>(m.Sites[0], c, q, first, &d[TwoSiteKa], start, stop);
  SiteGradientQuad<P>(m.Sites[1], c, q, second, &d[TwoSiteKa2], start, stop);
  const Double4 bound = first + second;
  d[TwoSiteStart] = start;
  d[TwoSiteStop] = stop;
  const Double4 zero{}, one = zero + 1.0;
  if constexpr (P == SitePhase::Inside) {
    value = m.V.Jump + bound;
    d[TwoSiteJump] = one;
  } else if constexpr (P == SitePhase::After) {
    value = bound;
    d[TwoSiteJump] = zero;
  } else {
    value = q.Inside ? m.V.Jump + bound : bound;
    d[TwoSiteJump] = q.Inside ? one : zero;
  }
  if (q.Before) {
    const SiteMask before = q.T <= m.V.Start;
    value = before ? zero : value;
    for (Double4& v : d) v = before ? zero : v;
  }
}

// ValueQuad and GradientQuad in the phase of the times.
inline void ValueInPhase(const TwoSiteTerms& m, const SiteQuad& q, Double4& value) {
  if (q.Phase == SitePhase::After) {
    ValueQuad<SitePhase::After>(m, q, value);
  } else if (q.Phase == SitePhase::Inside) {
    ValueQuad<SitePhase::Inside>(m, q, value);
  } else {
    ValueQuad<SitePhase::Mixed>(m, q, value);
  }
}
inline void GradientInPhase(const TwoSiteTerms& m, const SiteQuad& q, Double4& value,
                            std::array<Double4, kTwoSiteSlots>& d) {
  if (q.Phase == SitePhase::After) {
    GradientQuad<SitePhase::After>(m, q, value, d);
  } else if (q.Phase == SitePhase::Inside) {
    GradientQuad<SitePhase::Inside>(m, q, value, d);
  } else {
    GradientQuad<SitePhase::Mixed>(m, q, value, d);
  }
}

}  // namespace delvorin::two_site_phases
