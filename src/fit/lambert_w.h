// The Lambert W function on its principal branch: the w >= -1 with w e^w = x, for
// x >= -1/e. Used by the mass-transport model.
//
// R. M. Corless, G. H. Gonnet, D. E. G. Hare, D. J. Jeffrey, D. E. Knuth, "On the Lambert W
// function", Adv. Comput. Math. 5 (1996) 329-359: Halley's iteration (their eq. 5.9) and,
// for arguments past the range of double, the logarithmic form w + ln w = ln x.
#pragma once

#include <cstdint>

namespace delvorin {

// W(x). Sets failed (and returns 0) for x below -1/e, and when the Halley iteration does
// not converge in double precision nor, on a second pass, in extended precision (which
// rescues arguments close to -1/e, where double rounding keeps the iteration from
// settling). Leaves failed untouched on success, so one flag can collect many calls.
double LambertW(double x, bool& failed);

// W of n arguments: w[i] is LambertW(x[i], failed) bit for bit, the Halley steps of sixteen
// at a time running side by side in vector lanes (four independent groups of four, whose
// operations the processor overlaps). Sets failed when any of them fails.
// With `starts`, a finite starts[i] is where the iteration for x[i] begins instead of the
// usual start value (a NaN keeps the usual one), and it is Newton's: from W near a nearby
// argument (LambertWStartNear), one step meets the same stopping test. The result is as
// accurate, though it may differ from LambertW in the last bit.
void LambertWMany(const double* x, double* w, int n, bool& failed, const double* starts = nullptr);

// W(x[i]), i < 16, from start values close to it (LambertWStartNear's), sixteen side by
// side in vector lanes: Newton's iteration with LambertW's stopping test, from the start
// values in w, replaced by the results, for the lanes with active[i] set; settled[i] is
// set for those that converged. LambertWMany takes the same steps from given starts.
void LambertWRefine16(const double* x, double* w, const int64_t* active, int64_t* settled);

// The iterations for W stop at a step below this times |w| + 1.
inline constexpr double kLambertTolerance = 4e-16;

// -1/e rounded to double; the branch point of W.
inline constexpr double kLambertBranchPoint = -0.36787944117144233;

// A start value for W(x) from w0 = W(x0) at a nearby argument x0 (x and x0 of the same
// sign, within 1 % of each other, away from the branch point): W's Taylor polynomial of
// degree two about x0, with W'(x0) = w0 / (x0 (1 + w0)) and
// W''(x0) = -W'(x0)^2 (w0 + 2) / (1 + w0). Its error is of the order of the cube of the
// relative distance: for the few parts per million of a derivative step, one Newton step
// from there meets the stopping test. NaN when x0 is not near enough to serve.
inline double LambertWStartNear(double x, double x0, double w0) {
  constexpr double kNear = 0.01;
  // 1 + w0 below this: close to the branch point, where W's slope grows without bound.
  constexpr double kAwayFromBranch = 0.1;
  const double gap = x - x0;
  const bool usable = x0 != 0 && (x > 0) == (x0 > 0) &&
                      (gap < 0 ? -gap : gap) <= kNear * (x0 < 0 ? -x0 : x0) &&
                      1 + w0 > kAwayFromBranch && w0 - w0 == 0;
  if (!usable) return __builtin_nan("");
  const double r = 1 / (1 + w0);
  const double slope = w0 * r / x0;
  return w0 + slope * gap * (1 - 0.5 * slope * (w0 + 2) * r * gap);
}

// Arguments a e^(a - s) with ln a + a - s above this are taken in logarithmic form
// (e^690 is about 1e299.7, just inside the range of double).
inline constexpr double kLambertLogFormFrom = 690;

// a - W(a e^(a - s)), for a > 0 and ln a + a - s > kLambertLogFormFrom, where the argument
// may lie far beyond the range of double. W(e^u) is the w with w + ln w = u; written for
// the shortfall d = a - w (with u = ln a + a - s) that is d = s + ln(1 - d / a), which
// Newton's iteration solves from d = a - (u - ln u) to full relative precision, without the
// cancellation of a - w when w is close to a. W exceeds 680 here, so |d / a| < 1 stays
// well away from the logarithm's pole. Sets failed (and returns 0) for non-finite input or
// when the iteration does not settle; leaves failed untouched on success.
double LambertWShortfall(double a, double s, bool& failed);

}  // namespace delvorin
