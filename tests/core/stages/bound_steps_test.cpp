// "Each step" on the Bound page: the window moved to each injection step's end, and a
// single-cycle curve giving one bound record per step at the step's concentration.
#include <cmath>

#include "core/control_registry.h"
#include "core/stages/bound.h"
#include "core/stages/bound_steps.h"
#include "stage_fixture.h"

namespace delvorin::testing {
namespace {

StepSchedule Schedule(std::initializer_list<InjectionStep> steps) {
  StepSchedule s;
  for (const InjectionStep& step : steps) s.Steps[static_cast<size_t>(s.Count++)] = step;
  return s;
}

TEST(StepWindows, KeepTheirDistanceToTheEndOfTheStepNearestTheStop) {
  const StepSchedule three = Schedule({{0, 9, 1e-9}, {10, 19, 3e-9}, {20, 29, 9e-9}});
  struct Case {
    double start, stop;
    std::vector<double> starts;  // of the three windows; their stops follow the width
  };
  const Case cases[] = {
      {25, 28, {5, 15, 25}},   // placed in the last step
      {5, 8, {5, 15, 25}},     // in the first
      {7, 11, {7, 17, 27}},    // stop 11: step 1's end (9) is nearer than step 2's (19)
      {30, 34, {10, 20, 30}},  // after the last end: the same distance after every end
  };
  for (const Case& c : cases) {
    const std::vector<BoundWindow> w = StepWindows(three, c.start, c.stop);
    ASSERT_EQ(w.size(), 3u) << c.start;
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_DOUBLE_EQ(w[i].Start, c.starts[i]) << c.start << " step " << i;
      EXPECT_DOUBLE_EQ(w[i].Stop - w[i].Start, c.stop - c.start) << c.start << " step " << i;
      EXPECT_EQ(w[i].Step, static_cast<int>(i) + 1);
      EXPECT_DOUBLE_EQ(w[i].Concentration, three.Steps[i].Concentration);
    }
  }
  EXPECT_TRUE(StepWindows(StepSchedule{}, 0, 5).empty());
}

class BoundSteps : public StageTest {
 protected:
  // Flow cell 2: one single-cycle curve (injection 1) whose response climbs 10, 20, 30 in
  // steps at 10 s and 20 s; flow cell 3: an ordinary curve (injection 2) at 40.
  void SetUp() override {
    auto staircase = [](double t) { return t < 10 ? 10.0 : t < 20 ? 20.0 : 30.0; };
    Load({SampledCurve(2, 1, 0.0, 1.0, 40, staircase),
          SampledCurve(3, 2, 0.0, 1.0, 40, [](double) { return 40.0; })});
    SetConcentration(1, "100n");
    SetConcentration(2, "50n");
    FlowCellSteps& steps = a.Page.Kinetics.Settings(2).Steps;
    steps.SingleCycle = true;
    // The fourth row is a buffer step: no affinity point.
    steps.Rows = {{0, 9, "10n"}, {10, 19, "30n"}, {20, 29, "100n"}, {30, 35, "0"}};
    Set("StartBoundBox", "23");
    Set("StopBoundBox", "28");
    Set("BoundCheck", "1");
  }
  void Set(const std::string& name, const std::string& value) {
    ASSERT_EQ(SetControl(a, name, value), "") << name;
  }
  const StageBuffer& Records() const { return a.Store.Slot(StageBound); }
};

TEST_F(BoundSteps, EachStepGivesARecordAtItsEndAndConcentration) {
  ASSERT_EQ(Records().CurveCount, 2);  // off: one record per curve
  EXPECT_DOUBLE_EQ(Records().Y(0)[0], 30.0);
  EXPECT_EQ(Records().PointFlags(0)[4], 0);

  Set("BoundPerStepCheck", "1");
  ASSERT_TRUE(host.messages.empty());
  const StageBuffer& r = Records();
  ASSERT_EQ(r.CurveCount, 4);
  const double responses[] = {10, 20, 30, 40};
  const double concentrations[] = {10e-9, 30e-9, 100e-9, 50e-9};
  const int steps[] = {1, 2, 3, 0};
  const int injections[] = {1, 1, 1, 2};
  for (int c = 0; c < 4; ++c) {
    EXPECT_DOUBLE_EQ(r.Y(c)[0], responses[c]) << c;
    EXPECT_NEAR(r.X(c)[0], concentrations[c], 1e-21) << c;
    EXPECT_NEAR(r.X(c)[3], std::log10(concentrations[c]), 1e-12) << c;
    EXPECT_EQ(r.PointFlags(c)[0], 6) << c;  // 23..28 and the same before each step's end
    EXPECT_EQ(r.PointFlags(c)[1], injections[c]) << c;
    EXPECT_EQ(r.PointFlags(c)[4], steps[c]) << c;
  }
  // The steps of one curve form one affinity series: the group estimate sees all three.
  EXPECT_DOUBLE_EQ(r.Y(0)[1], 30.0);

  // A flow cell that is not single cycle gives its curves one record each again.
  a.Page.Kinetics.Settings(2).Steps.SingleCycle = false;
  a.RunPipeline(StageBound);
  EXPECT_EQ(Records().CurveCount, 2);
}

TEST_F(BoundSteps, AStepWindowOutsideTheDataWarnsAndKeepsTheOtherSteps) {
  a.Page.Kinetics.Settings(2).Steps.Rows = {{0, 9, "10n"}, {10, 19, "30n"}, {40, 60, "100n"}};
  Set("StartBoundBox", "13");
  Set("StopBoundBox", "18");
  Set("BoundPerStepCheck", "1");
  ASSERT_EQ(Records().CurveCount, 3);  // steps 1 and 2, and flow cell 3's curve
  EXPECT_DOUBLE_EQ(Records().Y(0)[0], 10.0);
  EXPECT_DOUBLE_EQ(Records().Y(1)[0], 20.0);
  EXPECT_EQ(a.Page.Bound.BoundWarningLabel.Text, "No data points in selected interval.");
}

// The input graph draws the window of every step under "Each step" (the curve's own steps,
// at the user's window's distance from each step's end), and none otherwise.
TEST_F(BoundSteps, TheInputGraphDrawsEachStepsWindow) {
  using Lines = std::vector<std::pair<double, double>>;
  const struct {
    bool PerStep, SingleCycle;
    Lines Expected;
  } cases[] = {
      {true, true, {{4, 9}, {14, 19}, {24, 29}, {30, 35}}},
      {false, true, {}},
      {true, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.PerStep << c.SingleCycle);
    a.Page.Kinetics.Settings(2).Steps.SingleCycle = c.SingleCycle;
    Set("StopBoundBox", "29");
    Set("StartBoundBox", "24");
    Set("BoundPerStepCheck", c.PerStep ? "1" : "0");
    EXPECT_EQ(BoundStepWindowLines(a), c.Expected);
  }
}

}  // namespace
}  // namespace delvorin::testing
