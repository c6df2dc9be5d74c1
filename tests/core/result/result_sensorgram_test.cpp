// The values the result stage writes: sensorgrams of a kinetic fit shifted to the injection
// start and scaled to % Rmax, residuals against the fitted kinetic model and against the
// affinity isotherm, hidden points left out and label marks carried over.
#include <cmath>

#include "core/flags.h"
#include "core/result/result_stage.h"
#include "fit/kinetic_record.h"
#include "result_fixture.h"
#include "support/kinetic_run.h"

namespace delvorin::testing {
namespace {

class ResultValues : public ResultTest {
 protected:
  TCurveKinetics& Record(int raw) { return a.Store.Info().Kinetics[static_cast<size_t>(raw)]; }
  void SetBlocks(int raw, int model, double ts, double te, double jump, double rmax) {
    TCurveKinetics& r = Record(raw);
    r.ModelType = model;
    r.Block(BlockStart).Value = ts;
    r.Block(BlockStop).Value = te;
    r.Block(BlockJump).Value = jump;
    r.Block(BlockRmax).Value = rmax;
  }
  // The response of the loaded curve at time t, as the kinetics slot holds it.
  double Measured(int q, double t) const {
    const StageBuffer& s = a.Store.Slot(StageKinetics);
    for (int j = 0; j < s.PointCount[static_cast<size_t>(q)]; ++j)
      if (s.X(q)[static_cast<size_t>(j)] == t) return s.Y(q)[static_cast<size_t>(j)];
    ADD_FAILURE() << "no point at " << t;
    return 0;
  }
  // The point of StageResult curve c at shifted time x.
  double At(int c, double x) const {
    const StageBuffer& s = Result();
    for (int j = 0; j < s.PointCount[static_cast<size_t>(c)]; ++j)
      if (std::fabs(s.X(c)[static_cast<size_t>(j)] - x) < 1e-12)
        return s.Y(c)[static_cast<size_t>(j)];
    ADD_FAILURE() << "no result point at " << x;
    return 0;
  }
};

TEST_F(ResultValues, AShiftedSensorgramStartsAtTheInjectionAndLosesTheJumpDuringIt) {
  Setup({{1, 1}});
  a.Page.Kinetics.Settings(1).KineticModel = 2;
  a.RunPipeline(StageKinetics);
  Show();
  ASSERT_TRUE(a.Store.Slot(StageKinetics).Allocated());
  SetBlocks(0, ModelBinding, 10, 70, 5, 0);
  BuildResultStage(a);
  ASSERT_EQ(Result().PointCount[0], 100);
  EXPECT_DOUBLE_EQ(Result().X(0)[0], -10.0);
  EXPECT_DOUBLE_EQ(At(0, -5), Measured(0, 5));
  EXPECT_DOUBLE_EQ(At(0, 0), Measured(0, 10) - 5);
  EXPECT_DOUBLE_EQ(At(0, 30), Measured(0, 40) - 5);
  EXPECT_DOUBLE_EQ(At(0, 60), Measured(0, 70) - 5);
  EXPECT_DOUBLE_EQ(At(0, 61), Measured(0, 71));
  // Without ts and J the curve is copied as it is.
  SetBlocks(0, ModelBinding, 0, 70, 0, 0);
  BuildResultStage(a);
  EXPECT_DOUBLE_EQ(At(0, 40), Measured(0, 40));
}

TEST_F(ResultValues, PercentRmaxScalesTheResponsesAndNormalisesTheGraph) {
  Setup({{1, 1}, {2, 1}});
  a.Page.Kinetics.Settings(1).KineticModel = 2;
  a.Page.Kinetics.DisplayPercentRmax = true;
  a.RunPipeline(StageKinetics);
  Show();
  SetBlocks(0, ModelBinding, 0, 70, 0, 200);
  SetBlocks(1, ModelNone, 0, 70, 0, 200);
  BuildResultStage(a);
  ASSERT_EQ(GraphCount(), 2);
  EXPECT_DOUBLE_EQ(At(0, 40), Measured(0, 40) / 2);
  // Flow cell 2 has no model: neither scaled nor normalised.
  EXPECT_DOUBLE_EQ(At(1, 40), Measured(1, 40));
  EXPECT_TRUE(Graph(0).ZeroModels && Graph(0).NormalizeModels && Graph(0).IsNormPlot);
  EXPECT_EQ(Graph(0).Type, gtCurveNorm);
  EXPECT_FALSE(Graph(1).ZeroModels || Graph(1).IsNormPlot);
  EXPECT_EQ(Graph(1).Type, gtCurve);
  // Shifted and scaled together: (Y - J) * 100 / Rmax.
  SetBlocks(0, ModelBinding, 10, 70, 4, 200);
  BuildResultStage(a);
  EXPECT_DOUBLE_EQ(At(0, 30), (Measured(0, 40) - 4) / 2);
  a.Page.Kinetics.DisplayPercentRmax = false;
  BuildResultStage(a);
  EXPECT_DOUBLE_EQ(At(0, 30), Measured(0, 40) - 4);
  EXPECT_TRUE(Graph(0).ZeroModels);
  EXPECT_FALSE(Graph(0).NormalizeModels || Graph(0).IsNormPlot);
  EXPECT_EQ(Graph(0).Type, gtCurve);
  // All flow cells together: zeroed models when any flow cell has one.
  Letters("T");
  EXPECT_TRUE(Graph(0).ZeroModels);
  EXPECT_EQ(Graph(0).ShowModels, false);
  Letters("TM");
  EXPECT_TRUE(Graph(0).ShowModels);
}

TEST_F(ResultValues, HiddenPointsAreLeftOutAndLabelMarksComeFromTheLoadedPoints) {
  Setup({{1, 1}});
  a.Store.Raw().PointFlags(0)[30] = WithHideLevel(0, 2);  // hidden on a Result graph
  a.Store.Raw().PointFlags(0)[40] |= PointLabelled;
  a.RunPipeline(StageRaw);
  Show();
  ASSERT_EQ(Result().PointCount[0], 99);
  EXPECT_DOUBLE_EQ(Result().X(0)[29], 29.0);
  EXPECT_DOUBLE_EQ(Result().X(0)[30], 31.0);
  EXPECT_EQ(Result().RawPointIndex(0)[30], 31);
  EXPECT_EQ(Result().PointFlags(0)[39] & PointLabelled, PointLabelled);
  EXPECT_EQ(Result().PointFlags(0)[38] & PointLabelled, 0);
}

class ResultResiduals : public ResultValues {
 protected:
  KineticRunTruth truth;
  // The run's wobble at point t of curve i: what the residual against the true model is.
  static double Wobble(int i, double t) { return 0.02 * std::sin(1.7 * t + i); }
};

TEST_F(ResultResiduals, SensorgramResidualsAreTheMeasurementMinusTheModelAtEachTime) {
  ASSERT_TRUE(LoadKineticRun(a, truth));
  a.Page.Kinetics.Settings(1).KineticModel = 2;
  SetResultGraphLetters(a.Page.Result, "LTR");
  a.RunPipeline(StageKinetics);
  Show();
  for (int i = 0; i < 4; ++i) {
    TCurveKinetics& r = Record(i);
    r.ModelType = ModelBinding;
    r.Block(BlockConc).Value = truth.concentrations[static_cast<size_t>(i)];
    r.Block(BlockKa).Value = truth.ka;
    r.Block(BlockKd).Value = truth.kd;
    r.Block(BlockRmax).Value = truth.rmax;
    r.Block(BlockStart).Value = truth.start;
    r.Block(BlockStop).Value = truth.end;
    r.Block(BlockJump).Value = 0;
  }
  // Curve 3 is modelled by dissociation alone, from its response at the injection end.
  TCurveKinetics& last = Record(3);
  last.ModelType = ModelDissociation;
  last.Block(BlockA0).Value = KineticRunResponse(truth, truth.concentrations[3], truth.end);
  BuildResultStage(a);
  EXPECT_EQ(Kinds(),
            (std::vector<ResultKind>{ResultKind::Sensorgram, ResultKind::SensorgramResidual}));
  ASSERT_EQ(Shown(1), (std::vector<int>{4, 5, 6, 7}));
  EXPECT_EQ(Graph(1).Title, "2 - Residuals of Flow cell 1");
  EXPECT_EQ(Graph(1).Type, gtCurveRes);
  EXPECT_EQ(Page().FirstBoundCurve, 8);
  const StageBuffer& s = Result();
  for (int i = 0; i < 3; ++i) {
    const int c = 4 + i;
    ASSERT_EQ(s.PointCount[static_cast<size_t>(c)], 151);
    // Not shifted: the residuals keep the measured times.
    EXPECT_DOUBLE_EQ(s.X(c)[0], 0.0);
    for (int j = 0; j < 151; j += 10)
      EXPECT_NEAR(s.Y(c)[static_cast<size_t>(j)], Wobble(i, j), 1e-9)
          << "curve " << i << " t " << j;
  }
  // The dissociation model covers the points from the injection end on.
  ASSERT_EQ(s.PointCount[7], 81);
  EXPECT_DOUBLE_EQ(s.X(7)[0], 70.0);
  for (int j = 0; j < 81; j += 10)
    EXPECT_NEAR(s.Y(7)[static_cast<size_t>(j)], Wobble(3, 70.0 + j), 1e-9);
}

TEST_F(ResultValues, BoundResidualsTakeTheFittedIsothermOffTheResponse) {
  Setup({{1, 1}, {1, 2}, {1, 3}});
  BoundOn();
  FitAffinity(1);
  Show();
  Letters("LCR");
  ASSERT_EQ(Kinds(), (std::vector<ResultKind>{ResultKind::Affinity, ResultKind::AffinityResidual}));
  ASSERT_EQ(Shown(1), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(Graph(1).Type, gtBoundRes);
  EXPECT_EQ(Graph(1).Title, "2 - Residuals of Lig 1");
  // The fit of the exact isotherm leaves (almost) nothing.
  for (int c = 3; c < 6; ++c) EXPECT_NEAR(Result().Y(c)[0], 0.0, 1e-3 * Result().Y(c - 3)[0]);

  // Records set by hand: one site, then a second one, then a second site whose KD cancels
  // the concentration (it adds nothing).
  StageBuffer& aff = a.Store.Slot(StageAffinity);
  auto y = aff.Y(1);
  auto x = aff.X(1);
  y[0] = 30;
  x[0] = 2e-8;
  x[1] = 1e-8;
  y[1] = 60;
  BuildResultStage(a);
  EXPECT_DOUBLE_EQ(Result().Y(4)[0], 30 - 2e-8 * 60 / 3e-8);
  aff.PointFlags(1)[6] |= 1;
  x[6] = 6e-8;
  y[6] = 16;
  BuildResultStage(a);
  EXPECT_DOUBLE_EQ(Result().Y(4)[0], 30 - 2e-8 * 60 / 3e-8 - 2e-8 * 16 / 8e-8);
  x[6] = -2e-8;
  BuildResultStage(a);
  EXPECT_DOUBLE_EQ(Result().Y(4)[0], 30 - 2e-8 * 60 / 3e-8);
  // A record whose site 1 cancels the concentration has no model at all.
  x[1] = -2e-8;
  BuildResultStage(a);
  EXPECT_DOUBLE_EQ(Result().Y(4)[0], 30);
}

}  // namespace
}  // namespace delvorin::testing
