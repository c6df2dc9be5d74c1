// The graph's view of the kinetic records: what it describes of a curve's model and the
// responses it evaluates, with the times and bulk jump a graph asks for.
#include "core/plot/kinetic_model_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fit/kinetic_model.h"

namespace delvorin {
namespace {

TCurveKinetics Binding(double conc, double ka, double kd, double rmax, double jump) {
  TCurveKinetics r;
  r.ModelType = ModelBinding;
  r.Block(BlockConc).Value = conc;
  r.Block(BlockKa).Value = ka;
  r.Block(BlockKd).Value = kd;
  r.Block(BlockRmax).Value = rmax;
  r.Block(BlockStart).Value = 10.0;
  r.Block(BlockStop).Value = 70.0;
  r.Block(BlockJump).Value = jump;
  return r;
}

TEST(KineticModelSourceTest, DescribesTheRecordOfEachLoadedCurveAndNothingOutside) {
  std::vector<TCurveKinetics> records(3);
  records[1] = Binding(1e-7, 1e5, 1e-2, 50.0, 2.0);
  records[1].Block(BlockA0).Value = 7.0;
  records[2].ModelType = 42;  // a damaged method file
  const ModelSource source = KineticModelSource(&records);
  ASSERT_TRUE(source.Bound());

  ModelParameters m;
  ASSERT_TRUE(source.Describe(1, m));
  EXPECT_EQ(m.Type, ModelBinding);
  EXPECT_EQ(m.InjectionStart, 10.0);
  EXPECT_EQ(m.InjectionEnd, 70.0);
  EXPECT_EQ(m.Rmax, 50.0);
  EXPECT_EQ(m.A0, 7.0);
  EXPECT_FALSE(m.NoBulkJump);
  ASSERT_TRUE(source.Describe(2, m));
  EXPECT_EQ(m.Type, ModelNone);
  EXPECT_FALSE(source.Describe(-1, m));
  EXPECT_FALSE(source.Describe(3, m));

  // The vector is read at each call: records loaded later are seen.
  records.push_back(Binding(2e-7, 1e5, 1e-2, 40.0, 0.0));
  EXPECT_TRUE(source.Describe(3, m));
  EXPECT_EQ(m.Rmax, 40.0);
  std::vector<double> t{20.0}, y(1);
  EXPECT_NE(source.Evaluate(7, m, t, y), 0);
}

TEST(KineticModelSourceTest, EvaluatesTheRecordsModelWithTheTimesAndJumpAGraphAsksFor) {
  std::vector<TCurveKinetics> records{Binding(1e-7, 1e5, 1e-2, 50.0, 3.0)};
  const ModelSource source = KineticModelSource(&records);
  const std::vector<double> t{5.0, 20.0, 69.0, 100.0};
  std::vector<double> expected(t.size()), got(t.size());
  ASSERT_EQ(EvaluateModel(records[0], static_cast<int>(t.size()), t.data(), expected.data()), 0);

  ModelParameters m;
  ASSERT_TRUE(source.Describe(0, m));
  ASSERT_EQ(source.Evaluate(0, m, t, got), 0);
  for (size_t k = 0; k < t.size(); ++k) EXPECT_DOUBLE_EQ(got[k], expected[k]) << t[k];
  // During the injection the bulk jump is part of the response; zeroed models leave it out
  // and start at 0.
  const DrawnModel zeroed = ModelForDrawing(m, false, true);
  ASSERT_EQ(source.Evaluate(0, zeroed.model, t, got), 0);
  const double k = 1e-7 * 1e5 + 1e-2;
  const double plateau = 1e-7 * 1e5 * 50.0 / k;
  EXPECT_NEAR(got[0], plateau * (1.0 - std::exp(-k * 5.0)), 1e-9);
  EXPECT_NEAR(expected[1] - 3.0, plateau * (1.0 - std::exp(-k * 10.0)), 1e-9);
  // A response buffer shorter than the times is refused rather than overrun.
  std::vector<double> shorter(1);
  EXPECT_NE(source.Evaluate(0, m, t, shorter), 0);
  // The record itself is untouched by the drawing.
  EXPECT_EQ(records[0].Value(BlockStart), 10.0);
  EXPECT_EQ(records[0].Value(BlockJump), 3.0);
}

}  // namespace
}  // namespace delvorin
