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

}  // namespace delvorin
