#include "fit/two_site_lanes.h"

#include "fit/lane_clones.h"
#include "fit/two_site_kernel.h"

namespace delvorin {

DELVORIN_LANE_CLONES
void TwoSiteValues4(const TwoSiteTerms& m, const double* t, double* out) {
  const Double4 time{t[0], t[1], t[2], t[3]};
  Double4 value;
  two_site_kernel::Value(m, time, value);
  for (int l = 0; l < 4; ++l) out[l] = value[l];
}

DELVORIN_LANE_CLONES
void TwoSiteGradients4(const TwoSiteTerms& m, const double* t, std::span<const int> slots,
                       double* value, double* d) {
  const Double4 time{t[0], t[1], t[2], t[3]};
  Double4 v;
  std::array<Double4, kTwoSiteSlots> slopes;
  two_site_kernel::Gradient(m, time, v, slopes);
  for (int l = 0; l < 4; ++l) value[l] = v[l];
  for (size_t i = 0; i < slots.size(); ++i) {
    const int s = slots[i];
    for (size_t l = 0; l < 4; ++l) d[4 * i + l] = s < 0 ? 0 : slopes[static_cast<size_t>(s)][l];
  }
}

}  // namespace delvorin
