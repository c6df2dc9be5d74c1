// The rate of a model's second component: a second site's off-rate, and the faster
// eigenvalue of binding and change of state, against the eigenvalue worked out in the
// variables (AL, AL*) rather than (R, AL*) as the model's own spectrum does.
#include "fit/second_component.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fit/model_description.h"

namespace delvorin {
namespace {

TCurveKinetics SecondComponentRecord(int model, double conc,
                                     std::vector<std::pair<int, double>> values) {
  TCurveKinetics r;
  r.ModelType = model;
  r.Block(BlockConc).Value = conc;
  for (const auto& [block, value] : values) r.Block(block).Value = value;
  return r;
}

// The larger root of s^2 - T s + D for the matrix of d[AL, AL*]/dt after the injection,
// where the faster mode is slowest.
double FasterModeAfter(double kd, double kf, double kr) {
  const double t = kd + kf + kr;
  const double d = kd * kr;
  return 0.5 * (t + std::sqrt(t * t - 4 * d));
}

TEST(SecondComponent, RateOfEachModel) {
  struct Case {
    const char* What;
    TCurveKinetics Record;
    double Want;
  };
  const double c = 400e-9;
  const std::vector<Case> cases = {
      {"sites: the faster site's kd",
       SecondComponentRecord(ModelTwoSite, c,
                             {{BlockKa, 2e5},
                              {BlockKd, 2e-3},
                              {BlockRmax, 40},
                              {BlockKa2, 1e6},
                              {BlockKd2, 3e-2},
                              {BlockRmax2, 25}}),
       3e-2},
      {"sites in the other order",
       SecondComponentRecord(ModelTwoSite, c,
                             {{BlockKa, 1e6},
                              {BlockKd, 3e-2},
                              {BlockRmax, 25},
                              {BlockKa2, 2e5},
                              {BlockKd2, 2e-3},
                              {BlockRmax2, 40}}),
       3e-2},
      {"a site without capacity",
       SecondComponentRecord(ModelTwoSite, c,
                             {{BlockKa, 2e5},
                              {BlockKd, 5e-3},
                              {BlockRmax, 50},
                              {BlockKa2, 3e7},
                              {BlockKd2, 27},
                              {BlockRmax2, 0}}),
       0},
      // Slowest after the injection.
      {"a slow change of state",
       SecondComponentRecord(
           ModelTwoState, c,
           {{BlockKa, 2e5}, {BlockKd, 1e-2}, {BlockKf, 2e-2}, {BlockKr, 5e-3}, {BlockRmax, 60}}),
       FasterModeAfter(1e-2, 2e-2, 5e-3)},
      {"a change of state back within a tenth of a second",
       SecondComponentRecord(
           ModelTwoState, c,
           {{BlockKa, 2e5}, {BlockKd, 5e-3}, {BlockKf, 2e-2}, {BlockKr, 9.1}, {BlockRmax, 50}}),
       FasterModeAfter(5e-3, 2e-2, 9.1)},
      {"no change of state",
       SecondComponentRecord(
           ModelTwoState, c,
           {{BlockKa, 2e5}, {BlockKd, 5e-3}, {BlockKf, 0}, {BlockKr, 9.1}, {BlockRmax, 50}}),
       0},
      {"no analyte",
       SecondComponentRecord(
           ModelTwoState, 0,
           {{BlockKa, 2e5}, {BlockKd, 1e-2}, {BlockKf, 2e-2}, {BlockKr, 5e-3}, {BlockRmax, 60}}),
       0},
  };
  for (const Case& k : cases) {
    const KineticModelDescription* model = ModelOf(k.Record);
    ASSERT_NE(model, nullptr) << k.What;
    ASSERT_NE(model->SecondComponentRate, nullptr) << k.What;
    EXPECT_NEAR(model->SecondComponentRate(k.Record), k.Want, 1e-12 * k.Want) << k.What;
  }
  // The models of one component have none.
  for (const int number : {ModelBinding, ModelMassTransport})
    EXPECT_EQ(FindKineticModel(number)->SecondComponentRate, nullptr) << number;
}

}  // namespace
}  // namespace delvorin
