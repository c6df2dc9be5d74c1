/*
 * Evaluates the two-site model at four times at once: MakeSiteQuad sorts the times into a phase,
 * that phase's kernel computes the value or the full gradient in vector lanes, and the lanes are
 * copied out.
 */
#include "fit/two_site_lanes.h"

#include <cstring>

#include "fit/lane_clones.h"
#include "fit/two_site_phases.h"

namespace delvorin {

DELVORIN_LANE_CLONES
void TwoSiteValues4(const TwoSiteTerms& m, const double* t, double* out) {
  two_site_phases::SiteQuad q;
  two_site_phases::MakeSiteQuad(m, t, q);
  Double4 value;
  two_site_phases::ValueInPhase(m, q, value);
  std::memcpy(out, &value, sizeof value);
}

DELVORIN_LANE_CLONES
void TwoSiteGradients4(const TwoSiteTerms& m, const double* t, std::span<const int> slots,
                       double* value, double* d) {
  two_site_phases::SiteQuad q;
  two_site_phases::MakeSiteQuad(m, t, q);
  Double4 v;
  std::array<Double4, kTwoSiteSlots> slopes;
  // All nine slots are computed; only those named in `slots` are copied.
  two_site_phases::GradientInPhase(m, q, v, slopes);
  std::memcpy(value, &v, sizeof v);
  for (size_t i = 0; i < slots.size(); ++i) {
    const int s = slots[i];
    // Output i at time l lands at d[4 i + l]; a slot of -1 gives 0 in all four lanes.
    for (size_t l = 0; l < 4; ++l) d[4 * i + l] = s < 0 ? 0 : slopes[static_cast<size_t>(s)][l];
  }
}

}  // namespace delvorin
