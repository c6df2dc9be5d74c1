// Simulated kinetic runs and a kinetics slot laid out as the kinetics stage lays it out
// (curves by flow cell and analyte, each analyte's constants shared with its first curve),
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
      for (double& y : c.y) y += noise * gauss(random);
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

  // Lays out slot 11 from the input of the bound stage for `model` on flow cell fc and shows
  // the page on that flow cell.
  void Prepare(int fc, int model) {
    a.Page.Kinetics.Settings(fc).KineticModel = model;
    a.Page.Kinetics.Settings(fc).CommonStart = kInjectionStart;
    a.Page.Kinetics.Settings(fc).CommonEnd = kInjectionEnd;
    BuildKineticsSlot();
    a.Page.Kinetics.KinFcTab.ItemIndex = fc - 1;
    KineticsPageShow(a);
  }

  void BuildKineticsSlot() {
    CurveStore& store = a.Store;
    const int b = store.FindInputStage(StageBound);
    const StageBuffer& in = store.Slot(b);
    std::vector<int> order;
    for (int fc = 1; fc <= 4; ++fc)
      for (int g = 1; g <= a.Page.Compound.AnalyteCount(); ++g)
        for (int c = 0; c < in.CurveCount; ++c) {
          const int raw = in.RawCurve[static_cast<size_t>(c)];
          if (Info().FlowCell[static_cast<size_t>(raw)] == fc &&
              AnalyteOfInjection(a, Info().Injection[static_cast<size_t>(raw)]) == g)
            order.push_back(c);
        }
    store.FreeStagesFrom(StageKinetics);
    ASSERT_TRUE(store.AllocateStage(StageKinetics, static_cast<int>(order.size()), in.Capacity));
    StageBuffer& out = store.Slot(StageKinetics);
    std::vector<int> leader(64, -1);
    for (size_t k = 0; k < order.size(); ++k) {
      const int c = order[k];
      const int kk = static_cast<int>(k);
      const auto n = static_cast<size_t>(in.PointCount[static_cast<size_t>(c)]);
      std::copy_n(in.X(c).begin(), n, out.X(kk).begin());
      std::copy_n(in.Y(c).begin(), n, out.Y(kk).begin());
      out.PointCount[k] = in.PointCount[static_cast<size_t>(c)];
      out.RawCurve[k] = in.RawCurve[static_cast<size_t>(c)];
      out.CurveFlags[k] = in.CurveFlags[static_cast<size_t>(c)];
      const auto raw = static_cast<size_t>(out.RawCurve[k]);
      const int fc = Info().FlowCell[raw];
      const int g = AnalyteOfInjection(a, Info().Injection[raw]);
      const double conc = Info().Concentration[raw];
      const int model = a.Page.Kinetics.Settings(fc).KineticModel;
      TCurveKinetics& r = Info().Kinetics[raw];
      r.Block(BlockConc).Value = conc;
      r.ModelType = a.Page.Kinetics.ShowZeroConc || conc > 0 ? model : 0;
      int& lead = leader[static_cast<size_t>(fc * 8 + g)];
      if (r.ModelType != 0 && lead < 0) lead = static_cast<int>(raw);
      for (int block : {BlockKm, BlockKa, BlockKd, BlockRmax}) {
        ParameterBlock& p = r.Block(block);
        if (p.LinkSetByUser) continue;
        p.Linked = lead >= 0 && lead != static_cast<int>(raw) ? 1 : 0;
        p.LinkTarget = lead;
      }
      for (int block : {BlockStart, BlockStop}) {
        ParameterBlock& p = r.Block(block);
        p.Value = block == BlockStart ? kInjectionStart : kInjectionEnd;
        p.Fit = 0;
        p.Linked = 1;
        p.LinkTarget = lead;
      }
      const auto fitIf = [&](int block, bool on) {
        if (!r.Block(block).FitSetByUser) r.Block(block).Fit = on ? 1 : 0;
      };
      fitIf(BlockKm, model == 3);
      fitIf(BlockKa, model >= 2);
      fitIf(BlockKd, model >= 1);
      fitIf(BlockRmax, model >= 2);
      r.Block(BlockA0).Fit = model == 1 ? 1 : 0;
      r.Block(BlockA0).Estimate = model == 1 ? 1 : 0;
    }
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
