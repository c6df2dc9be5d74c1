// The search along one side of a likelihood profile: where a profile that is 0 at the
// estimate first reaches its threshold.
#pragma once

#include <functional>

namespace delvorin {

// The profile at a value: the rise of chi-square over its minimum with the parameter held
// there and everything else refitted; NaN when it cannot be computed (a stop included).
using ProfileFunction = std::function<double(double value)>;

struct ProfileEnd {
  double Value = 0;
  bool Determined = false;  // the profile reached the threshold before the bound
  bool Failed = false;      // an evaluation failed or was stopped
};

// From `estimate` towards `direction` (+1 or -1): steps of `step`, doubled while the profile
// stays below `threshold` (or set by the profile's quadratic growth when that is longer),
// never beyond `bound` (a finite value, reached at the end: a profile still below there
// leaves the side undetermined); then regula falsi (Illinois) on the bracket until it is
// narrower than `tolerance` times the distance from the estimate. At most `maxSteps`
// outward steps: a profile that has not risen by then is not determined either.
ProfileEnd SearchProfileEnd(const ProfileFunction& profile, double estimate, int direction,
                            double step, double threshold, double bound, double tolerance = 1e-4,
                            int maxSteps = 60);

// The 97.5 % quantile of Student's t with `freedom` degrees of freedom (its square is the
// 95 % quantile of F(1, freedom)); the normal quantile when freedom is not positive.
double StudentT975(double freedom);

}  // namespace delvorin
