// The labels of a two-site fit: site 1 is the site with the smaller kd after the fit, its
// values and sds moved with it, unless the user set the two sites apart.
#include "fit/site_order.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fit/fit_control.h"
#include "fit/fit_status.h"
#include "fit/kinetic_fit.h"
#include "kinetic_test_data.h"
#include "two_model_simulation.h"

namespace delvorin {
namespace {

using testdata::CurveGroup;

constexpr testdata::TwoSiteTruth kTruth{2e5, 1e-3, 40, 1e6, 2e-2, 25};

// Four curves (25 to 200 nM), injection from 0 to 150 s, all linked to curve 0, the sites'
// start values given (site 1 first).
CurveGroup TwoSiteRun(const testdata::TwoSiteTruth& start) {
  CurveGroup g;
  const std::vector<double> t = testdata::Seconds(0, 400);
  testdata::Noise noise(11);
  for (double c : {25e-9, 50e-9, 100e-9, 200e-9}) {
    std::vector<double> y = testdata::IntegrateTwoSites(t, c, kTruth, 0, 150);
    for (double& v : y) v += 0.2 * noise.Normal();
    g.Add(t, y);
    g.Records.back().ModelType = ModelTwoSite;
    g.Records.back().Block(BlockConc).Value = c;
  }
  g.SetAll(BlockStop, 150);
  const std::pair<int, double> values[] = {{BlockKa, start.Ka},     {BlockKd, start.Kd},
                                           {BlockRmax, start.Rmax}, {BlockKa2, start.Ka2},
                                           {BlockKd2, start.Kd2},   {BlockRmax2, start.Rmax2}};
  for (const auto& [block, value] : values) {
    g.SetAll(block, value);
    g.FitAll(block);
    g.LinkAll(block, 0);
  }
  return g;
}

TEST(SiteOrder, AFitEndsWithTheSlowerSiteFirstUnlessTheUserSetTheSitesApart) {
  struct Case {
    const char* name;
    testdata::TwoSiteTruth start;
    bool fixKd2;  // the user fixed site 2's kd: the sites keep their places
    bool slowFirst;
  };
  const testdata::TwoSiteTruth swapped{1.2e6, 1.5e-2, 20, 1.5e5, 1.5e-3, 45};
  const std::vector<Case> cases = {
      {"started in order", {1.5e5, 1.5e-3, 45, 1.2e6, 1.5e-2, 20}, false, true},
      {"started with the fast site first", swapped, false, true},
      {"the fast site first and its partner fixed",
       {1.2e6, 2e-2, 20, 1.5e5, 1e-3, 45},
       true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurveGroup g = TwoSiteRun(c.start);
    if (c.fixKd2) g.FitAll(BlockKd2, false);
    FitControl control;
    ASSERT_EQ(RunKineticFit(0, 3, g.View(), {}, control, g.Records), FitOk);
    const TCurveKinetics& r = g.Records[0];
    EXPECT_EQ(r.Value(BlockKd) < r.Value(BlockKd2), c.slowFirst);
    if (!c.slowFirst) continue;
    // The values, and the sds beside them, are those of the sites as now labelled.
    const std::pair<int, double> truth[] = {{BlockKa, kTruth.Ka},     {BlockKd, kTruth.Kd},
                                            {BlockRmax, kTruth.Rmax}, {BlockKa2, kTruth.Ka2},
                                            {BlockKd2, kTruth.Kd2},   {BlockRmax2, kTruth.Rmax2}};
    for (const auto& [block, value] : truth) {
      const ParameterBlock& b = r.Block(block);
      EXPECT_GT(b.Sd, 0) << kBlockKeys[static_cast<size_t>(block)];
      EXPECT_LT(std::fabs(b.Value - value), 4 * b.Sd)
          << kBlockKeys[static_cast<size_t>(block)] << " " << b.Value << " sd " << b.Sd;
    }
    // Every curve follows the same, reordered sites.
    for (const TCurveKinetics& other : g.Records) EXPECT_EQ(other.Value(BlockKd), r.Value(BlockKd));
    EXPECT_GT(r.SecondKDSd, 0);
  }
}

}  // namespace
}  // namespace delvorin
