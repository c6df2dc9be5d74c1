// Builds loaded data in a curve store directly, as a reader would, for tests.
#pragma once

#include <vector>

#include "core/analysis.h"
#include "core/curve_store.h"

namespace delvorin::testing {

struct TestCurve {
  int flowCell = 1;
  int injection = 1;
  double concentration = 0.0;
  std::vector<double> x;
  std::vector<double> y;
};

// A curve sampled every dt seconds from t0, with y = f(t).
template <typename F>
TestCurve SampledCurve(int flowCell, int injection, double t0, double dt, int n, F f) {
  TestCurve c{flowCell, injection, 0.0, {}, {}};
  for (int j = 0; j < n; ++j) {
    const double t = t0 + dt * j;
    c.x.push_back(t);
    c.y.push_back(f(t));
  }
  return c;
}

// Fills StageRaw and the CurveInfo arrays with the curves; capacity is the longest curve.
// Returns false when the store refused the allocation.
bool FillRaw(CurveStore& store, const std::vector<TestCurve>& curves);
// The same, then marks the data loaded as a successful read does.
bool LoadCurves(Analysis& analysis, const std::vector<TestCurve>& curves);

}  // namespace delvorin::testing
