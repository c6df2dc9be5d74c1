// The closed-form models at four times at once, for the drawing, the residuals and the
// statistics of whole curves.
#pragma once

#include "fit/kinetic_model.h"

namespace delvorin {

// ModelValueAt of the dissociation-only or the 1:1 model (terms.Model 1 or 2) at the times
// t[0..3] into out[0..3], bit for bit: the same operations in vector lanes.
void ClosedFormValues4(const ModelTerms& terms, const double* t, double* out);

// The exponentials of the mass-transport model at four times t[0..3] after the injection
// start, bit for bit those of the scalar model: for t <= te the association's exponent
// alpha - beta (t - ts) into exponent[l] and the argument of W, alpha e^exponent, into
// x[l]; after te the argument of the dissociation's W, -q e^-(gamma kd (t - te) + q), with
// q = Re / delta, into x[l]. Only meaningful for a model that binds.
void MassTransportArguments4(const ModelTerms& terms, const double* t, double* exponent, double* x);

// The mass-transport model at sixteen times t[0..15] into out[0..15], the W of each time
// started from the W nearW[l] of the argument nearX[l] that a nearby model took at the
// same time (LambertWStartNear): the values ModelValuesAtMany gives for items with these
// NearW and NearX, in vector lanes throughout. False, with nothing written, where that
// does not serve (a model that does not bind or carries a failed W, an argument past the
// branch point or taken in logarithmic form, no usable start, no convergence):
// ModelValuesAtMany handles those.
bool MassTransportValuesNear16(const ModelTerms& terms, const double* t, const double* nearW,
                               const double* nearX, double* out);

// How the argument of W of a model with one parameter moved (`moved`) follows from the
// base model's at the same time: x' = x e^(c0 + c1 u), with u = t - ts during the
// injection and u = t - te after it. During it x = alpha e^(alpha - beta u), so
// c0 = ln(alpha' / alpha) + alpha' - alpha and c1 = beta - beta'; after it
// x = -q e^-(gamma kd u + q), so c0 = ln(q' / q) - (q' - q) and c1 = gamma kd - gamma kd'.
// Usable is false where a model does not bind or carries a failure, the injection times
// differ, or a constant is not finite.
struct ArgumentShift {
  double During0 = 0;
  double During1 = 0;
  double After0 = 0;
  double After1 = 0;
  bool Usable = false;
};
ArgumentShift MakeArgumentShift(const ModelTerms& base, const ModelTerms& moved);

// The base model's quantities at sixteen times that every moved model's W starts from:
// its W and argument, and the factors of W's Taylor polynomial of degree two about them
// (LambertWStartNear's, written for the relative change p of the argument:
// W(x (1 + p)) ~ w + a (1 - b a), a = p w / (1 + w), b = (w + 2) / (2 (1 + w))).
struct MovedModelStarts16 {
  double T[16];
  double U[16];  // t - ts during the injection, t - te after it
  double W[16];
  double X[16];
  double A[16];
  double B[16];
  double ExpW[16];  // e^w
};

// Fills `starts` from the base model's W and arguments at t[0..15] (ModelAtFourTimes's W
// and X); false where one of them does not serve as a start (an argument taken in
// logarithmic form or near the exponential's limits, none needed, W near the branch
// point).
bool PrepareMovedModelStarts16(const ModelTerms& base, const double* t, const double* w,
                               const double* x, MovedModelStarts16& starts);

// The model `moved` at the sixteen times of `starts` into out[0..15]: its arguments of W
// from the base model's (shift, MakeArgumentShift's), where e^(c0 + c1 u) is close to 1
// and taken by its Taylor series, and its W by Newton's iteration with LambertW's
// stopping test from the base model's W moved along W's Taylor polynomial, e^w following
// the base model's e^w by the same series for each change of w. The values of
// the model evaluated alone, but for rounding (W as accurate). False, with nothing
// written, where that does not serve (the shift too large, an argument past the branch
// point or in logarithmic form, no convergence).
bool MassTransportValuesMoved16(const ModelTerms& moved, const ArgumentShift& shift,
                                const MovedModelStarts16& starts, double* out);

}  // namespace delvorin
