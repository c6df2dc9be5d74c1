// The "2 sites" and "2 state" models through the Fit button: on runs made by integrating
// their rate equations, Estimate gives starting values from which the fit converges and
// recovers the constants; the table shows each model's columns.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/kinetics/kinetics_row_status.h"
#include "fit/fit_status.h"
#include "fit/two_model_simulation.h"
#include "kinetics_page_fixture.h"

namespace delvorin::testing {
namespace {

// Sd of the noise added to each point; the fitted residual sd must come within 10 % of it.
constexpr double kTwoModelNoise = 0.2;
// One concentration per injection, doubling from 12.5 nM to 200 nM.
constexpr double kConcs[] = {12.5e-9, 25e-9, 50e-9, 100e-9, 200e-9};

// The test parameter is an index into Cases().
class TwoModelsTest : public KineticsPageFixture, public ::testing::WithParamInterface<int> {
 protected:
  // Five injections on flow cell 2 (50 s to 150 s), 0 to 400 s, each curve `simulate`d at
  // its concentration with Gaussian noise.
  void LoadSimulated(
      const std::function<std::vector<double>(const std::vector<double>&, double)>& simulate) {
    // A fixed seed gives the same noise on every run, so the fit and its tolerances are
    // repeatable.
    std::mt19937 random(5);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::vector<double> t;
    // 401 samples, one per second from 0 to 400 s.
    for (int i = 0; i <= 400; ++i) t.push_back(i);
    std::vector<TestCurve> curves;
    for (int i = 0; i < 5; ++i) {
      TestCurve c;
      c.flowCell = 2;
      c.injection = i + 1;
      c.x = t;
      c.y = simulate(t, kConcs[i]);
      for (double& y : c.y) y += kTwoModelNoise * gauss(random);
      curves.push_back(std::move(c));
    }
    ASSERT_TRUE(LoadCurves(a, curves));
    LayoutScheme(a);
    for (int i = 0; i < 5; ++i) {
      // Each injection's scheme cell gets its concentration as %g text (12.5e-9 becomes
      // "1.25e-08") and analyte 1, so all five curves form one analyte.
      const CellPos cell = InjectionCell(i + 1, a.Page.Data.Rows());
      char text[32];
      std::snprintf(text, sizeof text, "%g", kConcs[i]);
      a.Page.Data.SchemeGrid.SetText(cell.col, cell.row, text);
      a.Page.Compound.AnalyteSchemeGrid.SetText(cell.col, cell.row, "1");
    }
    // Concentrations are recomputed from the scheme before the pipeline runs from the raw stage,
    // so the records carry them.
    RecomputeConcentrations(a);
    a.RunPipeline(StageRaw);
  }
};

// truth pairs a parameter block with the value the data were simulated with; columns lists the
// table titles in order, the parameters first and then the KD columns.
struct ModelCase {
  const char* name;
  int model;
  std::function<std::vector<double>(const std::vector<double>&, double)> simulate;
  std::vector<std::pair<int, double>> truth;
  std::vector<std::string> columns;  // the table's titles
};

constexpr testdata::TwoSiteTruth kSites{2e5, 1e-3, 40, 1e6, 2e-2, 25};
constexpr testdata::TwoStateTruth kState{3e5, 2e-2, 1.5e-2, 4e-3, 50};

// Built once on first use and shared by both instantiations.
const std::vector<ModelCase>& Cases() {
  static const std::vector<ModelCase> cases = {
      {"2 sites",
       ModelTwoSite,
       [](const std::vector<double>& t, double c) {
         return testdata::IntegrateTwoSites(t, c, kSites, kInjectionStart, kInjectionEnd);
       },
       {{BlockKa, kSites.Ka},
        {BlockKd, kSites.Kd},
        {BlockRmax, kSites.Rmax},
        {BlockKa2, kSites.Ka2},
        {BlockKd2, kSites.Kd2},
        {BlockRmax2, kSites.Rmax2}},
       {"k^a", "k^d", "Rmax", "k^a2", "k^d2", "Rmax2", "K^D", "K^D2"}},
      {"2 state",
       ModelTwoState,
       [](const std::vector<double>& t, double c) {
         return testdata::IntegrateTwoState(t, c, kState, kInjectionStart, kInjectionEnd);
       },
       {{BlockKa, kState.Ka},
        {BlockKd, kState.Kd},
        {BlockKf, kState.Kf},
        {BlockKr, kState.Kr},
        {BlockRmax, kState.Rmax}},
       {"k^a", "k^d", "k^f", "k^r", "Rmax", "K^D"}},
  };
  return cases;
}

TEST_P(TwoModelsTest, TheFitFromEstimateRecoversTheModelsConstants) {
  const ModelCase& c = Cases()[static_cast<size_t>(GetParam())];
  SCOPED_TRACE(c.name);
  {
    LoadSimulated(c.simulate);
    Prepare(2, c.model);
    // The fit starts from the values Prepare leaves on flow cell 2.
    const FitRunResult result = FitFlowCell(a, 2, nullptr);
    ASSERT_TRUE(result.Ran);
    ASSERT_EQ(result.Status, FitOk);
    for (const auto& [block, value] : c.truth) {
      const ParameterBlock& b = Rec(0).Block(block);
      const char* key = kBlockKeys[static_cast<size_t>(block)];
      EXPECT_GT(b.Sd, 0) << key;
      // Each recovered constant must lie within four of its own sds of the true value.
      EXPECT_LT(std::fabs(b.Value - value), 4 * b.Sd) << key << " " << b.Value << " sd " << b.Sd;
      // Record 4 is the last curve of the same analyte and must carry the identical value.
      EXPECT_EQ(Rec(4).Value(block), b.Value) << key << ": the analyte's curves share it";
    }
    // ParseNumber falls back to -1, so an empty or unreadable label fails the check.
    EXPECT_NEAR(ParseNumber(a.Page.Kinetics.ChisqLabel, -1), kTwoModelNoise, 0.1 * kTwoModelNoise);
    for (size_t i = 0; i < c.columns.size(); ++i)
      EXPECT_EQ(Grid().Text(static_cast<int>(i) + 1, 0), c.columns[i]);
    // The KDs after the parameters are results with their sds, and copy as the table
    // shows them.
    for (size_t i = c.truth.size(); i < c.columns.size(); ++i) {
      const int col = static_cast<int>(i) + 1;
      const std::string& cell = Grid().Text(col, 1);
      EXPECT_NE(cell.find('('), std::string::npos) << c.columns[i] << " " << cell;
      // rfind at position 0 returning 0 means the copied text begins with the cell's text.
      EXPECT_EQ(KineticsCopyText(a, col, 1).rfind(cell, 0), 0u) << c.columns[i];
    }
  }
}

// Runs the test once per entry of Cases(): 0 is "2 sites", 1 is "2 state".
INSTANTIATE_TEST_SUITE_P(Models, TwoModelsTest, ::testing::Values(0, 1));

}  // namespace
}  // namespace delvorin::testing
