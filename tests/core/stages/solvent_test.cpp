// Solvent correction on a run whose solvent effect is known in closed form: the reference
// flow cell steps by B during the injection, flow cell 2 by 0.98 B + 1e-5 B^2 and flow
// cell 3 by 0.95 B, so after reference subtraction the solvent error of flow cell 2 is the
// parabola -0.02 x + 1e-5 x^2 and that of flow cell 3 the line -0.05 x of the reference
// response x.
#include <cmath>
#include <functional>

#include "core/control_registry.h"
#include "core/stages/solvent.h"
#include "stage_fixture.h"

namespace delvorin::testing {
namespace {

constexpr double kInjectionEnd = 60.0;

double SolventStep(int fc, double bulk) {
  if (fc == 2) return 0.98 * bulk + 1e-5 * bulk * bulk;
  if (fc == 3) return 0.95 * bulk;
  return bulk;
}
double ErrorOfFlowCell(int fc, double x) {
  return SolventStep(fc, x) - x;
}
// Binding of the analyte on the sample flow cells.
double Binding(double t) {
  return t < 0 ? 0.0 : 5.0 * (1.0 - std::exp(-t / 20.0));
}

TestCurve Injection(int fc, int injection, double bulk, bool binds) {
  return SampledCurve(fc, injection, -20.0, 1.0, 121, [=](double t) {
    const double solvent = t >= 0 && t <= kInjectionEnd ? SolventStep(fc, bulk) : 0.0;
    return solvent + (binds && fc != 1 ? Binding(t) : 0.0);
  });
}

struct Planned {
  const char* text;
  double bulk;
};

class Solvent : public StageTest {
 protected:
  // Injections 1-4 standards, 5 a blank, 6 a sample inside the standards' range, 7 one far
  // outside it.
  void LoadRun(const std::function<void(std::vector<TestCurve>&)>& edit = nullptr) {
    const std::vector<Planned> plan = {{"d", -300}, {"d", -100}, {"d", 100},  {"d", 300},
                                       {"0", 10},   {"10n", 40}, {"20n", 500}};
    std::vector<TestCurve> curves;
    for (size_t i = 0; i < plan.size(); ++i)
      for (int fc = 1; fc <= 3; ++fc)
        curves.push_back(Injection(fc, static_cast<int>(i) + 1, plan[i].bulk, i >= 5));
    if (edit) edit(curves);
    Load(curves);
    for (size_t i = 0; i < plan.size(); ++i)
      SetConcentration(static_cast<int>(i) + 1, plan[i].text);
  }
  void Set(const char* name, const std::string& value) {
    ASSERT_EQ(SetControl(a, name, value), "") << name;
  }
  void Correct(int type, const char* injEnd = "60") {
    Set("Ref1Button", "1");
    Set("StartDMSOBox", "10");
    Set("StopDMSOBox", "50");
    Set("InjEndBox", injEnd);
    Set("DMSOGroup", std::to_string(type));
  }
  // The slot-6 curve of loaded curve r.
  int Corrected(int raw) const {
    const StageBuffer& s = a.Store.Slot(StageSolvent);
    for (int c = 0; c < s.CurveCount; ++c)
      if (s.RawCurve[static_cast<size_t>(c)] == raw) return c;
    return -1;
  }
  static int Raw(int injection, int fc) { return (injection - 1) * 3 + fc - 1; }
};

TEST_F(Solvent, QuadraticCalibrationRemovesTheSolventStepInAndBeyondTheStandardsRange) {
  LoadRun();
  Correct(2);
  ASSERT_TRUE(host.messages.empty()) << host.messages[0].text;
  EXPECT_EQ(a.TabCaption(PageId::Dmso), "DMSO");
  const SolventStandards& st = a.Standards;
  EXPECT_EQ(st.Lists[0].size(), 4u);
  EXPECT_EQ(st.Lists[2].size(), 4u);
  EXPECT_EQ(st.Lists[3].size(), 4u);
  ASSERT_TRUE(st.Calibration[2] && st.Calibration[3]);
  EXPECT_FALSE(st.Calibration[1] || st.Calibration[4]);
  const std::vector<double> c2 = st.Calibration[2]->PowerCoefficients();
  EXPECT_NEAR(c2[0], 0.0, 1e-9);
  EXPECT_NEAR(c2[1], -0.02, 1e-12);
  EXPECT_NEAR(c2[2], 1e-5, 1e-15);
  // The standards and the reference flow cell stop here: blank and samples of 2 and 3.
  EXPECT_EQ(a.Store.Slot(StageSolvent).CurveCount, 6);
  EXPECT_EQ(Corrected(Raw(1, 2)), -1);
  // Sample reference records: the reference's window mean of each injection.
  ASSERT_GE(st.SampleRefs.size(), 8u);
  EXPECT_TRUE(st.SampleRefs[7].Shown);
  EXPECT_DOUBLE_EQ(st.SampleRefs[7].Value, 500.0);
  EXPECT_FALSE(st.SampleRefs[2].Shown);  // a standard

  for (int injection : {5, 6, 7}) {
    for (int fc : {2, 3}) {
      const int c = Corrected(Raw(injection, fc));
      ASSERT_GE(c, 0);
      const std::vector<double> x = Xs(StageSolvent, c);
      const std::vector<double> y = Ys(StageSolvent, c);
      for (size_t j = 0; j < x.size(); ++j) {
        const double binding = injection >= 6 ? Binding(x[j]) : 0.0;
        // Injection 7's reference step of 500 lies outside the standards (-300..300): the
        // parabola is extrapolated, and is exact because the error is a parabola.
        EXPECT_NEAR(y[j], binding, 1e-9) << injection << " fc " << fc << " t " << x[j];
      }
    }
  }
}

TEST_F(Solvent, LinearCalibrationLeavesTheCurvatureOfFlowCellTwo) {
  LoadRun();
  Correct(1);
  ASSERT_TRUE(host.messages.empty());
  const std::vector<double> c3 = a.Standards.Calibration[3]->PowerCoefficients();
  ASSERT_EQ(c3.size(), 2u);
  EXPECT_NEAR(c3[1], -0.05, 1e-12);
  // Flow cell 2: the least-squares line through the parabola's four standards is
  // -0.02 x + mean(1e-5 x^2) (the x values are symmetric, so x^2 adds no slope):
  // mean of 1e-5 * (90000, 10000, 10000, 90000) = 0.5.
  const std::vector<double> c2 = a.Standards.Calibration[2]->PowerCoefficients();
  EXPECT_NEAR(c2[0], 0.5, 1e-9);
  EXPECT_NEAR(c2[1], -0.02, 1e-12);
  const int c = Corrected(Raw(6, 2));
  const std::vector<double> x = Xs(StageSolvent, c);
  const std::vector<double> y = Ys(StageSolvent, c);
  // At x = 40 the true error is -0.8 + 0.016, the line says -0.8 + 0.5.
  for (size_t j = 0; j < x.size(); ++j)
    if (x[j] >= 0 && x[j] <= kInjectionEnd) {
      EXPECT_NEAR(y[j], Binding(x[j]) + 0.016 - 0.5, 1e-9) << x[j];
    }
}

TEST_F(Solvent, PointsAfterTheInjectionEndKeepTheirReferencedValues) {
  LoadRun();
  Correct(2, "40");
  ASSERT_TRUE(host.messages.empty());
  const int c = Corrected(Raw(6, 2));
  const int p = a.Store.FindInputStage(StageSolvent);
  int input = -1;
  for (int i = 0; i < a.Store.Slot(p).CurveCount; ++i)
    if (a.Store.Slot(p).RawCurve[static_cast<size_t>(i)] == Raw(6, 2)) input = i;
  const std::vector<double> x = Xs(StageSolvent, c);
  const std::vector<double> y = Ys(StageSolvent, c);
  const std::vector<double> before = Ys(p, input);
  ASSERT_EQ(y.size(), before.size());
  const double error = ErrorOfFlowCell(2, 40.0);
  for (size_t j = 0; j < x.size(); ++j) {
    if (x[j] >= 0 && x[j] <= 40)
      EXPECT_NEAR(y[j], before[j] - error, 1e-9) << x[j];
    else
      EXPECT_EQ(y[j], before[j]) << x[j];
  }
}

TEST_F(Solvent, AFlowCellLeftWithTooFewPairsIsNotCorrected) {
  LoadRun();
  Correct(1);
  // Exclude three of flow cell 3's four standards (one pair is left for a line).
  for (int injection : {1, 2, 3})
    a.Store.Raw().CurveFlags[static_cast<size_t>(Raw(injection, 3))] |= StandardExcluded;
  a.RunPipeline(StageSolvent);
  // One pair is no line: flow cell 3 gets no calibration, and that is no error.
  EXPECT_TRUE(host.messages.empty()) << host.messages[0].text;
  EXPECT_EQ(a.Standards.PairsUsed[3], 1);
  EXPECT_FALSE(a.Standards.Calibration[3]);
  EXPECT_TRUE(a.Standards.Calibration[2]);
  const int c = Corrected(Raw(6, 3));
  ASSERT_GE(c, 0);
  const std::vector<double> x = Xs(StageSolvent, c);
  const std::vector<double> y = Ys(StageSolvent, c);
  for (size_t j = 0; j < x.size(); ++j) {
    const double referenced =
        (x[j] >= 0 && x[j] <= kInjectionEnd ? ErrorOfFlowCell(3, 40) : 0) + Binding(x[j]);
    EXPECT_NEAR(y[j], referenced, 1e-9) << x[j];
  }
}

TEST_F(Solvent, MoreSampleStandardsThanReferenceStandardsFailsAndTurnsOff) {
  // The reference curve of injection 3 ends before the window: no reference standard.
  LoadRun([](std::vector<TestCurve>& curves) {
    TestCurve& ref = curves[static_cast<size_t>(Raw(3, 1))];
    ref.x.resize(15);
    ref.y.resize(15);
  });
  Correct(1);
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages[0].text,
            "An error occurred while DMSO correcting the data.\nThe DMSO function has been "
            "turned off.");
  EXPECT_EQ(host.messages[0].caption, "Error");
  EXPECT_EQ(a.Page.Dmso.DMSOGroup.ItemIndex, 0);
  EXPECT_FALSE(a.Switch.Solvent);
  EXPECT_FALSE(a.Store.Slot(StageSolvent).Allocated());
  EXPECT_EQ(a.TabCaption(PageId::Dmso), "Dmso");
}

TEST_F(Solvent, ThreeStandardsOfOneSampleFlowCellAreTheLeastThatCorrects) {
  // Injections 1 to 3 are the standards (4 becomes a blank): three, enough for the
  // parabola, which then removes flow cell 2's solvent error exactly.
  LoadRun();
  SetConcentration(4, "0");
  Correct(2);
  ASSERT_TRUE(host.messages.empty()) << host.messages[0].text;
  ASSERT_TRUE(a.Switch.Solvent);
  EXPECT_EQ(a.Standards.Lists[2].size(), 3u);
  ASSERT_TRUE(a.Standards.Calibration[2]);
  const int c = Corrected(Raw(6, 2));
  ASSERT_GE(c, 0);
  const std::vector<double> x = Xs(StageSolvent, c);
  const std::vector<double> y = Ys(StageSolvent, c);
  for (size_t j = 0; j < x.size(); ++j) EXPECT_NEAR(y[j], Binding(x[j]), 1e-9) << x[j];
}

TEST_F(Solvent, StandardsOfDifferentFlowCellsDoNotAddUp) {
  // Three standard injections, but flow cell 2 has the curves of two of them and flow cell
  // 3 of the third: no sample flow cell has three.
  LoadRun([](std::vector<TestCurve>& curves) {
    std::vector<TestCurve> kept;
    for (const TestCurve& c : curves) {
      const bool dropped = (c.flowCell == 2 && c.injection == 3) ||
                           (c.flowCell == 3 && (c.injection == 1 || c.injection == 2));
      if (!dropped) kept.push_back(c);
    }
    curves = kept;
  });
  SetConcentration(4, "0");
  Correct(2);
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages[0].text,
            "Not enough dmso standards found\nCheck concentration entries on Data page");
  EXPECT_FALSE(a.Switch.Solvent);
  EXPECT_FALSE(a.Store.Slot(StageSolvent).Allocated());
}

TEST_F(Solvent, SwitchingOnChecksStandardsReferenceAndInjectionEnd) {
  LoadRun();
  for (int i = 1; i <= 4; ++i) SetConcentration(i, i <= 2 ? "d" : "0");
  Set("Ref1Button", "1");
  Set("DMSOGroup", "1");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text,
            "Not enough dmso standards found\nCheck concentration entries on Data page");
  EXPECT_EQ(host.messages[0].caption, "DMSO Error");
  EXPECT_FALSE(a.Switch.Solvent);
  EXPECT_EQ(a.Page.Dmso.DMSOGroup.ItemIndex, 0);

  for (int i = 1; i <= 4; ++i) SetConcentration(i, "d");
  Set("RefNoneButton", "1");
  host.messages.clear();
  Set("DMSOGroup", "2");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "You must first select a reference flow cell");

  Set("Ref1Button", "1");
  Set("InjEndBox", "-3");
  host.messages.clear();
  Set("DMSOGroup", "2");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Enter an injection length");
  EXPECT_FALSE(a.Store.Slot(StageSolvent).Allocated());

  // "File" with no file named asks for one; a cancelled dialog leaves nothing to correct
  // with, and the correction goes off.
  Set("InjEndBox", "60");
  host.messages.clear();
  Set("DMSOGroup", "3");
  EXPECT_TRUE(host.messages.empty());
  EXPECT_FALSE(a.Switch.Solvent);
  EXPECT_EQ(a.Page.Dmso.DMSOGroup.ItemIndex, 0);
  EXPECT_FALSE(a.Page.Dmso.DMSOFileBox.Enabled);

  // Switching the reference off switches the correction off.
  host.messages.clear();
  Set("DMSOGroup", "1");
  ASSERT_TRUE(a.Switch.Solvent);
  Set("RefNoneButton", "1");
  EXPECT_FALSE(a.Switch.Solvent);
  EXPECT_FALSE(a.Store.Slot(StageSolvent).Allocated());
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(Solvent, ChartHighlightNamesTheInjectionAndDoubleClickExcludesIt) {
  LoadRun();
  Correct(1);
  SolventStandards& st = a.Standards;
  // As the chart would have drawn them: standard i of flow cell 2 at (100 + 50 i, 80).
  for (size_t i = 0; i < 4; ++i) {
    st.Lists[0][i].Pixel = 100 + 50 * static_cast<int>(i);
    st.Lists[2][i].Pixel = 80;
    st.Lists[3][i].Pixel = 200;
  }
  st.SampleMarkerY = 300;
  st.SampleRefs[6].Pixel = 140;
  bool changed = false;
  // 3^2 + 3^2 = 18 < 20: the second standard of flow cell 2 (injection 2, cell A2).
  EXPECT_EQ(StandardGraphMouseMove(a, 153, 83, changed), "Sample A2 Fc2");
  EXPECT_TRUE(changed);
  EXPECT_TRUE(a.Store.Raw().CurveFlags[static_cast<size_t>(Raw(2, 2))] & CurveHighlighted);
  // 4^2 + 2^2 = 20 is not below 20: nothing, and the highlight goes.
  EXPECT_EQ(StandardGraphMouseMove(a, 154, 82, changed), "");
  EXPECT_FALSE(a.Store.Raw().CurveFlags[static_cast<size_t>(Raw(2, 2))] & CurveHighlighted);
  // A sample marker names the reference flow cell.
  EXPECT_EQ(StandardGraphMouseMove(a, 141, 301, changed), "Sample A6 Fc1");

  StandardGraphMouseMove(a, 200, 201, changed);  // standard 3 of flow cell 3
  EXPECT_TRUE(StandardGraphDblClick(a));
  const int32_t flags = a.Store.Raw().CurveFlags[static_cast<size_t>(Raw(3, 3))];
  EXPECT_TRUE(flags & StandardExcluded);
  EXPECT_FALSE(flags & CurveHighlighted);
  EXPECT_EQ(st.PairsUsed[3], 3);
  EXPECT_EQ(st.PairsUsed[2], 4);
  // With only flow cell 2 shown, a highlighted standard of flow cell 3 is left alone.
  a.FcListBox.ItemIndex = 2;
  a.Store.Raw().CurveFlags[static_cast<size_t>(Raw(3, 3))] |= CurveHighlighted;
  EXPECT_FALSE(StandardGraphDblClick(a));
  a.FcListBox.ItemIndex = 0;
  EXPECT_TRUE(StandardGraphDblClick(a));  // back in
  EXPECT_EQ(st.PairsUsed[3], 4);
}

}  // namespace
}  // namespace delvorin::testing
