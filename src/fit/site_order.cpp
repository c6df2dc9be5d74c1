/*
 * Reorders the two sites of each included record by swapping their ka, kd and Rmax blocks whole,
 * as OrderSites decides. Only records whose model has a kd2 block qualify. Each pair of blocks
 * must also share fit and link settings. Because values and flags move together, a swap keeps each
 * site's settings with its values.
 */
#include "fit/site_order.h"

#include <array>
#include <utility>

#include "fit/model_description.h"
#include "fit/two_site_model.h"

namespace delvorin {
namespace {

constexpr std::array<std::pair<int, int>, 3> kSitePairs = {
    {{BlockKa, BlockKa2}, {BlockKd, BlockKd2}, {BlockRmax, BlockRmax2}}};

bool SameSettings(const ParameterBlock& a, const ParameterBlock& b) {
  // Link targets are compared only for linked blocks.
  return a.Fit == b.Fit && a.Linked == b.Linked && (a.Linked == 0 || a.LinkTarget == b.LinkTarget);
}

bool Swappable(const TCurveKinetics& r) {
  const KineticModelDescription* model = ModelOf(r);
  if (model == nullptr || !model->Has(BlockKd2)) return false;
  for (const auto& [one, two] : kSitePairs)
    if (!SameSettings(r.Block(one), r.Block(two))) return false;
  return true;
}

bool WantsSwap(const TCurveKinetics& r) {
  TwoSiteSet set;
  set.Site1.Kd.Value = r.Value(BlockKd);
  set.Site2.Kd.Value = r.Value(BlockKd2);
  // Only the two kd values reach OrderSites, so the swap is decided by kd alone.
  return OrderSites(set);
}

}  // namespace

bool OrderFittedSites(int first, int last, const KineticCurves& curves,
                      std::span<TCurveKinetics> records) {
  // Linked blocks hold their targets' values, so the curves of a group decide alike.
  bool swapped = false;
  for (int k = first; k <= last; ++k) {
    if (!curves.Includes(k)) continue;
    // Positions that the curves exclude are skipped. RecordOf maps each included position to the
    // record it updates.
    TCurveKinetics& r = records[static_cast<size_t>(curves.RecordOf[static_cast<size_t>(k)])];
    if (!Swappable(r) || !WantsSwap(r)) continue;
    for (const auto& [one, two] : kSitePairs) std::swap(r.Block(one), r.Block(two));
    swapped = true;
  }
  return swapped;
}

}  // namespace delvorin
