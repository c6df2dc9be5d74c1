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
  std::vector<std::vector<int>> entries(At(m + 1));
  for (size_t i = 0; i < data.size(); ++i)
    if (data[i].Analyte >= 1 && data[i].Analyte <= m)
      entries[At(data[i].Analyte)].push_back(static_cast<int>(i));
  std::vector<AffinityGroup> groups;
  AffinityGroup shared;
  const bool globalFitted = slots.Fitted[At(kGlobalRmaxSlot)] != 0;
  if (globalFitted) shared.Slots.push_back(kGlobalRmaxSlot);
  for (int g = 1; g <= m; ++g) {
    if (!slots.Active[At(KdSlot(g))] || entries[At(g)].empty()) continue;
    // An analyte joined by the global Rmax takes part through its data even with nothing
    // of its own to fit; one on its own without a fitted slot has nothing to fit.
    const bool joined = globalFitted && UsesGlobalRmax(slots, g);
    AffinityGroup own;
    AffinityGroup& group = joined ? shared : own;
    AddOwnSlots(slots, g, group);
    if (!joined && own.Slots.empty()) continue;
    group.Analytes.push_back(g);
    group.Data.insert(group.Data.end(), entries[At(g)].begin(), entries[At(g)].end());
    if (!joined) groups.push_back(std::move(own));
  }
  // The shared group's entries in the order of the data, as one run over them all reads them.
  std::sort(shared.Data.begin(), shared.Data.end());
  if (!shared.Analytes.empty()) groups.insert(groups.begin(), std::move(shared));
  return groups;
}

AffinityFitResult FitAffinityGroup(std::span<const AffinityResponse> data, AffinitySlots& slots,
                                   const AffinityGroup& group) {
  // The group's analytes renumbered 1, 2, ... in slots of their own, so that a group costs
  // time in proportion to its own size whatever the number of analytes of the flow cell.
  const int k = static_cast<int>(group.Analytes.size());
  AffinitySlots own(k);
  std::vector<int> from(At(own.Size()), 0);  // each compact slot's slot in `slots`
  from[kGlobalRmaxSlot] = kGlobalRmaxSlot;
  for (int j = 1; j <= k; ++j) {
    const int g = group.Analytes[At(j - 1)];
    for (int o = 0; o < 4; ++o) from[At(KdSlot(j) + o)] = KdSlot(g) + o;
  }
  for (size_t i = 1; i < from.size(); ++i) {
    const auto f = At(from[i]);
    own.Scale[i] = slots.Scale[f];
    own.Multiplier[i] = slots.Multiplier[f];
    own.Active[i] = slots.Active[f];
    own.Fitted[i] = std::binary_search(group.Slots.begin(), group.Slots.end(), from[i]) ? 1 : 0;
  }
  std::vector<AffinityResponse> part;
  part.reserve(group.Data.size());
  for (const int i : group.Data) {
    part.push_back(data[At(i)]);
    const auto at =
        std::lower_bound(group.Analytes.begin(), group.Analytes.end(), part.back().Analyte);
    part.back().Analyte = static_cast<int>(at - group.Analytes.begin()) + 1;
  }
  AffinityFitter fitter(part, own);
  AffinityFitResult result = fitter.Fit();
  std::vector<double> value, sd;
  for (size_t i = 1; i < from.size(); ++i) {
    if (!own.Fitted[i]) continue;
    value.push_back(result.Value[i]);
    sd.push_back(result.Sd[i]);
    if (result.Converged) slots.Multiplier[At(from[i])] = own.Multiplier[i];
  }
  result.Value = std::move(value);
  result.Sd = std::move(sd);
  return result;
}

}  // namespace delvorin
