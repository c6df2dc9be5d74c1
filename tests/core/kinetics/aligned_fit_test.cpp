// Rate constants fitted on aligned curves carry no bias from where the injection fell
// between two samples: simulated 1:1 steps starting at uneven fractions of a sample, fitted
// once with the automatic injection times and once with the true ones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/kinetics/kinetics_fit_run.h"
#include "core/kinetics/kinetics_page.h"
#include "core/scheme.h"
#include "core/stages/align.h"
#include "fit/kinetic_model.h"
#include "support/recording_host.h"
#include "support/synthetic_run.h"

namespace delvorin::testing {
namespace {

struct Binder {
  const char* name;
  double ka, kd;
  std::vector<double> conc;
};

struct Fitted {
  double ka, kd;
};

constexpr double kStart = 50, kLength = 100, kRmax = 50;
// Where each injection starts inside its sample interval, as a fraction of a sample.
constexpr double kPhases[] = {0.13, 0.91, 0.37, 0.62, 0.04};

// One simulated run, aligned automatically, fitted.
class SimulatedRun {
 public:
  // One injection per concentration on flow cell 2, sampled every `dt` from 0 to 300 s.
  void Load(const Binder& b, double dt) {
    std::vector<TestCurve> curves;
    const int points = static_cast<int>(std::lround(300 / dt)) + 1;
    for (size_t i = 0; i < b.conc.size(); ++i) {
      trueStart_.push_back(kStart + kPhases[i % std::size(kPhases)] * dt);
      TCurveKinetics r;
      r.ModelType = ModelBinding;
      r.Block(BlockConc).Value = b.conc[i];
      r.Block(BlockKa).Value = b.ka;
      r.Block(BlockKd).Value = b.kd;
      r.Block(BlockRmax).Value = kRmax;
      r.Block(BlockStart).Value = trueStart_.back();
      r.Block(BlockStop).Value = trueStart_.back() + kLength;
      TestCurve c;
      c.flowCell = 2;
      c.injection = static_cast<int>(i) + 1;
      for (int k = 0; k < points; ++k) c.x.push_back(k * dt);
      c.y.resize(c.x.size());
      EvaluateModel(r, points, c.x.data(), c.y.data());
      curves.push_back(std::move(c));
    }
    ASSERT_TRUE(LoadCurves(a, curves));
    LayoutScheme(a);
    for (size_t i = 0; i < b.conc.size(); ++i) {
      const CellPos cell = InjectionCell(static_cast<int>(i) + 1, a.Page.Data.Rows());
      char text[32];
      std::snprintf(text, sizeof text, "%g", b.conc[i]);
      a.Page.Data.SchemeGrid.SetText(cell.col, cell.row, text);
    }
    RecomputeConcentrations(a);
    a.RunPipeline(StageRaw);
    a.Page.Align.StartAlignBox.Text = "45";
    a.Page.Align.StopAlignBox.Text = "55";
    a.WindowSetByUser[StageAlign] = true;
    a.Page.Align.AlignCheck.Checked = true;
    AlignCheckClick(a);
  }

  // The "ka kd" fit of flow cell 2 with the injection from 0 to its length on the aligned
  // axis.
  Fitted Fit() {
    KineticsCellSettings& cell = a.Page.Kinetics.Settings(2);
    cell.KineticModel = 2;
    cell.CommonStart = 0;
    cell.CommonEnd = kLength;
    cell.OwnTimes = true;
    a.RunPipeline(StageKinetics);
    const FitRunResult result = FitFlowCell(a, 2, nullptr);
    EXPECT_EQ(result.Status, 0);
    const TCurveKinetics& r = a.Store.Info().Kinetics[0];
    return {r.Value(BlockKa), r.Value(BlockKd)};
  }

  // Aligns every curve on its true injection start.
  void UseTrueStarts() {
    for (size_t r = 0; r < trueStart_.size(); ++r) {
      a.Store.Info().AutoAlign[r] = 0;
      a.Store.Info().InjectionTime[r] = trueStart_[r];
    }
    a.RunPipeline(StageAlign);
  }

  const std::vector<double>& TrueStarts() const { return trueStart_; }
  double InjectionTime(size_t r) const { return a.Store.Info().InjectionTime[r]; }

 private:
  RecordingHost host;
  Analysis a{host};
  std::vector<double> trueStart_;
};

TEST(AlignedFit, RatesMatchThoseOfTheTrueInjectionStarts) {
  const Binder moderate{"moderate", 2e5, 1e-3, {12.5e-9, 25e-9, 50e-9, 100e-9, 200e-9}};
  const Binder fast{"fast", 1e6, 0.1, {25e-9, 50e-9, 100e-9, 200e-9, 400e-9}};
  struct Case {
    const Binder* binder;
    double dt;
  };
  const Case cases[] = {{&moderate, 1.0}, {&moderate, 0.1}, {&fast, 1.0}, {&fast, 0.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.binder->name) + " every " + std::to_string(c.dt) + " s");
    SimulatedRun run;
    run.Load(*c.binder, c.dt);
    for (size_t r = 0; r < run.TrueStarts().size(); ++r)
      EXPECT_NEAR(run.InjectionTime(r), run.TrueStarts()[r], 0.02 * c.dt) << "curve " << r;
    const Fitted aligned = run.Fit();
    run.UseTrueStarts();
    const Fitted truth = run.Fit();
    EXPECT_NEAR(aligned.ka / truth.ka, 1, 3e-3);
    EXPECT_NEAR(aligned.kd / truth.kd, 1, 3e-3);
  }
}

}  // namespace
}  // namespace delvorin::testing
