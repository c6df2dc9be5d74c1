// The fit benchmark compares the Fit action, the engine alone and other tools on the same
// curves from the same start values: the records it builds for the engine alone must be
// those that the program's kinetics stage, model choice and Estimate leave.
#include "kinetic_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/host.h"
#include "kinetic_action_run.h"
#include "rate_equations.h"

namespace delvorin::bench {
namespace {

SeriesDesign SmallDesign() {
  SeriesDesign d;
  d.Points = 240;
  d.FirstTime = -20;
  d.Te = 100;
  d.Injections = {4, 3};
  return d;
}

TEST(KineticSeries, LaidOutByFlowCellAndAnalyte) {
  const Series s = Simulate(SmallDesign());
  ASSERT_EQ(s.CurveCount(), 3 * 7);
  ASSERT_EQ(s.Groups.size(), 6u);
  for (size_t f = 0; f < 3; ++f) {
    EXPECT_EQ(s.FlowCellFirst[f], static_cast<int>(f) * 7);
    EXPECT_EQ(s.FlowCellLast[f], static_cast<int>(f) * 7 + 6);
  }
  // Each analyte's series rises two-fold to the top concentration.
  EXPECT_DOUBLE_EQ(s.Conc(3), 50e-9);
  EXPECT_DOUBLE_EQ(s.Conc(0), 50e-9 / 8);
  EXPECT_DOUBLE_EQ(s.Conc(6), 50e-9);
  // Nothing binds before the injection; the top concentration binds most.
  const double* y = s.Y.data();
  EXPECT_LT(std::fabs(y[0]), 5 * s.Design.Noise);
  const size_t end = static_cast<size_t>(s.Design.Te - s.Design.FirstTime);
  EXPECT_GT(y[s.Curves().Offset(3) + end], y[s.Curves().Offset(0) + end]);
}

// The curves of the two-site and two-state experiments are their rate equations' solutions
// with each analyte's constants and each flow cell's capacities.
TEST(KineticSeries, ModelsBeyondOneToOneFollowTheirRateEquations) {
  using simulation::RateModel;
  const struct {
    SeriesDesign Design;
    RateModel Equations;
  } cases[] = {{TwoSiteDesign(), RateModel::TwoSites}, {TwoStateDesign(), RateModel::TwoState}};
  for (const auto& c : cases) {
    SeriesDesign d = c.Design;
    d.Noise = 0;
    const Series s = Simulate(d);
    for (const Group& g : s.Groups) {
      const AnalyteTruth& truth = d.Analytes[static_cast<size_t>(g.Analyte)];
      const SecondTruth& second = d.Second[static_cast<size_t>(g.Analyte)];
      const double rmax = d.RmaxStep * (g.FlowCell + 1);
      const simulation::RateConstants k{truth.Ka,   truth.Kd,   rmax * truth.RmaxFactor,
                                        second.Ka2, second.Kd2, rmax * second.Rmax2Factor,
                                        second.Kf,  second.Kr,  0};
      const int last = g.First + g.Count - 1;
      const std::span<const double> t(s.X.data() + s.Curves().Offset(last),
                                      static_cast<size_t>(d.Points));
      const std::vector<double> want =
          simulation::IntegrateResponse(c.Equations, k, {s.Conc(last), d.Ts, d.Te}, t);
      for (size_t i = 0; i < want.size(); i += 7) {
        EXPECT_NEAR(s.Y[s.Curves().Offset(last) + i], want[i], 1e-8 * (1 + want[i]))
            << "model " << d.Model << " flow cell " << g.FlowCell << " analyte " << g.Analyte
            << " t " << t[i];
      }
    }
  }
}

TEST(KineticSeries, StartRecordsAreThoseOfTheFitAction) {
  const Series s = Simulate(SmallDesign());
  for (int model : {ModelBinding, ModelMassTransport}) {
    QuietHost host;
    Analysis a(host);
    ASSERT_TRUE(LoadSeries(a, s));
    ASSERT_EQ(ChooseModel(a, s, model), "");
    const std::vector<TCurveKinetics>& program = a.Store.Info().Kinetics;
    const std::vector<TCurveKinetics> bench = StartRecords(s, model);
    ASSERT_EQ(program.size(), bench.size());
    // The slot holds the simulated curves in the series' order.
    const StageBuffer& slot = a.Store.Slot(StageKinetics);
    ASSERT_EQ(slot.CurveCount, s.CurveCount());
    for (int k = 0; k < s.CurveCount(); ++k) {
      EXPECT_EQ(slot.RawCurve[static_cast<size_t>(k)], k);
      EXPECT_EQ(slot.Y(k)[17], s.Y[s.Curves().Offset(k) + 17]);
    }
    for (size_t k = 0; k < bench.size(); ++k) {
      const std::string where = "model " + std::to_string(model) + " curve " + std::to_string(k);
      EXPECT_EQ(program[k].ModelType, bench[k].ModelType) << where;
      for (int b = BlockConc; b <= BlockA0; ++b) {
        const ParameterBlock& p = program[k].Block(b);
        const ParameterBlock& q = bench[k].Block(b);
        EXPECT_EQ(p.Value, q.Value) << where << " block " << b;
        EXPECT_EQ(p.Fit, q.Fit) << where << " block " << b;
        // Only what the engine reads: links of the blocks that are not the concentration.
        if (b == BlockConc || b == BlockJump || b == BlockA0) continue;
        EXPECT_EQ(p.Linked, q.Linked) << where << " block " << b;
        if (p.Linked != 0) {
          EXPECT_EQ(p.LinkTarget, q.LinkTarget) << where << " block " << b;
        }
      }
    }
  }
}

}  // namespace
}  // namespace delvorin::bench
