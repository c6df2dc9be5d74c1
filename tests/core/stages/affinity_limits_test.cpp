// The KD an affinity site shows: the fitted value, or the limit the data let it exceed.
#include "core/stages/affinity_limits.h"

#include <gtest/gtest.h>

#include <vector>

namespace delvorin {
namespace {

struct ShownCase {
  const char* name;
  double kd;
  bool rmaxFitted;
  bool notReached;
  double shown;
};

TEST(AffinityLimits, AKdTheDataDoNotReachIsShownAsTheHighestConcentration) {
  const double cmax = 400e-9;
  const std::vector<ShownCase> cases = {
      {"fitted Rmax, KD inside the series", 25e-9, true, false, 25e-9},
      {"fitted Rmax, KD beyond the series", 5e-6, true, true, -cmax},
      {"fitted Rmax, top response below half of it", 300e-9, true, true, -cmax},
      // A known Rmax lets the responses fix KD beyond the series, up to a hundred times it.
      {"fixed Rmax, KD beyond the series", 39e-6, false, true, 39e-6},
      {"fixed Rmax, KD beyond a hundred times it", 41e-6, false, true, -100 * cmax},
  };
  for (const ShownCase& c : cases)
    EXPECT_DOUBLE_EQ(LimitedKdDisplay(c.kd, cmax, c.rmaxFitted, c.notReached), c.shown) << c.name;
}

}  // namespace
}  // namespace delvorin
