// The closed-form models at four times at once, for the drawing, the residuals and the
// statistics of whole curves.
#pragma once

#include "fit/kinetic_model.h"

namespace delvorin {

// ModelValueAt of the dissociation-only or the 1:1 model (terms.Model 1 or 2) at the times
// t[0..3] into out[0..3], bit for bit: the same operations in vector lanes.
void ClosedFormValues4(const ModelTerms& terms, const double* t, double* out);

}  // namespace delvorin
