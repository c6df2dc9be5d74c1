/*
 * Splits positions first..last into the groups that links join, with a union-find over curve
 * positions. Each link from a record's block to another record in the range merges the two
 * positions' sets. Each resulting set that holds at least one included curve with a model becomes
 * one mask.
 */
#include "fit/linked_groups.h"

#include <numeric>

#include "fit/free_parameters.h"

namespace delvorin {
namespace {

// Finds the set's root, pointing each visited node at its grandparent on the way (path halving) so
// later lookups are shorter.
int Root(std::vector<int>& parent, int i) {
  while (parent[static_cast<size_t>(i)] != i) {
    parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
    i = parent[static_cast<size_t>(i)];
  }
  return i;
}

}  // namespace

std::vector<std::vector<uint8_t>> LinkedFitGroups(int first, int last, const KineticCurves& curves,
                                                  std::span<const TCurveKinetics> records) {
  std::vector<std::vector<uint8_t>> groups;
  const int count = curves.Count();
  if (first < 0 || last >= count || first > last) return groups;
  // Position of each record within the range, to follow a link back to its curve.
  std::vector<int> positionOf(records.size(), -1);
  // If several positions hold the same record, the last of them is the one a link leads back to.
  for (int k = first; k <= last; ++k) {
    const int r = curves.RecordOf[static_cast<size_t>(k)];
    if (r >= 0 && static_cast<size_t>(r) < records.size()) positionOf[static_cast<size_t>(r)] = k;
  }
  std::vector<int> parent(static_cast<size_t>(count));
  std::iota(parent.begin(), parent.end(), 0);
  for (int k = first; k <= last; ++k) {
    const int r = curves.RecordOf[static_cast<size_t>(k)];
    if (r < 0 || static_cast<size_t>(r) >= records.size()) continue;
    const TCurveKinetics& record = records[static_cast<size_t>(r)];
    for (int b = 0; b < kBlockCount; ++b) {
      if (!FollowsOtherCurve(record, b, r, records.size())) continue;
      const int target = positionOf[static_cast<size_t>(record.Block(b).LinkTarget)];
      // A link to a record outside the range leaves target at -1 and joins nothing.
      if (target >= 0) parent[static_cast<size_t>(Root(parent, k))] = Root(parent, target);
    }
  }
  std::vector<int> groupOfRoot(static_cast<size_t>(count), -1);
  // Curves without a model or not included were still merged above, so they can connect two
  // modelled curves, but they get no flag; a set none of whose members qualify yields no group.
  for (int k = first; k <= last; ++k) {
    const int r = curves.RecordOf[static_cast<size_t>(k)];
    if (r < 0 || static_cast<size_t>(r) >= records.size()) continue;
    if (!HasModel(records[static_cast<size_t>(r)]) || !curves.Includes(k)) continue;
    int& g = groupOfRoot[static_cast<size_t>(Root(parent, k))];
    if (g < 0) {
      g = static_cast<int>(groups.size());
      groups.emplace_back(static_cast<size_t>(count), uint8_t{0});
    }
    groups[static_cast<size_t>(g)][static_cast<size_t>(k)] = 1;
  }
  return groups;
}

}  // namespace delvorin
