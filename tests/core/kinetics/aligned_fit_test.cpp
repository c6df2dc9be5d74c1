// Rate constants fitted on aligned curves carry no bias from where the injection fell
// between two samples: simulated 1:1 steps starting at uneven fractions of a sample, fitted
// with the automatic injection times and with the true ones.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/kinetics/kinetics_fit_run.h"
#include "core/scheme.h"
#include "core/stages/align.h"
#include "fit/kinetic_model.h"
#include "support/recording_host.h"
#include "support/synthetic_run.h"

namespace delvorin::testing {
namespace {

struct Binder {
  double ka, kd;
  std::vector<double> conc;
};

// Where each injection starts inside its sample interval, as a fraction of a sample.
constexpr double kPhases[] = {0.13, 0.91, 0.37, 0.62, 0.04};

// ka and kd of the "ka kd" fit of one injection per concentration on flow cell 2, sampled
// every dt from 0 to 300 s, the injection 100 s long from 50 s plus its phase; aligned
// automatically, or on the true starts.
std::array<double, 2> FitRun(const Binder& b, double dt, bool trueStarts) {
  RecordingHost host;
  Analysis a{host};
  std::vector<TestCurve> curves;
  std::vector<double> starts;
  for (size_t i = 0; i < b.conc.size(); ++i) {
    starts.push_back(50 + kPhases[i] * dt);
    TCurveKinetics r;
    r.ModelType = ModelBinding;
    const double values[][2] = {{BlockConc, b.conc[i]},  {BlockKa, b.ka},
                                {BlockKd, b.kd},         {BlockRmax, 50},
                                {BlockStart, starts[i]}, {BlockStop, starts[i] + 100}};
    for (const auto& [block, value] : values) r.Block(static_cast<int>(block)).Value = value;
    curves.push_back(SampledCurve(2, static_cast<int>(i) + 1, 0.0, dt, std::lround(300 / dt) + 1,
                                  [&r](double t) {
                                    double y = 0;
                                    EvaluateModel(r, 1, &t, &y);
                                    return y;
                                  }));
  }
  EXPECT_TRUE(LoadCurves(a, curves));
  LayoutScheme(a);
  for (size_t i = 0; i < b.conc.size(); ++i) {
    const CellPos cell = InjectionCell(static_cast<int>(i) + 1, a.Page.Data.Rows());
    a.Page.Data.SchemeGrid.SetText(cell.col, cell.row, std::to_string(b.conc[i] * 1e9) + "n");
  }
  RecomputeConcentrations(a);
  a.RunPipeline(StageRaw);
  a.Page.Align.StartAlignBox.Text = "45";
  a.Page.Align.StopAlignBox.Text = "55";
  a.WindowSetByUser[StageAlign] = true;
  a.Page.Align.AlignCheck.Checked = true;
  AlignCheckClick(a);
  for (size_t r = 0; r < starts.size(); ++r) {
    EXPECT_NEAR(a.Store.Info().InjectionTime[r], starts[r], 0.02 * dt) << "curve " << r;
    a.Store.Info().AutoAlign[r] = trueStarts ? 0 : 1;
    if (trueStarts) a.Store.Info().InjectionTime[r] = starts[r];
  }
  KineticsCellSettings& cell = a.Page.Kinetics.Settings(2);
  cell.KineticModel = 2;
  cell.CommonStart = 0;
  cell.CommonEnd = 100;
  cell.OwnTimes = true;
  a.RunPipeline(StageAlign);
  EXPECT_EQ(FitFlowCell(a, 2, nullptr).Status, 0);
  const TCurveKinetics& r = a.Store.Info().Kinetics[0];
  return {r.Value(BlockKa), r.Value(BlockKd)};
}

TEST(AlignedFit, RatesMatchThoseOfTheTrueInjectionStarts) {
  const Binder moderate{2e5, 1e-3, {12.5e-9, 25e-9, 50e-9, 100e-9, 200e-9}};
  const Binder fast{1e6, 0.1, {25e-9, 50e-9, 100e-9, 200e-9, 400e-9}};
  for (const Binder* b : {&moderate, &fast}) {
    for (const double dt : {1.0, 0.1}) {
      SCOPED_TRACE("ka " + std::to_string(b->ka) + " every " + std::to_string(dt) + " s");
      const auto aligned = FitRun(*b, dt, false);
      const auto truth = FitRun(*b, dt, true);
      EXPECT_NEAR(aligned[0] / truth[0], 1, 3e-3);
      EXPECT_NEAR(aligned[1] / truth[1], 1, 3e-3);
    }
  }
}

}  // namespace
}  // namespace delvorin::testing
