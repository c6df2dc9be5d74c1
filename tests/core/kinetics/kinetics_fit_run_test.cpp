// The fit of a flow cell on simulated runs with known constants: recovery of ka, kd and
// Rmax, the lamp, the residual sd and the progress display; Stop, the restart of a stalled
// fit, a fit that converges at once, and the fit's diagnostics.
#include <cmath>

#include "core/kinetics/kinetics_diagnostics.h"
#include "core/results/kinetics_report.h"
#include "fit/fit_status.h"
#include "fit/kinetic_fit.h"
#include "kinetics_page_fixture.h"

namespace delvorin::testing {
namespace {

constexpr double kNoise = 0.5;

// One analyte at five concentrations on flow cell 3 (ka 2e5, kd 5e-3, Rmax 50).
std::vector<SimCurve> Series() {
  std::vector<SimCurve> sims;
  const double concs[] = {12.5e-9, 25e-9, 50e-9, 100e-9, 200e-9};
  for (int i = 0; i < 5; ++i) sims.push_back({3, i + 1, concs[i]});
  return sims;
}

class KineticsFitRunTest : public KineticsPageFixture {
 protected:
  void SetUp() override {
    Load(Series(), kNoise);
    Prepare(3, 2);
  }
  // The fitted value of one parameter lies within n of its sds of the truth.
  void ExpectWithinSds(int block, double truth, double n) {
    const ParameterBlock& b = Rec(0).Block(block);
    EXPECT_GT(b.Sd, 0) << kBlockKeys[static_cast<size_t>(block)];
    EXPECT_LT(std::fabs(b.Value - truth), n * b.Sd)
        << kBlockKeys[static_cast<size_t>(block)] << " " << b.Value << " sd " << b.Sd;
  }
};

TEST_F(KineticsFitRunTest, RecoversTheSimulatedConstants) {
  RecordingDisplay display(a);
  const FitRunResult result = FitFlowCell(a, 3, &display);
  ASSERT_TRUE(result.Ran);
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Attempts, 1);
  EXPECT_GT(result.Iterations, 0);
  ExpectWithinSds(BlockKa, 2e5, 4);
  ExpectWithinSds(BlockKd, 5e-3, 4);
  ExpectWithinSds(BlockRmax, 50, 4);
  // Every curve follows its analyte's constants.
  for (int i = 1; i < 5; ++i) EXPECT_EQ(Rec(i).Value(BlockKa), Rec(0).Value(BlockKa));

  // The lamp is green, the residual sd is the noise, the table shows value(sd) texts.
  EXPECT_TRUE(a.Page.Kinetics.Settings(3).FitDone);
  const double rsd = ParseNumber(a.Page.Kinetics.ChisqLabel, -1);
  EXPECT_NEAR(rsd, kNoise, 0.05 * kNoise);
  EXPECT_EQ(a.Page.Kinetics.ChisqLabel, Grid().Text(KineticsColumn(a, kKinResSd), 1));
  EXPECT_NE(Grid().Text(1, 1).find('('), std::string::npos);
  EXPECT_NE(Grid().Text(KineticsColumn(a, kKinKD), 1).find('('), std::string::npos);
  EXPECT_NE(Rec(0).KaKdCovariance, 0.0);

  // The progress display went through its phases and closed without "Close".
  ASSERT_FALSE(display.states.empty());
  EXPECT_EQ(display.states.front().StatusLabel, "Estimating");
  bool init = false, running = false, finish = false;
  for (const FitProgressState& s : display.states) {
    init = init || s.CycleLabel == "Init";
    running = running || s.StatusLabel == "Running";
    finish = finish || s.CycleLabel == "Finish";
  }
  EXPECT_TRUE(init && running && finish);
  EXPECT_TRUE(display.finished.empty());
  EXPECT_GT(display.valueUpdates, 0);
  // The window was kept alive throughout.
  EXPECT_GT(host.processEventsCalls, result.Iterations);
  EXPECT_FALSE(a.Page.Kinetics.FitRunning);
}

TEST_F(KineticsFitRunTest, StopEndsWithUserBreakAndKeepsTheValuesReached) {
  a.Page.Kinetics.RestartIfStalled = true;
  EstimateActionExecute(a);
  const double estimate = Rec(0).Value(BlockKa);
  RecordingDisplay display(a, "2");
  const FitRunResult result = RunFlowCellFit(a, &display);
  EXPECT_EQ(result.Status, 8);
  EXPECT_EQ(result.Attempts, 1);  // a stop is never followed by a restart
  EXPECT_EQ(result.Iterations, 2);
  ASSERT_EQ(display.finished.size(), 1u);
  EXPECT_EQ(display.finished[0], 8);
  EXPECT_EQ(display.states.back().StatusLabel, "User break");
  EXPECT_EQ(std::string(FitStatusText(8)), "User break");
  EXPECT_FALSE(a.Page.Kinetics.Settings(3).FitDone);
  EXPECT_NE(Rec(0).Value(BlockKa), estimate);
  EXPECT_GT(Rec(0).Block(BlockKa).Sd, 0);
  EXPECT_STREQ(Rec(0).Block(BlockKa).Text,
               FormatCompactWithSd(Rec(0).Block(BlockKa).Sd, Rec(0).Value(BlockKa)).c_str());
}

TEST_F(KineticsFitRunTest, TheWindowsStopRequestEndsTheFitToo) {
  host.stopRequested = true;
  const FitRunResult result = RunFlowCellFit(a, nullptr);
  EXPECT_EQ(result.Status, 8);
  EXPECT_EQ(result.Iterations, 1);
}

TEST_F(KineticsFitRunTest, AStalledFitIsRestartedOnceWhenAsked) {
  // No iteration allowed: every attempt ends at the limit.
  a.Page.Kinetics.Control.MaxIterations = 0;
  EstimateActionExecute(a);
  const std::vector<TCurveKinetics> start = Info().Kinetics;
  RecordingDisplay once(a);
  FitRunResult result = RunFlowCellFit(a, &once);
  EXPECT_EQ(result.Status, 1);
  EXPECT_EQ(result.Attempts, 1);
  ASSERT_EQ(once.finished.size(), 1u);
  EXPECT_EQ(once.states.back().StatusLabel, "Iteration limit reached");
  const double kaOnce = Rec(0).Value(BlockKa);

  Info().Kinetics = start;
  a.Page.Kinetics.RestartIfStalled = true;
  RecordingDisplay twice(a);
  result = RunFlowCellFit(a, &twice);
  EXPECT_EQ(result.Status, 1);
  EXPECT_EQ(result.Attempts, 2);
  int starts = 0;
  for (const FitProgressState& s : twice.states) starts += s.StatusLabel == "Starting";
  EXPECT_EQ(starts, 2);
  // The second attempt began from moved values, so it ended elsewhere.
  EXPECT_NE(Rec(0).Value(BlockKa), kaOnce);
  ASSERT_EQ(twice.finished.size(), 1u);
  EXPECT_EQ(twice.finished[0], 1);
  EXPECT_EQ(twice.states.back().StatusLabel, "Iteration limit reached");
  EXPECT_FALSE(a.Page.Kinetics.Settings(3).FitDone);
  EXPECT_FALSE(a.Page.Kinetics.ChisqLabel.empty());
}

// The restart moves only the values of the flow cell being fitted: another flow cell's
// results stay as its own fit left them.
class KineticsRestartTest : public KineticsPageFixture {};

TEST_F(KineticsRestartTest, ARestartLeavesOtherFlowCellsAlone) {
  std::vector<SimCurve> sims = Series();
  for (int i = 0; i < 5; ++i) sims.push_back({4, i + 1, sims[static_cast<size_t>(i)].conc});
  Load(sims, kNoise);
  a.Page.Kinetics.Settings(4).KineticModel = 2;
  Prepare(3, 2);
  ASSERT_EQ(FitFlowCell(a, 3, nullptr).Status, 0);
  const std::vector<TCurveKinetics> fitted = Info().Kinetics;
  a.Page.Kinetics.RestartIfStalled = true;
  a.Page.Kinetics.Control.MaxIterations = 0;
  const FitRunResult result = FitFlowCell(a, 4, nullptr);
  EXPECT_EQ(result.Attempts, 2);
  for (int i = 0; i < 5; ++i)
    for (int block : {BlockKa, BlockKd, BlockRmax}) {
      EXPECT_EQ(Rec(i).Value(block), fitted[static_cast<size_t>(i)].Value(block));
      EXPECT_EQ(Rec(i).Block(block).Sd, fitted[static_cast<size_t>(i)].Block(block).Sd);
    }
  EXPECT_TRUE(a.Page.Kinetics.Settings(3).FitDone);
  EXPECT_FALSE(a.Page.Kinetics.Settings(4).FitDone);
}

// The Fit button without a dialog leaves the page as showing it afresh leaves it: after a
// fit of the same curves, and when the curves it was fitted to are gone (no concentration
// left to fit, the constants stale) and nothing runs.
TEST_F(KineticsRestartTest, FitWithoutDialogLeavesThePageAsShowingItDoes) {
  struct Case {
    bool dropConcentrations, ran, stale;
  };
  for (const Case c : {Case{false, true, false}, Case{true, false, true}}) {
    SCOPED_TRACE(c.dropConcentrations);
    Load(Series(), kNoise);
    Prepare(3, 2);
    ASSERT_EQ(FitFlowCell(a, 3, nullptr).Status, 0);
    if (c.dropConcentrations) {
      for (int k = 0; k < KineticSlotCount(a); ++k) {
        Info().Concentration[static_cast<size_t>(LoadedCurveAt(a, k))] = 0;
        RecordAt(a, k).Block(BlockConc).Value = 0;
      }
    }
    EXPECT_EQ(FitFlowCell(a, 3, nullptr).Ran, c.ran);
    const KineticsPage& page = a.Page.Kinetics;
    EXPECT_EQ(page.ShownStale, c.stale);
    EXPECT_EQ(page.Settings(3).FitDone, !c.stale);
    const auto shown = [&] {
      std::vector<std::string> texts = {page.ChisqLabel, std::to_string(page.ShownStale),
                                        std::to_string(page.Settings(3).FitDone)};
      for (int row = 0; row < page.KineticsGrid.RowCount(); ++row)
        for (int col = 0; col < page.KineticsGrid.ColCount(); ++col)
          texts.push_back(page.KineticsGrid.Text(col, row) +
                          (page.KineticsGrid.Hidden(col, row) ? " hidden" : ""));
      return texts;
    };
    const std::vector<std::string> afterFit = shown();
    KineticsPageShow(a);
    EXPECT_EQ(shown(), afterFit);
  }
}

TEST_F(KineticsFitRunTest, AFitFromTheMinimumConvergesAtOnce) {
  ASSERT_EQ(RunFlowCellFit(a, nullptr).Status, 0);
  const double ka = Rec(0).Value(BlockKa);
  const std::string rsd = a.Page.Kinetics.ChisqLabel;
  RecordingDisplay display(a);
  const FitRunResult again = RunFlowCellFit(a, &display);
  EXPECT_EQ(again.Status, 0);
  EXPECT_LE(again.Iterations, 2);
  EXPECT_TRUE(display.finished.empty());
  EXPECT_TRUE(a.Page.Kinetics.Settings(3).FitDone);
  EXPECT_NEAR(Rec(0).Value(BlockKa), ka, 1e-3 * ka);
  EXPECT_EQ(a.Page.Kinetics.ChisqLabel, rsd);
}

// The dissociation-only model fits kd per analyte and A0 per curve, from the injection end
// on.
TEST_F(KineticsRestartTest, DissociationModelRecoversKd) {
  Load(Series(), kNoise);
  Prepare(3, 1);
  ASSERT_EQ(Grid().Text(1, 0), "k^d");
  const FitRunResult result = RunFlowCellFit(a, nullptr);
  ASSERT_EQ(result.Status, 0);
  const ParameterBlock& kd = Rec(0).Block(BlockKd);
  EXPECT_GT(kd.Sd, 0);
  EXPECT_LT(std::fabs(kd.Value - 5e-3), 4 * kd.Sd) << kd.Value << " sd " << kd.Sd;
  // Each curve's own A0 is its response at the injection end.
  for (int i = 0; i < 5; ++i) {
    const SimCurve& s = sims_[static_cast<size_t>(i)];
    const double k = s.conc * s.ka + s.kd;
    const double end = s.conc * s.ka * s.rmax / k * (1 - std::exp(-k * 100));
    EXPECT_NEAR(Rec(i).Value(BlockA0), end, 0.02 * end + 4 * Rec(i).Block(BlockA0).Sd) << i;
  }
  EXPECT_EQ(Grid().Text(2, 1), FormatCompactWithSd(0, std::log(2.0) / kd.Value));
  EXPECT_NEAR(ParseNumber(a.Page.Kinetics.ChisqLabel, 0), kNoise, 0.1 * kNoise);
  // Only the points from the injection end on count.
  EXPECT_EQ(Rec(0).PointsUsed, 151);

  // The window's status line says how the fit ended, after how many iterations and how long.
  EXPECT_GT(result.Seconds, 0.0);
  EXPECT_EQ(FitStatusLine(result).rfind(
                "Fit OK after " + std::to_string(result.Iterations) + " iteration", 0),
            0u)
      << FitStatusLine(result);
}

TEST(FitStatusLineTest, StatusIterationsAndSeconds) {
  struct Case {
    bool ran;
    int status, iterations;
    double seconds;
    const char* line;
  };
  for (const Case& c :
       {Case{true, 0, 12, 0.21, "Fit OK after 12 iterations, 0.2 s"},
        Case{true, 0, 1, 0.04, "Fit OK after 1 iteration, 0.0 s"},
        Case{true, 1, 40, 1.26, "Iteration limit reached after 40 iterations, 1.3 s"},
        Case{true, 8, 3, 150.4, "User break after 3 iterations, 150 s"},
        Case{false, -1, 0, 0.0, ""}}) {
    FitRunResult r;
    r.Ran = c.ran;
    r.Status = c.status;
    r.Iterations = c.iterations;
    r.Seconds = c.seconds;
    EXPECT_EQ(FitStatusLine(r), c.line);
  }
}

TEST(FitProgressLabels, TheGreenBarGrowsOneSeventhPerDecadeOfLambda) {
  FitProgressState s;
  UpdateFitProgress(s, 4, kProgressIteration, 1e-3, 0, 10, "0.512");
  EXPECT_EQ(s.GreenSevenths, 3);
  EXPECT_EQ(s.CycleLabel, "4");
  EXPECT_EQ(s.RsdLabel, "0.512");
  EXPECT_EQ(s.StatusLabel, "Running");
  UpdateFitProgress(s, 5, kProgressRedraw, 1e-12, 0, 10, "");
  EXPECT_EQ(s.GreenSevenths, 7);
  UpdateFitProgress(s, 6, kProgressIteration, 10.0, 0, 10, "");
  EXPECT_EQ(s.GreenSevenths, 0);
  UpdateFitProgress(s, 7, kProgressIteration, 0.0, 0, 10, "");
  EXPECT_EQ(s.GreenSevenths, 0);

  UpdateFitProgress(s, kProgressCurve, 7, 0, 4, 12, "");
  EXPECT_EQ(s.CurveLabel, "8");
  EXPECT_EQ(s.CurveProgress, 38);  // (7 - 4) * 100 / 8 rounded
  UpdateFitProgress(s, kProgressInit, 0, 0, 4, 12, "");
  EXPECT_EQ(s.CycleLabel, "Init");
  EXPECT_EQ(s.StatusLabel, "Initializing");
  EXPECT_EQ(s.CurveLabel, "");
  UpdateFitProgress(s, 0, kProgressFinish, 0, 4, 12, "");
  EXPECT_EQ(s.CycleLabel, "Finish");
  EXPECT_EQ(s.StatusLabel, "Finishing");
}

TEST_F(KineticsFitRunTest, DiagnosticsOfAFit) {
  ASSERT_EQ(RunFlowCellFit(a, nullptr).Status, 0);
  KineticDiagnostics d = ComputeKineticDiagnostics(a, 3);
  ASSERT_TRUE(d.Valid);
  ASSERT_TRUE(d.HasCorrelation);
  EXPECT_GT(std::fabs(d.KaKdCorrelation), 0.0);
  EXPECT_LE(std::fabs(d.KaKdCorrelation), 1.0);
  EXPECT_TRUE(d.AtBound.empty());
  EXPECT_FALSE(d.HasNoise);  // the Zero stage is off
  EXPECT_NEAR(d.ResidualSd, ParseNumber(a.Page.Kinetics.ChisqLabel, 0), 1e-3);
  EXPECT_NE(a.Page.Kinetics.DiagnosticsLabel.find("ka-kd correlation"), std::string::npos);

  // A free rate at 0 or at the rate limit is reported.
  Rec(0).Block(BlockKd).Value = 0;
  Rec(0).Block(BlockKa).Value = a.Page.Kinetics.Control.RateLimit;
  d = ComputeKineticDiagnostics(a, 3);
  ASSERT_EQ(d.AtBound.size(), 2u);
  EXPECT_EQ(d.AtBound[0].Block, BlockKa);
  EXPECT_TRUE(d.AtBound[0].AtUpper);
  EXPECT_EQ(d.AtBound[1].Block, BlockKd);
  EXPECT_FALSE(d.AtBound[1].AtUpper);
  EXPECT_NE(DiagnosticsText(a, d).find("at a bound: ka (1) max, kd (1) 0"), std::string::npos);
  double r = 0;
  EXPECT_FALSE(KaKdCorrelation(1.0, 0.0, 1.0, r));
}

// With the Zero stage on, the residual sd is compared with the sd of the baseline before
// the injection: white noise of the same sd gives a ratio near 1.
class KineticsNoiseTest : public KineticsPageFixture {};

TEST_F(KineticsNoiseTest, ResidualSdOverNoiseIsNearOneForAGoodFit) {
  Load(Series(), kNoise);
  a.Page.Zero.StartZeroBox.Text = "0";
  a.Page.Zero.StopZeroBox.Text = "45";
  a.Switch.Zero = true;
  a.RunPipeline(StageRaw);
  Prepare(3, 2);
  ASSERT_EQ(RunFlowCellFit(a, nullptr).Status, 0);
  const KineticDiagnostics d = ComputeKineticDiagnostics(a, 3);
  ASSERT_TRUE(d.HasNoise);
  EXPECT_NEAR(d.Noise, kNoise, 0.1 * kNoise);
  EXPECT_GT(d.NoiseRatio, 0.85);
  EXPECT_LT(d.NoiseRatio, 1.15);
  EXPECT_NE(a.Page.Kinetics.DiagnosticsLabel.find("res sd / noise"), std::string::npos);
}

// Each flow cell's noise is that of its own curves' baselines, whatever the other flow
// cells hold; the fit without a display ends with the diagnostics of its result, which the
// page keeps for the report of the flow cell it shows.
TEST_F(KineticsNoiseTest, EachFlowCellHasTheNoiseOfItsOwnCurves) {
  struct Case {
    int fc;
    double noise;
  };
  std::vector<SimCurve> sims;
  for (const SimCurve& s : Series()) {
    sims.push_back(s);
    sims.back().noise = 0.2;
    sims.push_back(s);
    sims.back().fc = 2;
    sims.back().noise = 2.0;
  }
  Load(sims, 0.0);
  a.Page.Zero.StartZeroBox.Text = "0";
  a.Page.Zero.StopZeroBox.Text = "45";
  a.Switch.Zero = true;
  a.RunPipeline(StageRaw);
  for (const Case c : {Case{3, 0.2}, Case{2, 2.0}}) {
    SCOPED_TRACE(c.fc);
    Prepare(c.fc, 2);
    ASSERT_EQ(FitFlowCell(a, c.fc, nullptr).Status, 0);
    const KineticDiagnostics d = ComputeKineticDiagnostics(a, c.fc);
    ASSERT_TRUE(d.HasNoise);
    EXPECT_NEAR(d.Noise, c.noise, 0.1 * c.noise);
    EXPECT_EQ(a.Page.Kinetics.DiagnosticsLabel, DiagnosticsText(a, d));
    const KineticDiagnostics kept = ShownKineticDiagnostics(a, c.fc);
    EXPECT_EQ(kept.Noise, d.Noise);
    EXPECT_EQ(kept.ResidualSd, d.ResidualSd);
    EXPECT_EQ(kept.KaKdCorrelation, d.KaKdCorrelation);
  }
  // The page shows flow cell 2 now: flow cell 3's numbers are worked out afresh.
  EXPECT_EQ(ShownKineticDiagnostics(a, 3).Noise, ComputeKineticDiagnostics(a, 3).Noise);
  EXPECT_NEAR(ShownKineticDiagnostics(a, 3).Noise, 0.2, 0.02);
}

// The report of every fitted flow cell leaves the page showing the flow cell it showed, as
// showing it afresh leaves it, whether or not that flow cell was collected last.
TEST_F(KineticsRestartTest, TheReportLeavesThePageAsShowingItsFlowCellLeavesIt) {
  std::vector<SimCurve> sims = Series();
  for (const SimCurve& s : Series()) {
    sims.push_back(s);
    sims.back().fc = 2;
    sims.back().injection += 5;
  }
  Load(sims, kNoise);
  for (const int fc : {2, 3}) {
    Prepare(fc, 2);
    ASSERT_EQ(FitFlowCell(a, fc, nullptr).Status, 0);
  }
  const auto state = [&] {
    const KineticsPage& page = a.Page.Kinetics;
    std::vector<std::string> texts = {page.ChisqLabel, page.DiagnosticsLabel,
                                      std::to_string(page.ShownStale),
                                      std::to_string(page.ShownSlot)};
    for (int row = 0; row < page.KineticsGrid.RowCount(); ++row)
      for (int col = 0; col < page.KineticsGrid.ColCount(); ++col)
        texts.push_back(page.KineticsGrid.Text(col, row));
    for (uint32_t flags : page.KineticsCurveFlags) texts.push_back(std::to_string(flags));
    return texts;
  };
  for (const int tab : {1, 2}) {
    SCOPED_TRACE(tab);
    a.Page.Kinetics.KinFcTab.ItemIndex = tab;
    KineticsPageShow(a);
    const std::vector<std::string> shown = state();
    const KineticsReport report = CollectKinetics(a, {});
    ASSERT_EQ(report.Cells.size(), 2u);
    EXPECT_EQ(a.Page.Kinetics.KinFcTab.ItemIndex, tab);
    EXPECT_EQ(state(), shown);
  }
}

}  // namespace
}  // namespace delvorin::testing
