// The Lambert W function on its principal branch: the w >= -1 with w e^w = x, for
// x >= -1/e. Used by the mass-transport model.
//
// R. M. Corless, G. H. Gonnet, D. E. G. Hare, D. J. Jeffrey, D. E. Knuth, "On the Lambert W
// function", Adv. Comput. Math. 5 (1996) 329-359: Halley's iteration (their eq. 5.9) and,
// for arguments past the range of double, the logarithmic form w + ln w = ln x.
#pragma once

namespace delvorin {

// W(x). Sets failed (and returns 0) for x below -1/e, and when the Halley iteration does
// not converge in double precision nor, on a second pass, in extended precision (which
// rescues arguments close to -1/e, where double rounding keeps the iteration from
// settling). Leaves failed untouched on success, so one flag can collect many calls.
double LambertW(double x, bool& failed);

// W of n arguments: w[i] is LambertW(x[i], failed) bit for bit, the Halley steps of sixteen
// at a time running side by side in vector lanes (four independent groups of four, whose
// operations the processor overlaps). Sets failed when any of them fails.
void LambertWMany(const double* x, double* w, int n, bool& failed);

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
