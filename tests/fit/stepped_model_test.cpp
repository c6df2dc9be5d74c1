// The binding models across the injection steps of a single-cycle curve, against a
// Runge-Kutta integration of their rate equations, their derivatives against central
// differences, and fits of noise-free single-cycle runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "fit/fit_control.h"
#include "fit/fit_status.h"
#include "fit/kinetic_estimates.h"
#include "fit/kinetic_fit.h"
#include "fit/kinetic_model.h"
#include "fit/model_derivatives.h"
#include "kinetic_test_data.h"

namespace delvorin {
namespace {

struct Constants {
  double Km = 0, Ka = 0, Kd = 0, Rmax = 0, Ka2 = 0, Kd2 = 0, Rmax2 = 0, Kf = 0, Kr = 0;
  double Jump = 0, Drift = 0;
};

using State = std::array<double, 2>;

// dState/dt of each model's rate equations at concentration c.
State Rates(int model, const Constants& k, double c, const State& s) {
  switch (model) {
    case ModelBinding:
      return {k.Ka * c * (k.Rmax - s[0]) - k.Kd * s[0], 0};
    case ModelMassTransport:
      return {testdata::TransportRate(s[0], c, k.Km, k.Ka, k.Kd, k.Rmax), 0};
    case ModelTwoSite:
      return {k.Ka * c * (k.Rmax - s[0]) - k.Kd * s[0],
              k.Ka2 * c * (k.Rmax2 - s[1]) - k.Kd2 * s[1]};
    default:  // two state: (AL, AL*)
      return {k.Ka * c * (k.Rmax - s[0] - s[1]) - (k.Kd + k.Kf) * s[0] + k.Kr * s[1],
              k.Kf * s[0] - k.Kr * s[1]};
  }
}

// Five steps of doubling concentration, 120 s each with 120 s of buffer between them, then
// a long dissociation.
StepSchedule FiveSteps(double top = 20e-9) {
  StepSchedule s;
  s.Count = 5;
  for (int i = 0; i < 5; ++i) {
    const double start = 60 + 240 * i;
    s.Steps[static_cast<size_t>(i)] = {start, start + 120, top / std::pow(2.0, 4 - i)};
  }
  return s;
}

// The response at `times` (ascending) by classic fourth-order Runge-Kutta with steps of at
// most h, every step time moved by `shift`, each phase's span cut into equal steps so that
// the concentration changes between steps. The bulk jump during the steps (each step's own
// from `jumps` when given) and the drift from the first step's start are added.
std::vector<double> Integrate(int model, const Constants& k, const StepSchedule& steps,
                              double shift, const std::vector<double>& times, double h,
                              const std::vector<double>& jumps = {}) {
  std::vector<double> edges;  // phase boundaries
  for (int i = 0; i < steps.Count; ++i) {
    edges.push_back(steps.Steps[static_cast<size_t>(i)].Start + shift);
    edges.push_back(steps.Steps[static_cast<size_t>(i)].End + shift);
  }
  const auto concAt = [&](double t) {  // concentration over (t, t + dt)
    for (int i = 0; i < steps.Count; ++i) {
      const InjectionStep& step = steps.Steps[static_cast<size_t>(i)];
      if (t >= step.Start + shift && t < step.End + shift) return step.Concentration;
    }
    return 0.0;
  };
  State s{0, 0};
  double t = edges.front();
  const auto advance = [&](double to) {
    const double c = concAt(t);
    const int n = std::max(1, static_cast<int>(std::ceil((to - t) / h)));
    const double dt = (to - t) / n;
    const auto add = [](const State& a, const State& b, double f) {
      return State{a[0] + f * b[0], a[1] + f * b[1]};
    };
    for (int i = 0; i < n; ++i) {
      const State k1 = Rates(model, k, c, s);
      const State k2 = Rates(model, k, c, add(s, k1, dt / 2));
      const State k3 = Rates(model, k, c, add(s, k2, dt / 2));
      const State k4 = Rates(model, k, c, add(s, k3, dt));
      for (size_t j = 0; j < 2; ++j) s[j] += dt / 6 * (k1[j] + 2 * k2[j] + 2 * k3[j] + k4[j]);
    }
    t = to;
  };
  std::vector<double> out;
  for (double sample : times) {
    if (sample <= edges.front()) {
      out.push_back(0);
      continue;
    }
    for (double e : edges)
      if (e > t && e < sample) advance(e);
    advance(sample);
    double r = s[0] + s[1];
    for (int i = 0; i < steps.Count; ++i) {
      const InjectionStep& step = steps.Steps[static_cast<size_t>(i)];
      if (sample > step.Start + shift && sample <= step.End + shift)
        r += jumps.empty() ? k.Jump : jumps[static_cast<size_t>(i)];
    }
    out.push_back(r + k.Drift * (sample - edges.front()));
  }
  return out;
}

TCurveKinetics RecordOf(int model, const Constants& k, double start) {
  TCurveKinetics r;
  r.ModelType = model;
  r.Block(BlockConc).Value = 20e-9;
  r.Block(BlockStart).Value = start;
  r.Block(BlockStop).Value = start + 1080;  // the last step's end: no part in the model
  const std::pair<int, double> values[] = {
      {BlockKm, k.Km},   {BlockKa, k.Ka},     {BlockKd, k.Kd},       {BlockRmax, k.Rmax},
      {BlockKa2, k.Ka2}, {BlockKd2, k.Kd2},   {BlockRmax2, k.Rmax2}, {BlockKf, k.Kf},
      {BlockKr, k.Kr},   {BlockJump, k.Jump}, {BlockDrift, k.Drift}};
  for (const auto& [block, value] : values) r.Block(block).Value = value;
  return r;
}

struct SteppedCase {
  const char* Name;
  int Model;
  Constants K;
  double Shift;  // the record's start minus the first step's
};

const SteppedCase kCases[] = {
    {"one to one", ModelBinding, {.Ka = 2e5, .Kd = 2e-3, .Rmax = 80}, 0},
    {"one to one moved, jump, drift",
     ModelBinding,
     {.Ka = 2e5, .Kd = 2e-3, .Rmax = 80, .Jump = 4, .Drift = 0.01},
     7},
    {"mass transport", ModelMassTransport, {.Km = 1e7, .Ka = 2e5, .Kd = 2e-3, .Rmax = 80}, 0},
    {"mass transport, strongly limited, jump",
     ModelMassTransport,
     {.Km = 8e6, .Ka = 1e6, .Kd = 1e-2, .Rmax = 120, .Jump = 2},
     -3},
    {"two sites",
     ModelTwoSite,
     {.Ka = 2e5, .Kd = 2e-3, .Rmax = 50, .Ka2 = 1e6, .Kd2 = 2e-2, .Rmax2 = 30, .Jump = 1},
     0},
    {"two state, drift",
     ModelTwoState,
     {.Ka = 3e5, .Kd = 4e-3, .Rmax = 90, .Kf = 5e-3, .Kr = 2e-3, .Drift = -0.004},
     5},
};

std::vector<double> SampleTimes() {
  std::vector<double> t;
  for (double s = 0; s <= 1800; s += 0.75) t.push_back(s);
  return t;
}

TEST(SteppedModel, FollowsTheRateEquationsAcrossTheSteps) {
  const StepSchedule steps = FiveSteps();
  const std::vector<double> t = SampleTimes();
  for (const SteppedCase& c : kCases) {
    SCOPED_TRACE(c.Name);
    const TCurveKinetics r = RecordOf(c.Model, c.K, 60 + c.Shift);
    std::vector<double> model(t.size());
    ASSERT_EQ(EvaluateModel(r, static_cast<int>(t.size()), t.data(), model.data(), &steps), FitOk);
    const std::vector<double> truth = Integrate(c.Model, c.K, steps, c.Shift, t, 0.02);
    double largest = 0, worst = 0;
    for (size_t i = 0; i < t.size(); ++i) {
      largest = std::max(largest, std::abs(truth[i]));
      worst = std::max(worst, std::abs(model[i] - truth[i]));
    }
    EXPECT_GT(largest, 10);
    EXPECT_LT(worst, 1e-9 * largest);
    // One injection (no schedule) is another curve altogether.
    std::vector<double> single(t.size());
    EvaluateModel(r, static_cast<int>(t.size()), t.data(), single.data());
    EXPECT_NE(single, model);
  }
}

// The blocks whose derivatives the fit takes, per model.
std::vector<int> BlocksOf(int model) {
  std::vector<int> blocks{BlockKa, BlockKd, BlockRmax, BlockStart, BlockJump, BlockDrift};
  if (model == ModelMassTransport) blocks.push_back(BlockKm);
  if (model == ModelTwoSite) blocks.insert(blocks.end(), {BlockKa2, BlockKd2, BlockRmax2});
  if (model == ModelTwoState) blocks.insert(blocks.end(), {BlockKf, BlockKr});
  return blocks;
}

// Every case, and the 1:1 ones once more with a jump per step: each step then takes its own
// jump block, whose derivative is 1 during that step alone.
TEST(SteppedModel, DerivativesMatchCentralDifferences) {
  // Inside phases, away from their edges, where the model is smooth in every parameter.
  const double times[] = {100.37, 255.1, 333.3, 611.9, 700.25, 1111.1, 1500.6};
  for (const bool perStep : {false, true})
    for (const SteppedCase& c : kCases) {
      if (perStep && c.Model != ModelBinding) continue;
      SCOPED_TRACE(::testing::Message() << c.Name << (perStep ? ", a jump per step" : ""));
      StepSchedule steps = FiveSteps();
      steps.JumpPerStep = perStep;
      TCurveKinetics r = RecordOf(c.Model, c.K, 60 + c.Shift);
      std::vector<int> blocks = BlocksOf(c.Model);
      for (int step = 1; perStep && step < 5; ++step) {
        r.Block(StepJumpBlock(step)).Value = 1.5 * step - 2;
        blocks.push_back(StepJumpBlock(step));
      }
      const std::vector<double> unused(blocks.size(), 0);
      CurveGradientModel g;
      ASSERT_EQ(PrepareCurveGradient(r, blocks, unused, g, &steps), FitOk);
      for (double t : times) {
        double value = 0;
        std::array<double, kMaxCurveBlocks> d{};
        ASSERT_EQ(CurveGradientAt(g, t, value, d.data()), FitOk);
        double expected = 0;
        EvaluateModel(r, 1, &t, &expected, &steps);
        EXPECT_NEAR(value, expected, 1e-12 * std::abs(expected) + 1e-12);
        for (size_t i = 0; i < blocks.size(); ++i) {
          const int b = blocks[i];
          const double v = r.Value(b);
          const double h = b == BlockStart || b == BlockJump || b >= BlockStepJump2 || v == 0
                               ? 1e-3
                               : 1e-5 * std::abs(v);
          TCurveKinetics up = r, down = r;
          up.Block(b).Value = v + h;
          down.Block(b).Value = v - h;
          double hi = 0, lo = 0;
          EvaluateModel(up, 1, &t, &hi, &steps);
          EvaluateModel(down, 1, &t, &lo, &steps);
          const double difference = (hi - lo) / (2 * h);
          EXPECT_NEAR(d[i], difference, 1e-5 * std::abs(difference) + 1e-10 / h)
              << "block " << b << " at " << t;
        }
      }
    }
}

// Two single-cycle curves of the same analyte (top concentrations 20 and 60 nM) simulated by
// integration, fitted from the estimates with the constants shared.
TEST(SteppedModel, FitRecoversTheConstantsOfNoiseFreeRuns) {
  const Constants oneToOne{.Ka = 2e5, .Kd = 2e-3, .Rmax = 80};
  const Constants transport{.Km = 2e7, .Ka = 2e5, .Kd = 2e-3, .Rmax = 80};
  struct Run {
    int Model;
    Constants K;
    bool JumpPerStep;
  };
  const Run runs[] = {{ModelBinding, oneToOne, false},
                      {ModelMassTransport, transport, false},
                      {ModelBinding, oneToOne, true}};
  const std::vector<double> t = testdata::Seconds(0, 1800);
  // Each step's bulk jump, different on each curve.
  const auto jumpsOf = [](size_t curve) {
    std::vector<double> j;
    for (int i = 0; i < 5; ++i) j.push_back(0.8 * i - 1.5 + static_cast<double>(curve));
    return j;
  };
  for (const auto& [model, k, perStep] : runs) {
    SCOPED_TRACE(::testing::Message() << model << (perStep ? " with a jump per step" : ""));
    testdata::CurveGroup g;
    std::vector<StepSchedule> schedules;
    for (double top : {20e-9, 60e-9}) {
      schedules.push_back(FiveSteps(top));
      schedules.back().JumpPerStep = perStep;
      const std::vector<double> jumps =
          perStep ? jumpsOf(schedules.size() - 1) : std::vector<double>{};
      g.Add(t, Integrate(model, k, schedules.back(), 0, t, 0.05, jumps));
    }
    for (size_t i = 0; i < g.Records.size(); ++i) {
      TCurveKinetics& r = g.Records[i];
      r.ModelType = model;
      r.Block(BlockConc).Value = schedules[i].Steps[4].Concentration;
      r.Block(BlockStart).Value = 60;
      r.Block(BlockStop).Value = 1080;
    }
    std::vector<int> fitted{BlockKa, BlockKd, BlockRmax};
    if (model == ModelMassTransport) fitted.push_back(BlockKm);
    for (int b : fitted) {
      g.FitAll(b);
      g.LinkAll(b, 0);
      for (TCurveKinetics& r : g.Records) r.Block(b).Estimate = 1;
    }
    if (perStep) {
      for (int step = 0; step < 5; ++step) g.FitAll(StepJumpBlock(step));
    }
    KineticCurves curves = g.View();
    curves.Steps = schedules;
    ASSERT_TRUE(EstimateParameters(curves, g.Records));
    // The estimates read the last step and the final decay: a start the fit converges from.
    EXPECT_NEAR(g.Records[0].Value(BlockKd), k.Kd, 0.5 * k.Kd);
    ASSERT_EQ(RunKineticFit(0, 1, curves, {}, FitControl{}, g.Records), FitOk);
    const std::pair<int, double> truth[] = {
        {BlockKa, k.Ka}, {BlockKd, k.Kd}, {BlockRmax, k.Rmax}, {BlockKm, k.Km}};
    for (const auto& [b, value] : truth) {
      if (std::find(fitted.begin(), fitted.end(), b) == fitted.end()) continue;
      EXPECT_NEAR(g.Records[0].Value(b), value, 1e-4 * value) << "block " << b;
    }
    for (size_t curve = 0; perStep && curve < g.Records.size(); ++curve) {
      for (int step = 0; step < 5; ++step)
        EXPECT_NEAR(g.Records[curve].Value(StepJumpBlock(step)),
                    jumpsOf(curve)[static_cast<size_t>(step)], 1e-4)
            << "curve " << curve << " step " << step;
    }
    EXPECT_LT(g.Records[0].SumOfSquares, 1e-8);
  }
}

}  // namespace
}  // namespace delvorin
