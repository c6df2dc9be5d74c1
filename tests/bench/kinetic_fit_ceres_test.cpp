// The Ceres side of the fit benchmark must fit the program's own models: its residuals are
// checked against the models' values, and its Lambert W on dual numbers against W and W'.
#ifdef DELVORIN_BENCH_CERES
#include "kinetic_fit_ceres.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "fit/lambert_w.h"

namespace delvorin::bench {
namespace {

using Jet1 = ceres::Jet<double, 1>;

TEST(CeresLambertW, ValuesAndDerivatives) {
  for (const double x : {-0.36, -0.3, -0.1, -1e-6}) {
    bool failed = false;
    const double w = LambertW(x, failed);
    const Jet1 jet = LambertWNegativeJet(Jet1(x, 0));
    EXPECT_NEAR(jet.a, w, 1e-15 * (1 + std::fabs(w))) << x;
    // W'(x) = W / (x (1 + W)).
    EXPECT_NEAR(jet.v[0], w / (x * (1 + w)), 1e-9 * std::fabs(w / (x * (1 + w)))) << x;
  }
  for (const double l : {-40.0, -5.0, -0.5, 0.0, 2.0, 50.0, 800.0}) {
    const double z = std::exp(l);
    bool failed = false;
    const double w = std::isfinite(z) ? LambertW(z, failed) : LambertWOfExpValue(l);
    const Jet1 jet = LambertWOfExp(Jet1(l, 0));
    EXPECT_NEAR(jet.a, w, 1e-14 * (1 + std::fabs(w))) << l;
    EXPECT_NEAR(jet.v[0], w / (1 + w), 1e-12) << l;  // dW(e^l)/dl
  }
}

// The model at every time of a curve through the residuals (measured 0: the residual is
// minus the model), against EvaluateModel.
void ExpectSameModel(int model, const std::vector<double>& p, double conc) {
  std::vector<double> t;
  for (double time = 0; time < 600; time += 7.5) t.push_back(time);
  const std::vector<double> zeros(t.size(), 0);
  const CurveResiduals curve{t.data(), zeros.data(), static_cast<int>(t.size()), conc, 20,
                             170,      model};
  std::vector<double> r(t.size());
  ASSERT_TRUE(curve(p.data(), r.data()));
  TCurveKinetics record;
  record.ModelType = model;
  record.Block(BlockConc).Value = conc;
  const std::vector<int> blocks = model == ModelMassTransport
                                      ? std::vector<int>{BlockKm, BlockKa, BlockKd, BlockRmax}
                                      : std::vector<int>{BlockKa, BlockKd, BlockRmax};
  for (size_t i = 0; i < blocks.size(); ++i) record.Block(blocks[i]).Value = p[i];
  record.Block(BlockStart).Value = 20;
  record.Block(BlockStop).Value = 170;
  std::vector<double> expected(t.size());
  ASSERT_EQ(EvaluateModel(record, static_cast<int>(t.size()), t.data(), expected.data()), 0);
  for (size_t i = 0; i < t.size(); ++i) {
    EXPECT_NEAR(-r[i], expected[i], 1e-11 * (1 + std::fabs(expected[i])))
        << "model " << model << " t " << t[i];
  }
}

TEST(CeresResiduals, AreTheProgramsModels) {
  ExpectSameModel(ModelBinding, {4e5, 2e-3, 80}, 25e-9);
  ExpectSameModel(ModelMassTransport, {3e8, 4e5, 2e-3, 80}, 25e-9);
  ExpectSameModel(ModelMassTransport, {2e6, 2e6, 1e-2, 300}, 50e-9);  // strongly limited
  ExpectSameModel(ModelBinding, {4e5, 2e-3, 0}, 25e-9);               // the fall-back
}

TEST(CeresResiduals, NonFiniteModelsRejectTheStep) {
  std::vector<double> t{30, 200}, y{1, 1}, r(2);
  const CurveResiduals curve{t.data(), y.data(), 2, 1e-8, 20, 170, ModelBinding};
  const std::vector<double> p{1e5, 1e-3, std::numeric_limits<double>::infinity()};
  EXPECT_FALSE(curve(p.data(), r.data()));
}

}  // namespace
}  // namespace delvorin::bench
#endif
