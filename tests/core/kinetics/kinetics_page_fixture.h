// Simulated kinetic runs with known constants, loaded and taken through the kinetics stage,
// for the tests of the Kinetics page and the fit run.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/flags.h"
#include "core/kinetics/kinetics_fit_run.h"
#include "core/kinetics/kinetics_page.h"
#include "core/kinetics/kinetics_slot.h"
#include "core/scheme.h"
#include "fit/kinetic_model.h"
#include "fit/number_text.h"
#include "support/recording_host.h"
#include "support/synthetic_run.h"

namespace delvorin::testing {

// One simulated injection over one flow cell: 1:1 binding from 50 s to 150 s, sampled every
// second from 0 to 300 s.
struct SimCurve {
  int fc = 2;
  int injection = 1;
  double conc = 1e-7;
  int analyte = 1;
  double ka = 2e5;
  double kd = 5e-3;
  double rmax = 50;
  double noise = -1;  // sd of the curve's noise; below 0 the one given to Load
};

inline constexpr double kInjectionStart = 50;
inline constexpr double kInjectionEnd = 150;

class KineticsPageFixture : public ::testing::Test {
 protected:
  // Loads the curves with Gaussian noise of sd `noise`, sets their concentrations and
  // analytes, and runs the pipeline as a load does.
  void Load(const std::vector<SimCurve>& sims, double noise, unsigned seed = 7) {
    sims_ = sims;
    std::mt19937 random(seed);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::vector<TestCurve> curves;
    int analytes = 1;
    for (const SimCurve& s : sims) {
      TCurveKinetics r;
      r.ModelType = ModelBinding;
      r.Block(BlockConc).Value = s.conc;
      r.Block(BlockKa).Value = s.ka;
      r.Block(BlockKd).Value = s.kd;
      r.Block(BlockRmax).Value = s.rmax;
      r.Block(BlockStart).Value = kInjectionStart;
      r.Block(BlockStop).Value = kInjectionEnd;
      TestCurve c;
      c.flowCell = s.fc;
      c.injection = s.injection;
      for (int i = 0; i <= 300; ++i) c.x.push_back(i);
      c.y.resize(c.x.size());
      EvaluateModel(r, static_cast<int>(c.x.size()), c.x.data(), c.y.data());
      const double sd = s.noise >= 0 ? s.noise : noise;
      for (double& y : c.y) y += sd * gauss(random);
      curves.push_back(std::move(c));
      analytes = std::max(analytes, s.analyte);
    }
    ASSERT_TRUE(LoadCurves(a, curves));
    LayoutScheme(a);
    if (analytes > 1) {
      ASSERT_EQ(SetControl(a, "NumCompoundBox", std::to_string(analytes)), "");
    }
    for (const SimCurve& s : sims) {
      const CellPos cell = InjectionCell(s.injection, a.Page.Data.Rows());
      char text[32];
      std::snprintf(text, sizeof text, "%g", s.conc);
      a.Page.Data.SchemeGrid.SetText(cell.col, cell.row, text);
      a.Page.Compound.AnalyteSchemeGrid.SetText(cell.col, cell.row, std::to_string(s.analyte));
    }
    RecomputeConcentrations(a);
    a.RunPipeline(StageRaw);
  }

  // Runs the kinetics stage with `model` on flow cell fc (the injection from 50 s to 150 s)
  // and shows the page on that flow cell.
  void Prepare(int fc, int model) {
    KineticsCellSettings& cell = a.Page.Kinetics.Settings(fc);
    cell.KineticModel = model;
    cell.CommonStart = kInjectionStart;
    cell.CommonEnd = kInjectionEnd;
    cell.OwnTimes = true;
    a.RunPipeline(StageKinetics);
    ASSERT_TRUE(a.Store.Slot(StageKinetics).Allocated());
    a.Page.Kinetics.KinFcTab.ItemIndex = fc - 1;
    KineticsPageShow(a);
  }

  CurveInfo& Info() { return a.Store.Info(); }
  // The record of the loaded curve of simulated curve i.
  TCurveKinetics& Rec(int i) { return Info().Kinetics[static_cast<size_t>(i)]; }
  CellTable& Grid() { return a.Page.Kinetics.KineticsGrid; }
  // Position of loaded curve i in slot 11.
  int PositionOf(int i) const {
    const StageBuffer& s = a.Store.Slot(StageKinetics);
    for (int k = 0; k < s.CurveCount; ++k)
      if (s.RawCurve[static_cast<size_t>(k)] == i) return k;
    return -1;
  }
  uint32_t ShownFlags(int i) const {
    return a.Page.Kinetics.KineticsCurveFlags[static_cast<size_t>(PositionOf(i))];
  }

  RecordingHost host;
  Analysis a{host};
  std::vector<SimCurve> sims_;
};

// A progress display that keeps what it was shown, and can press Stop at a given cycle.
class RecordingDisplay : public FitProgressDisplay {
 public:
  explicit RecordingDisplay(Analysis& a, std::string stopAtCycle = {})
      : a_(a), stopAt_(std::move(stopAtCycle)) {}
  void ShowProgress(const FitProgressState& state) override {
    states.push_back(state);
    if (!stopAt_.empty() && state.CycleLabel == stopAt_) StopKineticFit(a_);
  }
  void FitValuesChanged() override { ++valueUpdates; }
  void FitFinished(int status) override { finished.push_back(status); }

  std::vector<FitProgressState> states;
  int valueUpdates = 0;
  std::vector<int> finished;

 private:
  Analysis& a_;
  std::string stopAt_;
};

}  // namespace delvorin::testing
