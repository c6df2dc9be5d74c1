// The rate of a model's second component: a second site's off-rate, and the faster
// eigenvalue of binding and change of state after the injection, worked out here in the
// variables (AL, AL*) rather than (R, AL*) as the model's own spectrum does.
#include "fit/second_component.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fit/model_description.h"

namespace delvorin {
namespace {

TEST(SecondComponent, RateOfEachModel) {
  struct Case {
    int Model;
    double Kd, Kd2OrKr, Rmax2OrKf, Conc, Want;
  };
  // The larger root of s^2 - (kd + kf + kr) s + kd kr.
  const auto faster = [](double kd, double kf, double kr) {
    const double t = kd + kf + kr;
    return 0.5 * (t + std::sqrt(t * t - 4 * kd * kr));
  };
  const Case cases[] = {
      {ModelTwoSite, 2e-3, 3e-2, 25, 400e-9, 3e-2},  // the faster site's kd
      {ModelTwoSite, 3e-2, 2e-3, 25, 400e-9, 3e-2},  // in the other order
      {ModelTwoSite, 5e-3, 27, 0, 400e-9, 0},        // a site without capacity
      {ModelTwoState, 1e-2, 5e-3, 2e-2, 400e-9, faster(1e-2, 2e-2, 5e-3)},
      {ModelTwoState, 5e-3, 9.1, 2e-2, 400e-9, faster(5e-3, 2e-2, 9.1)},
      {ModelTwoState, 5e-3, 9.1, 0, 400e-9, 0},  // no change of state
      {ModelTwoState, 1e-2, 5e-3, 2e-2, 0, 0},   // no analyte
  };
  for (const Case& c : cases) {
    TCurveKinetics r;
    r.ModelType = c.Model;
    r.Block(BlockConc).Value = c.Conc;
    r.Block(BlockKa).Value = 2e5;
    r.Block(BlockKd).Value = c.Kd;
    r.Block(BlockRmax).Value = 50;
    r.Block(BlockKa2).Value = 1e6;
    r.Block(c.Model == ModelTwoSite ? BlockKd2 : BlockKr).Value = c.Kd2OrKr;
    r.Block(c.Model == ModelTwoSite ? BlockRmax2 : BlockKf).Value = c.Rmax2OrKf;
    EXPECT_NEAR(ModelOf(r)->SecondComponentRate(r), c.Want, 1e-12 * c.Want)
        << c.Model << " " << c.Kd << " " << c.Kd2OrKr << " " << c.Rmax2OrKf << " " << c.Conc;
  }
  EXPECT_EQ(FindKineticModel(ModelBinding)->SecondComponentRate, nullptr);
}

}  // namespace
}  // namespace delvorin
