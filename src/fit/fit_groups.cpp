/*
 * Splits a range of curve positions into independently fittable groups and fits one group.
 * KineticFitGroups maps each active record to its offset, joins each curve to any link target in
 * the range with a union-find, marks the sets holding a free parameter, numbers those sets by
 * their first position and collects their positions. RunKineticFitGroup copies the curves with
 * Include cut down to one group's positions and runs RunKineticFit over that group's lowest to
 * highest position.
 */
#include "fit/fit_groups.h"

#include <algorithm>
#include <numeric>

#include "fit/fit_status.h"
#include "fit/free_parameters.h"

namespace delvorin {
namespace {

// Union-find over the positions of one range, by offset from its first position.
class PositionSets {
 public:
  explicit PositionSets(size_t count) : parent_(count) {
    std::iota(parent_.begin(), parent_.end(), size_t{0});
  }
  size_t Find(size_t i) {
    while (parent_[i] != i) {
      // Path halving: each visited node is pointed at its grandparent, which shortens later Find
      // calls.
      parent_[i] = parent_[parent_[i]];
      i = parent_[i];
    }
    return i;
  }
  // The smaller root stays, so each set is named by its first position.
  void Join(size_t a, size_t b) {
    a = Find(a);
    b = Find(b);
    if (a != b) parent_[std::max(a, b)] = std::min(a, b);
  }

 private:
  std::vector<size_t> parent_;
};

}  // namespace

std::vector<std::vector<int>> KineticFitGroups(int first, int last, const KineticCurves& curves,
                                               std::span<const TCurveKinetics> records) {
  std::vector<std::vector<int>> groups;
  // An inverted or inconsistent range yields no groups at all.
  if (first > last || !curves.Consistent(first, last, records.size())) return groups;
  const auto count = static_cast<size_t>(last - first + 1);
  // Where each record sits in the range, for the link targets.
  std::vector<int> offsetOf(records.size(), -1);
  const auto recordAt = [&](size_t i) { return curves.RecordOf[i + static_cast<size_t>(first)]; };
  const auto active = [&](size_t i) {
    return curves.Includes(first + static_cast<int>(i)) &&
           HasModel(records[static_cast<size_t>(recordAt(i))]);
  };
  for (size_t i = 0; i < count; ++i) {
    // Records of inactive positions keep -1, so links to them join nothing.
    if (active(i)) offsetOf[static_cast<size_t>(recordAt(i))] = static_cast<int>(i);
  }
  PositionSets sets(count);
  for (size_t i = 0; i < count; ++i) {
    if (!active(i)) continue;
    const int curve = recordAt(i);
    const TCurveKinetics& record = records[static_cast<size_t>(curve)];
    for (int b = BlockKm; b < kBlockCount; ++b) {
      if (!FollowsOtherCurve(record, b, curve, records.size())) continue;
      const int target = offsetOf[static_cast<size_t>(record.Block(b).LinkTarget)];
      // A target outside the range or inactive has offset -1 and is skipped.
      if (target >= 0) sets.Join(i, static_cast<size_t>(target));
    }
  }
  // Number the sets that hold a free parameter by their first position.
  std::vector<int> groupOf(count, -1);
  for (size_t i = 0; i < count; ++i) {
    if (!active(i)) continue;
    const int curve = recordAt(i);
    if (!HasFreeParameter(records[static_cast<size_t>(curve)], curve, records.size())) continue;
    // A 0 on the set's root marks it as holding a free parameter; -1 means none.
    groupOf[sets.Find(i)] = 0;
  }
  for (size_t i = 0; i < count; ++i) {
    // Only marked roots are numbered, ascending with i, so groups follow their first positions.
    if (groupOf[i] != 0 || sets.Find(i) != i) continue;
    // Numbers start at 1, keeping 0 as the mark. With offsets 0 to 3, 1 linked to 0, 3 linked to 2
    // and only 0 free, one group {first, first+1} results.
    groupOf[i] = static_cast<int>(groups.size()) + 1;
    groups.emplace_back();
  }
  for (size_t i = 0; i < count; ++i) {
    if (!active(i)) continue;
    const int group = groupOf[sets.Find(i)];
    if (group > 0) groups[static_cast<size_t>(group - 1)].push_back(first + static_cast<int>(i));
  }
  return groups;
}

int RunKineticFitGroup(std::span<const int> positions, const KineticCurves& curves,
                       const FitProgressFunction& progress, const FitControl& control,
                       std::span<TCurveKinetics> records) {
  if (positions.empty()) return FitNoParameters;
  const auto [low, high] = std::minmax_element(positions.begin(), positions.end());
  // Any position outside the curves makes the whole group a bad request.
  if (*low < 0 || *high >= curves.Count()) return FitBadArrayFormat;
  std::vector<uint8_t> include(static_cast<size_t>(curves.Count()), 0);
  for (const int k : positions) {
    if (curves.Includes(k)) include[static_cast<size_t>(k)] = 1;
  }
  KineticCurves group = curves;
  // The copy leaves the caller's Include flags untouched while the run sees only this group.
  group.Include = include;
  return RunKineticFit(*low, *high, group, progress, control, records);
}

}  // namespace delvorin
