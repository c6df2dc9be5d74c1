/*
 * Builds simulated runs inside an Analysis and drives them through the program's own settings,
 * processing and fit. Simulate fills the raw slot through StartSimulatedRaw, FileSimulatedCurve
 * for each curve and FinishSimulatedRun, and returns each curve's true injection start. Settings
 * adds the Kinetics page choices to RunSettings, and ApplySettings then processes the run.
 * RunOnsets compares the aligned injection times with those starts, PrepareSeed stops with the run
 * ready to fit, and RunSeed fits flow cells 2 to 4 and reads each result through Outcome; each of
 * the three first replaces whatever run the Analysis held.
 */
#include "coverage_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/control_registry.h"
#include "core/kinetics/kinetics_fit_run.h"
#include "core/kinetics/kinetics_page.h"
#include "core/kinetics/kinetics_slot.h"
#include "core/scheme.h"
#include "core/settings_script.h"
#include "fit/kinetic_intervals.h"
#include "fit/kinetic_model.h"
#include "fit/model_description.h"
#include "simulated_noise.h"

namespace delvorin::coverage {
namespace {

// Curve n * kFlowCells + f is flow cell f + 1 of cycle n; f 0 never gets a bound response, so flow
// cell 1 serves as the reference.
constexpr int kFlowCells = 4;
// Seconds, relative to an unshifted injection start; with Interval 1 this gives 310 / 1 + 1 = 311
// samples per curve.
constexpr double kFirstTime = -40, kLastTime = 270;
constexpr double kContact = 90;  // s of injection
constexpr double kNoise = 0.15;  // RU per sample and flow cell
// Blanks between the samples, the closest blank subtracted from each: 0 a blank, n > 0
// dilution position n (1 the stock).
constexpr int kCycles[] = {0, 1, 2, 0, 3, 4, 0, 5, 6, 0, 7, 0};
// Twelve cycles, so a run holds 48 curves.
constexpr int kCycleCount = static_cast<int>(sizeof kCycles / sizeof kCycles[0]);

// The bound response of a design at concentration c, the injection from `on` for 90 s.
std::vector<double> Bound(const Design& d, double c, double on, const std::vector<double>& t) {
  // Integrated designs pass the whole set of constants to the integrator; the closed form below
  // takes only Ka, Kd, Rmax and Km.
  if (d.Integrated) {
    const simulation::RateConstants k{d.Ka,    d.Kd, d.Rmax, d.Ka2,   d.Kd2,
                                      d.Rmax2, d.Kf, d.Kr,   d.Drift, d.Km};
    return simulation::IntegrateResponse(d.Truth, k, {c, on, on + kContact}, t);
  }
  TCurveKinetics r;
  r.ModelType = d.Model;
  r.Block(BlockConc).Value = c;
  r.Block(BlockKm).Value = d.Km;
  r.Block(BlockKa).Value = d.Ka;
  r.Block(BlockKd).Value = d.Kd;
  r.Block(BlockRmax).Value = d.Rmax;
  r.Block(BlockStart).Value = on;
  r.Block(BlockStop).Value = on + kContact;
  // Zero-filled so EvaluateModel has a buffer of t.size() values to write into.
  std::vector<double> y(t.size(), 0);
  EvaluateModel(r, static_cast<int>(t.size()), t.data(), y.data());
  return y;
}

// Simulates the run and returns each curve's true injection start.
std::vector<double> Simulate(Analysis& a, const Design& d, uint64_t seed) {
  // The second argument is fixed, so a given seed always reproduces the same run.
  Generator random(seed, 0x6A09E667F3BCC909ull);
  const int points = static_cast<int>(std::lround((kLastTime - kFirstTime) / d.Interval)) + 1;
  StageBuffer& raw = StartSimulatedRaw(a, kCycleCount * kFlowCells, points);
  std::vector<double> onsets;
  for (int n = 0; n < kCycleCount; ++n) {
    // Processed runs shift each cycle's clock by 0 to 0.09 s in 0.01 s steps, its injection start
    // by 0 to 0.49 s, and draw a bulk step around 5 RU; white-noise runs have none of these.
    const double clock = d.Processed ? std::floor(random.Uniform() * 10) / 100 : 0;
    const double start = d.Processed ? std::floor(random.Uniform() * 50) / 100 : 0;
    const double bulk = d.Processed ? 5 + random.Normal() : 0;
    // Dilution position p gives Stock / 2^(p - 1): position 1 is the stock, position 7 is Stock /
    // 64, and a blank gets 0.
    const double c = kCycles[n] > 0 ? d.Stock / std::pow(2.0, kCycles[n] - 1) : 0;
    std::vector<double> t(static_cast<size_t>(points));
    for (int j = 0; j < points; ++j)
      t[static_cast<size_t>(j)] = kFirstTime + d.Interval * j + clock;
    for (int f = 0; f < kFlowCells; ++f) {
      const int curve = n * kFlowCells + f;
      // On processed runs each flow cell starts 0.25 s after the one before, so flow cell 4 starts
      // 0.75 s after flow cell 1.
      const double on = start + (d.Processed ? 0.25 * f : 0);
      onsets.push_back(on);
      const std::vector<double> bound =
          f > 0 && c > 0 ? Bound(d, c, on, t) : std::vector<double>(t.size(), 0);
      auto x = raw.X(curve);
      auto y = raw.Y(curve);
      for (size_t j = 0; j < t.size(); ++j) {
        // The bulk step follows Ramp at the injection start minus Ramp at its end, scaled by the
        // flow cell's share in kFlowCellBulk.
        const double shape = Ramp(t[j], on) - Ramp(t[j], on + kContact);
        // The drift clock runs 400 s per cycle, so cycle n starts 0.003 * 400 * n = 1.2 n RU below
        // its flow cell's level.
        const double drift = d.Processed ? kFlowCellLevel[f] - 0.003 * (n * 400 + t[j]) : 0;
        x[j] = t[j];
        y[j] = drift + bulk * kFlowCellBulk[f] * shape + bound[j] + kNoise * random.Normal();
      }
      // Flow cells and injections are filed 1-based.
      FileSimulatedCurve(a, curve, points, f + 1, n + 1, d.Interval);
    }
  }
  FinishSimulatedRun(a);
  return onsets;
}

// Per flow cell 2 to 4: tab index fc - 1, the model's button, the drift check when asked for, and
// the kinetic window 0 to 90 s, matching kContact. An unknown model yields a setting named "no
// such model" in place of a button.
std::vector<ControlSetting> Settings(const Analysis& a, const Design& d) {
  std::vector<ControlSetting> s = RunSettings(a, d.Stock, kCycles, d.Processed, "coverage");
  auto add = [&s](std::string name, std::string value) {
    s.push_back({std::move(name), std::move(value), "coverage"});
  };
  const KineticModelDescription* model = FindKineticModel(d.Model);
  for (int fc = 2; fc <= kFlowCells; ++fc) {
    add("KinFcTab", std::to_string(fc - 1));
    add(model != nullptr ? model->Button : "no such model", "1");
    if (d.FitDrift) add("KinDriftCheck", "1");
    add("StartKinBox", "0");
    add("EndKinBox", "90");
  }
  return s;
}

double KdSd(const TCurveKinetics& r) {
  double kD = 0, sd = 0;
  return KineticKD(r, kD, sd) ? sd : 0;
}

// When the flow cell's range is not found, only Converged is set and every value stays zero.
CellOutcome Outcome(Analysis& a, int fc, bool converged) {
  CellOutcome out;
  out.Converged = converged;
  int first = 0, last = 0;
  if (!KineticsFlowCellRange(a, fc, first, last)) return out;
  int k = first;
  while (k < last && !(ConcentrationAt(a, k) > 0 && HasModel(RecordAt(a, k)))) ++k;
  const TCurveKinetics& r = RecordAt(a, k);
  // The white-noise sds of the same fit, with the ka-kd covariance they come with.
  std::vector<TCurveKinetics> white(a.Store.Info().Kinetics);
  ComputeKineticUncertainties(first, last, KineticSlotCurves(a.Store), a.Page.Kinetics.Control,
                              white, {false, false});
  const TCurveKinetics& w = white[static_cast<size_t>(LoadedCurveAt(a, k))];
  // The -1 slot is KD, taken as kd / ka with its sd from KineticKD and its interval from KdCi; ka
  // 2e5 and kd 5e-3 give KD 2.5e-8.
  const int blocks[4] = {BlockKa, BlockKd, -1, BlockRmax};
  for (int i = 0; i < 4; ++i) {
    const ParameterInterval& ci = blocks[i] < 0 ? r.KdCi : r.Block(blocks[i]).Ci;
    out.Value[i] = blocks[i] < 0 ? r.Value(BlockKd) / r.Value(BlockKa) : r.Value(blocks[i]);
    out.Sd[i] = blocks[i] < 0 ? KdSd(r) : r.Block(blocks[i]).Sd;
    out.SdWhite[i] = blocks[i] < 0 ? KdSd(w) : w.Block(blocks[i]).Sd;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN marks a side not determined; the study counts such a side as open.
    out.Low[i] = ci.Computed && ci.LowDetermined ? ci.Low : nan;
    out.High[i] = ci.Computed && ci.HighDetermined ? ci.High : nan;
  }
  return out;
}

}  // namespace

StageBuffer& StartSimulatedRaw(Analysis& a, int curves, int points) {
  // Freeing from StageRaw on drops every stage of the previous run before the new raw slot is
  // allocated.
  a.Store.FreeStagesFrom(StageRaw);
  a.Store.AllocateStage(StageRaw, curves, points);
  return a.Store.Raw();
}

void FileSimulatedCurve(Analysis& a, int curve, int points, int flowCell, int injection,
                        double interval) {
  const auto c = static_cast<size_t>(curve);
  // Indexes by curve, so curve must lie below the count passed to StartSimulatedRaw.
  a.Store.Raw().PointCount[c] = points;
  a.Store.Info().FlowCell[c] = flowCell;
  a.Store.Info().Injection[c] = injection;
  a.Store.Info().SampleInterval[c] = interval;
}

void FinishSimulatedRun(Analysis& a) {
  a.DataLoaded = true;
  a.Tools.AllPointEnabled = true;
  LayoutScheme(a);
}

std::vector<ControlSetting> RunSettings(const Analysis& a, double stockM,
                                        std::span<const int> cycles, bool processed,
                                        const char* origin) {
  std::vector<ControlSetting> s;
  auto add = [&s, origin](std::string name, std::string value) {
    s.push_back({std::move(name), std::move(value), origin});
  };
  char stock[32];
  // The stock in nM with the suffix n: 400e-9 M gives "400n".
  std::snprintf(stock, sizeof stock, "%gn", stockM * 1e9);
  add("StockConcBox", stock);
  add("DilutionBox", "2");
  // Cycle n, counted from 1, goes into the cell that InjectionCell gives for n and the table's row
  // count, with its dilution position as the value.
  for (size_t n = 1; n <= cycles.size(); ++n)
    add("SchemeGrid[" + CellName(InjectionCell(static_cast<int>(n), a.Page.Data.Rows())) + "]",
        std::to_string(cycles[n - 1]));
  if (!processed) return s;
  // Each line splits at its first '=': the name before it, the value after.
  for (const std::string line : kProcessingSettings)
    add(line.substr(0, line.find('=')), line.substr(line.find('=') + 1));
  return s;
}

std::vector<Design> StudyDesigns() {
  // Fields in Design order: Name, Model, Ka, Kd, Rmax, Km, Stock, Interval, Processed; only the
  // transport design, on model 3, has a Km.
  return {
      {"moderate", 2, 2e5, 5e-3, 50, 0, 400e-9, 1, true},
      {"fast", 2, 1e6, 0.1, 50, 0, 800e-9, 0.5, true},
      {"transport", 3, 1e6, 2e-3, 100, 3e7, 100e-9, 1, true},
      {"white", 2, 2e5, 5e-3, 50, 0, 400e-9, 1, false},
  };
}

std::vector<OnsetOutcome> RunOnsets(Analysis& a, const Design& d, uint64_t seed,
                                    std::string& error) {
  const std::vector<double> onsets = Simulate(a, d, seed);
  if (!ApplySettings(a, Settings(a, d), error)) return {};
  std::vector<OnsetOutcome> out;
  const CurveInfo& info = a.Store.Info();
  for (size_t r = 0; r < onsets.size(); ++r) {
    // Onsets come in curve order, so curve r belongs to cycle r / kFlowCells.
    const int cycle = static_cast<int>(r) / kFlowCells;
    out.push_back(
        {info.FlowCell[r], kCycles[cycle], (info.InjectionTime[r] - onsets[r]) / d.Interval});
  }
  return out;
}

std::vector<double> PrepareSeed(Analysis& a, const Design& d, uint64_t seed, std::string& error) {
  const std::vector<double> onsets = Simulate(a, d, seed);
  if (!ApplySettings(a, Settings(a, d), error)) return {};
  return onsets;
}

std::vector<CellOutcome> RunSeed(Analysis& a, const Design& d, uint64_t seed, bool trueStarts,
                                 std::string& error) {
  const std::vector<double> onsets = PrepareSeed(a, d, seed, error);
  if (onsets.empty()) return {};
  // Only processed runs are realigned: AutoAlign is cleared and the true starts are written in
  // before the pipeline reruns from the align stage.
  if (trueStarts && d.Processed) {
    for (size_t r = 0; r < onsets.size(); ++r) {
      a.Store.Info().AutoAlign[r] = 0;
      a.Store.Info().InjectionTime[r] = onsets[r];
    }
    a.RunPipeline(StageAlign);
  }
  // The fit gets up to 1000 iterations and no cost limit on its intervals.
  a.Page.Kinetics.Control.MaxIterations = 1000;
  a.Page.Kinetics.IntervalCostLimit = std::numeric_limits<double>::infinity();
  std::vector<CellOutcome> cells;
  for (int fc = 2; fc <= kFlowCells; ++fc) {
    const FitRunResult fit = FitFlowCell(a, fc, nullptr);
    // A fit status of 0 counts as converged.
    cells.push_back(Outcome(a, fc, fit.Status == 0));
  }
  return cells;
}

}  // namespace delvorin::coverage
