// The Lambert W function on its principal branch: the w >= -1 with w e^w = x, for
// x >= -1/e. Used by the mass-transport model.
#pragma once

namespace delvorin {

// W(x). Sets failed (and returns 0) for x below -1/e, and when the Halley iteration does
// not converge in double precision nor, on a second pass, in extended precision (which
// rescues arguments close to -1/e, where double rounding keeps the iteration from
// settling). Leaves failed untouched on success, so one flag can collect many calls.
double LambertW(double x, bool& failed);

}  // namespace delvorin
