// The two-site model at four times at once, for the fit's sums and the values of whole
// curves: bit for bit TwoSiteValueAt and TwoSiteGradientAt, the same operations in vector
// lanes (two_site_kernel.h).
#pragma once

#include <span>

#include "fit/two_site_model.h"

namespace delvorin {

// TwoSiteValueAt at t[0..3] into out[0..3].
void TwoSiteValues4(const TwoSiteTerms& m, const double* t, double* out);

// TwoSiteGradientAt at t[0..3]: the values into value[0..3], and the derivatives by the
// slots `slots` (TwoSiteSlot, or -1 for a parameter the model does not move: 0), output i
// at the four times into d[4 i .. 4 i + 3].
void TwoSiteGradients4(const TwoSiteTerms& m, const double* t, std::span<const int> slots,
                       double* value, double* d);

}  // namespace delvorin
