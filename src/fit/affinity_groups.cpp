#include "fit/affinity_groups.h"

#include <algorithm>

namespace delvorin {
namespace {

size_t At(int i) {
  return static_cast<size_t>(i);
}

// Whether the analyte's isotherm reads the global Rmax: a site without a local Rmax.
bool UsesGlobalRmax(const AffinitySlots& slots, int g) {
  if (!slots.Active[At(LocalRmaxSlot(g))]) return true;
  return slots.Fitted[At(Kd2Slot(g))] && !slots.Active[At(LocalRmax2Slot(g))];
}

void AddOwnSlots(const AffinitySlots& slots, int g, AffinityGroup& group) {
  for (int i = KdSlot(g); i <= LocalRmax2Slot(g); ++i)
    if (slots.Fitted[At(i)]) group.Slots.push_back(i);
}

}  // namespace

std::vector<AffinityGroup> AffinityGroupsOf(const AffinitySlots& slots,
                                            std::span<const AffinityResponse> data) {
  const int m = slots.Analytes();
  std::vector<int> responses(At(m + 1), 0);
  for (const AffinityResponse& r : data)
    if (r.Analyte >= 1 && r.Analyte <= m) ++responses[At(r.Analyte)];
  std::vector<AffinityGroup> groups;
  AffinityGroup shared;
  const bool globalFitted = slots.Fitted[At(kGlobalRmaxSlot)] != 0;
  if (globalFitted) shared.Slots.push_back(kGlobalRmaxSlot);
  for (int g = 1; g <= m; ++g) {
    if (!slots.Active[At(KdSlot(g))] || responses[At(g)] == 0) continue;
    // An analyte joined by the global Rmax takes part through its data even with nothing
    // of its own to fit; one on its own without a fitted slot has nothing to fit.
    const bool joined = globalFitted && UsesGlobalRmax(slots, g);
    AffinityGroup own;
    AffinityGroup& group = joined ? shared : own;
    AddOwnSlots(slots, g, group);
    if (!joined && own.Slots.empty()) continue;
    group.Analytes.push_back(g);
    group.Responses += responses[At(g)];
    if (!joined) groups.push_back(std::move(own));
  }
  if (!shared.Analytes.empty()) groups.insert(groups.begin(), std::move(shared));
  return groups;
}

AffinityFitResult FitAffinityGroup(std::span<const AffinityResponse> data, AffinitySlots& slots,
                                   const AffinityGroup& group) {
  AffinitySlots own = slots;
  std::fill(own.Fitted.begin(), own.Fitted.end(), 0);
  for (const int i : group.Slots) own.Fitted[At(i)] = 1;
  std::vector<AffinityResponse> part;
  part.reserve(At(group.Responses));
  for (const AffinityResponse& r : data)
    if (std::binary_search(group.Analytes.begin(), group.Analytes.end(), r.Analyte))
      part.push_back(r);
  AffinityFitter fitter(part, own);
  AffinityFitResult result = fitter.Fit();
  std::vector<double> value(result.Value.size(), 0.0), sd(result.Sd.size(), 0.0);
  for (const int i : group.Slots) {
    value[At(i)] = result.Value[At(i)];
    sd[At(i)] = result.Sd[At(i)];
    if (result.Converged) slots.Multiplier[At(i)] = own.Multiplier[At(i)];
  }
  result.Value = std::move(value);
  result.Sd = std::move(sd);
  return result;
}

}  // namespace delvorin
