// Scaling by a factor and by the analyte's molecular weight.
#include "core/stages/scale.h"
#include "core/control_registry.h"
#include "stage_fixture.h"

namespace delvorin::testing {
namespace {

class Scale : public StageTest {
 protected:
  // Injection i responds 2 everywhere; one flow cell.
  void LoadRun(int injections) {
    std::vector<TestCurve> curves;
    for (int i = 1; i <= injections; ++i)
      curves.push_back(SampledCurve(1, i, 0.0, 1.0, 4, [](double) { return 2.0; }));
    Load(curves);
    for (int i = 1; i <= injections; ++i) SetConcentration(i, "10n");
  }
  void Set(const std::string& name, const std::string& value) {
    ASSERT_EQ(SetControl(a, name, value), "") << name;
  }
  double Scaled(int c) { return Ys(StageScale, c)[0]; }
};

TEST_F(Scale, FactorBoxEmptyIsOneHundredAndZeroIsOne) {
  LoadRun(1);
  Set("ScaleBox", "");
  EXPECT_TRUE(a.ScaleEdited);  // the run waits for the page change
  Set("ScaleCheck", "1");
  EXPECT_DOUBLE_EQ(Scaled(0), 200.0);
  Set("ScaleBox", "0");
  a.RunPipeline(StageScale);
  EXPECT_DOUBLE_EQ(Scaled(0), 2.0);
  Set("ScaleBox", "2.5");
  a.RunPipeline(StageScale);
  EXPECT_DOUBLE_EQ(Scaled(0), 5.0);
  EXPECT_EQ(a.TabCaption(PageId::Compound), "Compound");
  Set("ScaleCheck", "0");
  EXPECT_FALSE(a.Store.Slot(StageScale).Allocated());
}

TEST_F(Scale, MolecularWeightsPerAnalyteAndOutOfRangeNumbers) {
  LoadRun(4);
  Set("NumCompoundBox", "3");
  Set("CompoundGrid[B1]", "250");  // analyte 1: MW 250
  Set("CompoundGrid[B2]", "0");    // analyte 2: not above 0, so 1
  Set("CompoundGrid[B3]", "-7");   // analyte 3: likewise
  Set("AnalyteSchemeGrid[A1]", "1");
  Set("AnalyteSchemeGrid[A2]", "2");
  Set("AnalyteSchemeGrid[A3]", "7");  // no analyte 7: analyte 1's weight
  Set("AnalyteSchemeGrid[A4]", "3");
  Set("ScaleBox", "1000");
  Set("ScaleCheck", "1");
  Set("DivideMWCheck", "1");
  ASSERT_EQ(a.Store.Slot(StageScale).CurveCount, 4);
  EXPECT_DOUBLE_EQ(Scaled(0), 2.0 * 4);  // 1000 / 250
  EXPECT_DOUBLE_EQ(Scaled(1), 2000.0);
  EXPECT_DOUBLE_EQ(Scaled(2), 2.0 * 4);
  EXPECT_DOUBLE_EQ(Scaled(3), 2000.0);
  // Divide by MW alone: the factor is 1.
  Set("ScaleCheck", "0");
  EXPECT_DOUBLE_EQ(Scaled(0), 2.0 / 250);
  // An empty weight cell divides by 1; an edited weight asks for a run from scaling.
  host.timerStarts = 0;
  a.PendingStage = kNoPendingStage;
  Set("CompoundGrid[B1]", "");
  EXPECT_EQ(a.PendingStage, StageScale);
  a.TimerExpired();
  EXPECT_DOUBLE_EQ(Scaled(0), 2.0);
}

TEST_F(Scale, HiddenPointsOfTheScaledGraphAndFailureTurnsBothOff) {
  LoadRun(1);
  // A point hidden on the Compound page's graphs (slot 0) is gone everywhere; one hidden
  // at level 6 leaves from the scaled slot on.
  a.Store.Raw().PointFlags(0)[1] = WithHideLevel(0, 6);
  a.RunPipeline(StageRaw);
  Set("ScaleCheck", "1");
  EXPECT_EQ(Count(StageScale, 0), 3);
  EXPECT_EQ(Count(StageCut, 0), 4);
  EXPECT_DOUBLE_EQ(MolecularWeightOfInjection(a, 1), 1.0);
  EXPECT_DOUBLE_EQ(ScaleFactor(a), 100.0);

  a.Step(StageScale).TurnOff(a);
  EXPECT_FALSE(a.Page.Compound.ScaleCheck.Checked);
  EXPECT_FALSE(a.Switch.Multiply || a.Switch.DivideMW);
  EXPECT_FALSE(a.Store.Slot(StageScale).Allocated());
}

}  // namespace
}  // namespace delvorin::testing
