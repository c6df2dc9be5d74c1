/*
 * Simulates single-cycle kinetics runs, sets them up for fitting, fits them and compares the
 * fitted constants with the truth and with a multi-cycle fit of the same seed. Simulate writes
 * three cycles of four flow cells as raw curves, and Settings adds the controls that switch flow
 * cells 2 to 4 to single cycle with step detection. PrepareSingleCycleSeed runs these two in that
 * order and then raises the iteration limit. FitCell reads the constants from the first record of
 * a flow cell that has a positive concentration and a model. PrintSingleCycleStudy gathers, per
 * constant, the error in reported sds and the percent gap from the multi-cycle fit.
 */
#include "single_cycle_study.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/host.h"
#include "core/kinetics/kinetics_fit_run.h"
#include "core/kinetics/kinetics_page.h"
#include "core/kinetics/kinetics_slot.h"
#include "core/scheme.h"
#include "core/settings_script.h"
#include "fit/model_description.h"
#include "rate_equations.h"
#include "sample_statistics.h"
#include "simulated_noise.h"

namespace delvorin::coverage {
namespace {

constexpr int kFlowCells = 4;
// The time axis leaves 630 s of dissociation after the last step, which ends at 480 + 90 = 570 s
// plus the cycle's start offset.
constexpr double kFirstTime = -40, kLastTime = 1200;
constexpr int kSteps = 5;
constexpr double kContact = 90, kCycleStep = 120;  // s of each injection, s from start to start
constexpr double kNoise = 0.15;                    // RU per sample and flow cell
// A buffer single cycle before and after the sample's: 0 a blank, 1 the sample.
constexpr int kCycles[] = {0, 1, 0};
// Evaluates to 3 cycles, so there are 12 raw curves.
constexpr int kCycleCount = static_cast<int>(sizeof kCycles / sizeof kCycles[0]);

// The design's binding over the steps moved to start at `on`.
std::vector<double> Bound(const Design& d, double on, const std::vector<double>& t) {
  // Each window is a step's concentration with its start and end shifted by `on`, so the
  // integration sees that flow cell's own delay.
  std::vector<simulation::InjectionWindow> windows;
  for (const SimulatedStep& s : SingleCycleSteps(d))
    windows.push_back({s.Conc, on + s.Start, on + s.End});
  simulation::RateConstants k;
  k.Ka = d.Ka;
  k.Kd = d.Kd;
  k.Rmax = d.Rmax;
  k.Km = d.Km;
  return simulation::IntegrateResponse(d.Truth, k, windows, t);
}

void Simulate(Analysis& a, const Design& d, uint64_t seed) {
  Generator random(seed, 0xBB67AE8584CAA73Bull);
  // With an interval of 1 s: (1200 + 40) / 1 + 1 = 1241 points per curve.
  const int points = static_cast<int>(std::lround((kLastTime - kFirstTime) / d.Interval)) + 1;
  // Curves are numbered cycle by cycle: curve n * 4 + f.
  StageBuffer& raw = StartSimulatedRaw(a, kCycleCount * kFlowCells, points);
  const std::vector<SimulatedStep> steps = SingleCycleSteps(d);
  for (int n = 0; n < kCycleCount; ++n) {
    // The per-cycle clock offset is 0 to 0.09 s in 0.01 s steps, and the injection start is 0 to
    // 0.49 s.
    const double clock = std::floor(random.Uniform() * 10) / 100;
    const double start = std::floor(random.Uniform() * 50) / 100;
    std::vector<double> bulk;
    // One bulk height per step is drawn once per cycle and shared by all flow cells, each scaled
    // by kFlowCellBulk[f].
    for (int s = 0; s < kSteps; ++s) bulk.push_back(5 + random.Normal());
    std::vector<double> t(static_cast<size_t>(points));
    for (int j = 0; j < points; ++j)
      t[static_cast<size_t>(j)] = kFirstTime + d.Interval * j + clock;
    for (int f = 0; f < kFlowCells; ++f) {
      const int curve = n * kFlowCells + f;
      // Flow cells see the injection 0.25 s apart, so flow cell 4 (f = 3) starts 0.75 s after flow
      // cell 1.
      const double on = start + 0.25 * f;
      const std::vector<double> bound =
          f > 0 && kCycles[n] > 0 ? Bound(d, on, t) : std::vector<double>(t.size(), 0);
      auto x = raw.X(curve);
      auto y = raw.Y(curve);
      for (size_t j = 0; j < t.size(); ++j) {
        double shape = 0;
        for (int s = 0; s < kSteps; ++s) {
          const SimulatedStep& st = steps[static_cast<size_t>(s)];
          shape +=
              bulk[static_cast<size_t>(s)] * (Ramp(t[j], on + st.Start) - Ramp(t[j], on + st.End));
        }
        // The drift continues across cycles as if they were 1300 s apart, falling 0.003 RU/s.
        const double drift = kFlowCellLevel[f] - 0.003 * (n * 1300 + t[j]);
        x[j] = t[j];
        // Noise is drawn in loop order, so reordering any loop changes every later value for the
        // same seed.
        y[j] = drift + shape * kFlowCellBulk[f] + bound[j] + kNoise * random.Normal();
      }
      // Flow cell and cycle are filed 1-based.
      FileSimulatedCurve(a, curve, points, f + 1, n + 1, d.Interval);
    }
  }
  FinishSimulatedRun(a);
}

std::vector<ControlSetting> Settings(const Analysis& a, const Design& d) {
  std::vector<ControlSetting> s = RunSettings(a, d.Stock, kCycles, true, "single cycle");
  auto add = [&s](std::string name, std::string value) {
    s.push_back({std::move(name), std::move(value), "single cycle"});
  };
  const KineticModelDescription* model = FindKineticModel(d.Model);
  for (int fc = 2; fc <= kFlowCells; ++fc) {
    add("KinFcTab", std::to_string(fc - 1));
    // An unknown model number still adds a setting, named "no such model", which goes to the
    // analysis as is.
    add(model != nullptr ? model->Button : "no such model", "1");
    add("SingleCycleCheck", "1");
    add("DetectStepsButton", "1");
  }
  return s;
}

// The design's constants of a fitted flow cell: ka, kd, KD, Rmax and their sds.
struct Constants {
  bool Converged = false;
  int Status = -1;
  double Value[4] = {}, Sd[4] = {};
};

Constants FitCell(Analysis& a, int fc) {
  Constants out;
  const FitRunResult fit = FitFlowCell(a, fc, nullptr);
  // Only status 0 counts as converged.
  out.Converged = fit.Status == 0;
  out.Status = fit.Status;
  int first = 0, last = 0;
  // Without a record range, the status is returned with zeroed values and sds.
  if (!KineticsFlowCellRange(a, fc, first, last)) return out;
  int k = first;
  while (k < last && !(ConcentrationAt(a, k) > 0 && HasModel(RecordAt(a, k)))) ++k;
  const TCurveKinetics& r = RecordAt(a, k);
  double kD = 0, kDSd = 0;
  KineticKD(r, kD, kDSd);
  const double values[4] = {r.Value(BlockKa), r.Value(BlockKd), kD, r.Value(BlockRmax)};
  const double sds[4] = {r.Block(BlockKa).Sd, r.Block(BlockKd).Sd, kDSd, r.Block(BlockRmax).Sd};
  std::copy(values, values + 4, out.Value);
  std::copy(sds, sds + 4, out.Sd);
  return out;
}

constexpr const char* kNames[4] = {"ka", "kd", "KD", "Rmax"};

}  // namespace

std::vector<Design> SingleCycleDesigns() {
  std::vector<Design> designs;
  for (const Design& d : StudyDesigns()) {
    if (d.Name != "moderate" && d.Name != "transport") continue;
    Design single = d;
    // The truth follows the design's model: model 3 integrates mass transport, any other model
    // integrates plain 1:1.
    single.Integrated = true;
    single.Truth =
        d.Model == 3 ? simulation::RateModel::MassTransport : simulation::RateModel::OneToOne;
    designs.push_back(single);
  }
  return designs;
}

std::vector<SimulatedStep> SingleCycleSteps(const Design& d) {
  std::vector<SimulatedStep> steps;
  for (int s = 0; s < kSteps; ++s) {
    const double start = s * kCycleStep;
    // Concentrations halve backwards from the stock: for a 400 nM stock, the steps are 25, 50,
    // 100, 200 and 400 nM, starting at 0, 120, 240, 360 and 480 s.
    steps.push_back({start, start + kContact, d.Stock / std::pow(2.0, kSteps - 1 - s)});
  }
  return steps;
}

bool PrepareSingleCycleSeed(Analysis& a, const Design& d, uint64_t seed, std::string& error) {
  Simulate(a, d, seed);
  if (!ApplySettings(a, Settings(a, d), error)) return false;
  // This is set after the settings are applied, so no setting can lower it.
  a.Page.Kinetics.Control.MaxIterations = 1000;
  return true;
}

int PrintSingleCycleStudy(int seeds, uint64_t firstSeed, const std::vector<std::string>& only) {
  QuietHost host;
  int failures = 0;
  for (const Design& d : SingleCycleDesigns()) {
    if (!only.empty() && std::find(only.begin(), only.end(), d.Name) == only.end()) continue;
    const double truth[4] = {d.Ka, d.Kd, d.Kd / d.Ka, d.Rmax};
    std::vector<double> z[4], apart[4];
    int fitted = 0, converged = 0;
    for (int s = 0; s < seeds; ++s) {
      const uint64_t seed = firstSeed + static_cast<uint64_t>(s);
      std::string error;
      Analysis multi(host);
      Design integrated = d;
      // The multi-cycle run of the same seed supplies one outcome per fitted flow cell, indexed fc
      // - 2.
      const std::vector<CellOutcome> cells = RunSeed(multi, integrated, seed, false, error);
      Analysis single(host);
      // A seed counts as one failure if either run fails, and none of its flow cells is fitted.
      if (cells.empty() || !PrepareSingleCycleSeed(single, d, seed, error)) {
        std::fprintf(stderr, "%s seed %llu: %s\n", d.Name.c_str(),
                     static_cast<unsigned long long>(seed), error.c_str());
        ++failures;
        continue;
      }
      for (int fc = 2; fc <= kFlowCells; ++fc) {
        ++fitted;
        const Constants c = FitCell(single, fc);
        const CellOutcome& m = cells[static_cast<size_t>(fc - 2)];
        if (!c.Converged || !m.Converged) {
          std::fprintf(stderr,
                       "%s seed %llu flow cell %d: single cycle status %d (ka %.4g kd %.4g Rmax "
                       "%.4g), multi-cycle %s\n",
                       d.Name.c_str(), static_cast<unsigned long long>(seed), fc, c.Status,
                       c.Value[0], c.Value[1], c.Value[3],
                       m.Converged ? "converged" : "not converged");
          continue;
        }
        ++converged;
        for (int i = 0; i < 4; ++i) {
          // A z value needs a positive sd, but the gap from the multi-cycle fit is always
          // recorded, so the two lists can differ in length.
          if (c.Sd[i] > 0) z[i].push_back((c.Value[i] - truth[i]) / c.Sd[i]);
          apart[i].push_back(100 * (c.Value[i] / m.Value[i] - 1));
        }
      }
    }
    std::printf("%-10s single cycle: fits %d, converged %d\n", d.Name.c_str(), fitted, converged);
    for (int i = 0; i < 4; ++i) {
      double largest = 0;
      for (double p : apart[i]) largest = std::max(largest, std::fabs(p));
      std::printf(
          "  %-10s %-5s z mean %+5.2f sd %5.2f   from multi-cycle mean %+6.2f%% largest %5.2f%%\n",
          d.Name.c_str(), kNames[i], Mean(z[i]), Sd(z[i]), Mean(apart[i]), largest);
    }
    std::fflush(stdout);
    // A design with no converged fit across all seeds counts as a failure.
    if (converged == 0) ++failures;
  }
  return failures;
}

}  // namespace delvorin::coverage
