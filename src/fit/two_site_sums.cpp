#include "fit/two_site_sums.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <variant>

#include "fit/curve_sums.h"
#include "fit/drift_term.h"
#include "fit/exact_quads.h"
#include "fit/fit_status.h"
#include "fit/kinetic_model.h"
#include "fit/lane_clones.h"
#include "fit/two_site_kernel.h"

namespace delvorin {
namespace {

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

void MakeSiteQuad(const TwoSiteTerms& m, const double* t, SiteQuad& q) {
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
void SiteExponent(const SiteTerms& s, const SiteQuad& q, Double4& x) {
  if constexpr (P == SitePhase::Inside) {
    x = -s.K * q.Tau;
  } else if constexpr (P == SitePhase::After) {
    x = -s.Kd * q.U;
  } else {
    x = q.Inside ? -s.K * q.Tau : -s.Kd * q.U;
  }
}

// The site's exponential: computed and, with `keep`, kept there; or, with `kept`, read.
template <SitePhase P>
void SiteExponential(const SiteTerms& s, const SiteQuad& q, const double* kept, double* keep,
                     Double4& x, Double4& e) {
  SiteExponent<P>(s, q, x);
  if (kept != nullptr) {
    std::memcpy(&e, kept, sizeof e);
    return;
  }
  two_site_kernel::Exp(x, e);
  if (keep != nullptr) std::memcpy(keep, &e, sizeof e);
}

// two_site_kernel::SiteValue.
template <SitePhase P>
void SiteValueQuad(const SiteTerms& s, const SiteQuad& q, double* keep, Double4& value) {
  if (!s.Binds) {
    value = Double4{};
    return;
  }
  Double4 x, e;
  SiteExponential<P>(s, q, nullptr, keep, x, e);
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
void ValueQuad(const TwoSiteTerms& m, const SiteQuad& q, double* keep, Double4& value) {
  Double4 first, second;
  SiteValueQuad<P>(m.Sites[0], q, keep, first);
  SiteValueQuad<P>(m.Sites[1], q, keep != nullptr ? keep + 4 : nullptr, second);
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
void SiteGradientQuad(const SiteTerms& s, double c, const SiteQuad& q, const double* kept,
                      Double4& value, Double4* d, Double4& start, Double4& stop) {
  if (!s.Binds) {
    value = d[0] = d[1] = d[2] = Double4{};
    return;
  }
  Double4 x, e;
  SiteExponential<P>(s, q, kept, nullptr, x, e);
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
void GradientQuad(const TwoSiteTerms& m, const SiteQuad& q, const double* kept, Double4& value,
                  std::array<Double4, kTwoSiteSlots>& d) {
  const double c = m.V.Conc;
  Double4 start{}, stop{}, first, second;
  SiteGradientQuad<P>(m.Sites[0], c, q, kept, first, &d[TwoSiteKa], start, stop);
  SiteGradientQuad<P>(m.Sites[1], c, q, kept != nullptr ? kept + 4 : nullptr, second,
                      &d[TwoSiteKa2], start, stop);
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

// The terms of a record's model; none (nothing binds, the value 0) for a record that has
// not prepared them.
const TwoSiteTerms& TermsOf(const ModelTerms& terms) {
  static const TwoSiteTerms kNone{};
  const auto* prepared = std::get_if<TwoSiteTerms>(&terms.Exact);
  return prepared != nullptr ? *prepared : kNone;
}

DELVORIN_LANE_CLONES
void TwoSiteSquares(const TwoSiteTerms& m, double drift, double start, const double* x,
                    const double* y, int count, double windowStart, double* kept, double& ss) {
  size_t quads = 0;
  const auto quad = [&](const double* t, const double* measured, int used) {
    SiteQuad q;
    MakeSiteQuad(m, t, q);
    double* keep = kept != nullptr ? kept + 8 * quads : nullptr;
    ++quads;
    Double4 v;
    if (q.Phase == SitePhase::After) {
      ValueQuad<SitePhase::After>(m, q, keep, v);
    } else if (q.Phase == SitePhase::Inside) {
      ValueQuad<SitePhase::Inside>(m, q, keep, v);
    } else {
      ValueQuad<SitePhase::Mixed>(m, q, keep, v);
    }
    for (int l = 0; l < used; ++l) {
      const double value = drift != 0 ? v[l] + DriftValue(drift, start, t[l]) : v[l];
      const double r = measured[l] - value;
      ss += r * r;
    }
  };
  exact_quads::ForWindowQuads(x, y, count, windowStart, quad);
}

DELVORIN_LANE_CLONES
void TwoSiteQuads(const CurveGradientModel& model, const TwoSiteTerms& m, const int* slots,
                  const double* x, const double* y, int count, double windowStart, size_t n,
                  const double* kept, double& ss, exact_quads::LaneSums& lanes) {
  exact_quads::SumWindowQuads(x, y, count, windowStart, n, model.Drift, ss, lanes,
                              [&](const double* t, size_t quad, double* value, double* d) {
                                SiteQuad q;
                                MakeSiteQuad(m, t, q);
                                const double* from = kept != nullptr ? kept + 8 * quad : nullptr;
                                Double4 v;
                                std::array<Double4, kTwoSiteSlots> slopes;
                                if (q.Phase == SitePhase::After) {
                                  GradientQuad<SitePhase::After>(m, q, from, v, slopes);
                                } else if (q.Phase == SitePhase::Inside) {
                                  GradientQuad<SitePhase::Inside>(m, q, from, v, slopes);
                                } else {
                                  GradientQuad<SitePhase::Mixed>(m, q, from, v, slopes);
                                }
                                std::memcpy(value, &v, sizeof v);
                                for (size_t i = 0; i < n; ++i) {
                                  if (slots[i] < 0) {
                                    std::fill_n(d + 4 * i, 4, 0.0);
                                  } else {
                                    std::memcpy(d + 4 * i, &slopes[static_cast<size_t>(slots[i])],
                                                sizeof v);
                                  }
                                }
                              });
}

}  // namespace

int TwoSiteSlotOf(int block) {
  const int* at = std::find(std::begin(kTwoSiteSlotBlocks), std::end(kTwoSiteSlotBlocks), block);
  return at == std::end(kTwoSiteSlotBlocks) ? -1
                                            : static_cast<int>(at - std::begin(kTwoSiteSlotBlocks));
}

int TwoSiteSumOfSquares(const ModelTerms& terms, double drift, const double* x, const double* y,
                        int count, double windowStart, double& sumOfSquares, double* kept) {
  double ss = 0;
  TwoSiteSquares(TermsOf(terms), drift, terms.V[BlockStart], x, y, count, windowStart, kept, ss);
  sumOfSquares = ss;
  return FitOk;
}

int SumTwoSiteCurve(const CurveGradientModel& model, const double* x, const double* y, int count,
                    double windowStart, size_t m, const double* kept, CurveSums& sums) {
  std::array<int, kMaxCurveBlocks> slots{};
  m = std::min(m, slots.size());
  for (size_t i = 0; i < m; ++i) slots[i] = TwoSiteSlotOf(model.Blocks[i]);
  double ss = 0;
  exact_quads::LaneSums lanes;
  TwoSiteQuads(model, TermsOf(model.Base), slots.data(), x, y, count, windowStart, m, kept, ss,
               lanes);
  exact_quads::AddLaneSums(lanes, m, ss, sums);
  return FitOk;
}

}  // namespace delvorin
