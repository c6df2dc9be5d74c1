// The window's "has the analysis changed?" keeps the loaded curves as a digest: any change
// to a curve's bytes in the method file's binary block, however small, must still show.
#include "io/method_changes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/analysis.h"
#include "support/recording_host.h"
#include "support/synthetic_run.h"

namespace delvorin {
namespace {

TEST(MethodChangeState, EveryChangeToALoadedCurveShows) {
  struct Case {
    const char* what;
    std::function<void(StageBuffer&, CurveInfo&)> edit;
  };
  const std::vector<Case> cases = {
      {"the last bit of a response",
       [](StageBuffer& raw, CurveInfo&) { raw.Y(1)[3] = std::nextafter(raw.Y(1)[3], 1e9); }},
      {"a time", [](StageBuffer& raw, CurveInfo&) { raw.X(0)[0] += 0.5; }},
      {"a point's mark", [](StageBuffer& raw, CurveInfo&) { raw.PointFlags(1)[6] = 1; }},
      {"the point count", [](StageBuffer& raw, CurveInfo&) { raw.PointCount[0] -= 1; }},
      {"a flow cell", [](StageBuffer&, CurveInfo& info) { info.FlowCell[1] = 3; }},
      {"two responses swapped",
       [](StageBuffer& raw, CurveInfo&) { std::swap(raw.Y(0)[2], raw.Y(0)[5]); }},
  };
  for (const Case& c : cases) {
    testing::RecordingHost host;
    Analysis a(host);
    ASSERT_TRUE(testing::LoadCurves(
        a, {testing::SampledCurve(2, 1, 0, 1, 7, [](double t) { return 10 + t; }),
            testing::SampledCurve(2, 2, 0, 1, 7, [](double t) { return 20 - t; })}));
    MethodBaseline baseline;
    baseline.Mark(a);
    EXPECT_FALSE(baseline.Changed(a)) << c.what;
    c.edit(a.Store.Raw(), a.Store.Info());
    EXPECT_TRUE(baseline.Changed(a)) << c.what;
  }
}

}  // namespace
}  // namespace delvorin
