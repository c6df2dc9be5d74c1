// The global kinetic fits a user runs on a typical experiment: three flow cells, two
// analytes, thirteen injections per flow cell (39 curves of 700 points), fitted per flow
// cell with one ka, kd and Rmax per analyte ("ka kd") and then with km as well
// ("km ka kd"), from the estimates and with the default set-up; then the same experiment
// simulated with two kinds of sites and fitted with "2 sites", and simulated with a
// conformational change and fitted with "2 state"; then each of them again with a drift
// in every curve, fitted with the "Drift" check on. Timed with Delvorin's engine, with lmfit
// and (when built with it, the 1:1 models without drift) with Ceres Solver on identical
// data, from identical start values; then a scale line of global fits of 120 to 1,000
// curves.
//
// Usage: delvorin-bench-kinetic-fit-action [--model N]... [--drift | --no-drift] [--runs N]
// [path of kinetic_fit_action_lmfit.py]
// The lmfit side runs through /usr/bin/python3 (Debian's python3-lmfit).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <string.h>
#include <unistd.h>

#include "core/cpu_clock.h"
#include "core/host.h"
#include "fit/fit_control.h"
#include "fit/fit_status.h"
#include "fit/kinetic_fit.h"
#include "kinetic_action_run.h"
#include "kinetic_series.h"

#ifdef DELVORIN_BENCH_CERES
#include "kinetic_fit_ceres.h"
#endif

namespace {

using namespace delvorin;
using namespace delvorin::bench;

constexpr int kLmfitRuns = 3, kCeresRuns = 7;
// The engine's and the action's runs (--runs N: more of them, for profiling one model).
int gEngineRuns = 15, gActionRuns = 15;

// CPU time of this thread: on a shared machine it leaves out the time other processes hold
// the processor; the lmfit side measures the same way.
double ThreadSeconds() {
  return 1e-3 * delvorin::ThreadCpuMilliseconds();
}

struct Timing {
  double Median = 0, Best = 0;
};

// Runs `work` `runs` times and returns the median and best CPU times.
Timing Time(int runs, const std::function<void()>& work) {
  std::vector<double> seconds;
  for (int i = 0; i < runs; ++i) {
    const double start = ThreadSeconds();
    work();
    seconds.push_back(ThreadSeconds() - start);
  }
  std::sort(seconds.begin(), seconds.end());
  return {seconds[seconds.size() / 2], seconds.front()};
}

// The constants of each analyte group, in the order the lmfit script lists them.
std::vector<int> ModelBlocks(int model) {
  if (model == ModelMassTransport) return {BlockKm, BlockKa, BlockKd, BlockRmax};
  if (model == kTwoSiteModel) return {BlockKa, BlockKd, BlockRmax, BlockKa2, BlockKd2, BlockRmax2};
  if (model == kTwoStateModel) return {BlockKa, BlockKd, BlockKf, BlockKr, BlockRmax};
  return {BlockKa, BlockKd, BlockRmax};
}

const char* ModelName(int model) {
  const KineticModelDescription* description = FindKineticModel(model);
  return description != nullptr ? description->Name : "?";
}

// One tool's answer: per group the constants in model order, and the total chi-square.
struct Answer {
  std::vector<std::vector<double>> Constants;
  double ChiSquare = 0;
  Timing Time;
  std::string Note;
  // Delvorin's lines: a digest of every fitted number of the records (values, sds,
  // intervals, covariances, sums of squares, value texts), bit for bit, so that a change
  // meant to keep the results can be checked against the program before it.
  uint64_t Digest = 0;
};

uint64_t RecordsDigest(const std::vector<TCurveKinetics>& records) {
  uint64_t digest = 0xcbf29ce484222325ull;  // FNV-1a
  const auto add = [&](const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) digest = (digest ^ bytes[i]) * 0x100000001b3ull;
  };
  const auto number = [&](double v) { add(&v, sizeof v); };
  const auto interval = [&](const ParameterInterval& ci) {
    number(ci.Low);
    number(ci.High);
  };
  for (const TCurveKinetics& r : records) {
    for (const ParameterBlock& b : r.Blocks) {
      number(b.Value);
      number(b.Sd);
      number(b.SdAsymptotic);
      interval(b.Ci);
      add(b.Text, strnlen(b.Text, sizeof b.Text));
    }
    number(r.KaKdCovariance);
    number(r.KaKdCovarianceAsymptotic);
    number(r.SumOfSquares);
    number(r.SecondKDSd);
    interval(r.KdCi);
  }
  return digest;
}

// Delvorin's engine: RunKineticFit per flow cell on the records of the default set-up.
Answer RunEngine(const Series& s, int model, const std::vector<TCurveKinetics>& start) {
  const KineticCurves curves = s.Curves();
  std::vector<TCurveKinetics> records;
  std::vector<int> statuses;
  const Timing time = Time(gEngineRuns, [&] {
    records = start;
    statuses.clear();
    for (size_t fc = 0; fc < s.FlowCellFirst.size(); ++fc) {
      statuses.push_back(RunKineticFit(s.FlowCellFirst[fc], s.FlowCellLast[fc], curves, {},
                                       FitControl{}, records));
    }
  });
  Answer answer;
  answer.Time = time;
  for (const Group& g : s.Groups) {
    std::vector<double> c;
    for (int b : ModelBlocks(model)) c.push_back(records[static_cast<size_t>(g.First)].Value(b));
    answer.Constants.push_back(c);
  }
  answer.ChiSquare = ChiSquare(records);
  answer.Digest = RecordsDigest(records);
  answer.Note = "status";
  for (int status : statuses) answer.Note += " " + std::string(FitStatusText(status));
  return answer;
}

// The Fit action of the Kinetics page on each flow cell, through an analysis loaded with
// the series, from the state the model choice leaves (estimates in every cell), which is
// left in `chosen`.
Answer RunAction(const Series& s, int model, bool drift, std::vector<TCurveKinetics>& chosen) {
  Answer answer;
  QuietHost host;
  Analysis a(host);
  if (!LoadSeries(a, s)) {
    answer.Note = "the analysis refused the curves";
    answer.ChiSquare = std::nan("");
    return answer;
  }
  const std::string refused = ChooseModel(a, s, model, drift);
  if (!refused.empty()) {
    answer.Note = "set-up refused: " + refused;
    answer.ChiSquare = std::nan("");
    return answer;
  }
  // The kinetics slot holds the simulated curves unchanged, in the series' order.
  const StageBuffer& slot = a.Store.Slot(StageKinetics);
  bool same = slot.CurveCount == s.CurveCount();
  for (int k = 0; same && k < s.CurveCount(); ++k) {
    const auto n = static_cast<size_t>(s.PointCount[static_cast<size_t>(k)]);
    same = slot.RawCurve[static_cast<size_t>(k)] == k &&
           static_cast<size_t>(slot.PointCount[static_cast<size_t>(k)]) == n &&
           std::equal(slot.Y(k).begin(), slot.Y(k).begin() + static_cast<std::ptrdiff_t>(n),
                      s.Y.begin() + static_cast<std::ptrdiff_t>(s.Curves().Offset(k)));
  }
  chosen = a.Store.Info().Kinetics;
  // The fit and its sds, as lmfit and Ceres give them: the profile intervals that a small
  // flow cell's fit goes on to compute come later, as a large one's do from the Intervals
  // button (delvorin-bench-kinetic-intervals times them).
  a.Page.Kinetics.IntervalCostLimit = 0;
  std::vector<FitRunResult> results;
  answer.Time = Time(gActionRuns, [&] {
    a.Store.Info().Kinetics = chosen;
    results.clear();
    for (int f = 0; f < s.Design.FlowCells; ++f) {
      results.push_back(FitFlowCell(a, AnalysisFlowCell(f), nullptr));
    }
  });
  const std::vector<TCurveKinetics>& records = a.Store.Info().Kinetics;
  for (const Group& g : s.Groups) {
    std::vector<double> c;
    for (int b : ModelBlocks(model)) c.push_back(records[static_cast<size_t>(g.First)].Value(b));
    answer.Constants.push_back(c);
  }
  answer.ChiSquare = ChiSquare(records);
  answer.Digest = RecordsDigest(records);
  answer.Note = std::string("FitFlowCell on fc 2-4 (estimate, fit, sds, page);") +
                (same ? "" : " the kinetics slot DIFFERS from the simulated curves;") + " status";
  for (const FitRunResult& r : results) {
    answer.Note +=
        " " + std::string(FitStatusText(r.Status)) + " (" + std::to_string(r.Iterations) + " it.)";
  }
  return answer;
}

// Writes the fitting windows and start values for the lmfit script.
std::filesystem::path WriteData(const Series& s, int model,
                                const std::vector<TCurveKinetics>& start) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("delvorin-kinetic-action-bench-" + std::to_string(getpid()) + ".txt");
  std::ofstream out(path);
  out.precision(17);
  out << "model " << model << '\n';
  for (size_t fc = 0; fc < s.FlowCellFirst.size(); ++fc) {
    std::vector<const Group*> groups;
    for (const Group& g : s.Groups) {
      if (g.FlowCell == static_cast<int>(fc)) groups.push_back(&g);
    }
    out << "fit " << fc << ' ' << groups.size() << '\n';
    for (const Group* g : groups) {
      const TCurveKinetics& r = start[static_cast<size_t>(g->First)];
      // The 1:1 models list km first whether they fit it or not.
      std::vector<int> blocks = ModelBlocks(model);
      if (model == ModelBinding) blocks.insert(blocks.begin(), BlockKm);
      out << "start";
      for (int b : blocks) out << ' ' << r.Value(b);
      out << '\n';
    }
    for (size_t gi = 0; gi < groups.size(); ++gi) {
      for (int k = groups[gi]->First; k < groups[gi]->First + groups[gi]->Count; ++k) {
        const double* x = s.X.data() + s.Curves().Offset(k);
        const double* y = s.Y.data() + s.Curves().Offset(k);
        const int n = s.PointCount[static_cast<size_t>(k)];
        std::vector<int> window;
        for (int i = 0; i < n; ++i) {
          if (x[i] >= s.Design.Ts) window.push_back(i);
        }
        out << "curve " << gi << ' ' << s.Conc(k) << ' ' << s.Design.Ts << ' ' << s.Design.Te << ' '
            << window.size();
        // A free drift: its start value.
        const ParameterBlock& drift = start[static_cast<size_t>(k)].Block(BlockDrift);
        if (drift.Fit != 0) out << ' ' << drift.Value;
        out << '\n';
        for (size_t i = 0; i < window.size(); ++i) out << (i ? " " : "") << x[window[i]];
        out << '\n';
        for (size_t i = 0; i < window.size(); ++i) out << (i ? " " : "") << y[window[i]];
        out << '\n';
      }
    }
  }
  return path;
}

Answer RunLmfit(const std::string& script, const Series& s, int model,
                const std::vector<TCurveKinetics>& start) {
  Answer answer;
  const std::filesystem::path data = WriteData(s, model, start);
  const std::string command =
      "/usr/bin/python3 '" + script + "' '" + data.string() + "' " + std::to_string(kLmfitRuns);
  std::map<std::string, std::vector<double>> values;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe != nullptr) {
    char line[4096];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
      std::istringstream words(line);
      std::string key, word;
      words >> key;
      if (key == "lmfit") {
        words >> answer.Note;
        continue;
      }
      std::vector<double> numbers;
      while (words >> word) numbers.push_back(std::stod(word));
      if (key == "group" && numbers.size() > 2) {
        answer.Constants.emplace_back(numbers.begin() + 2, numbers.end());
      } else if (!numbers.empty()) {
        values[key] = numbers;
      }
    }
    pclose(pipe);
  }
  std::filesystem::remove(data);
  if (values.count("chisqr") == 0) {
    answer.ChiSquare = std::nan("");
    answer.Note = "no output (is python3-lmfit installed? scripts/install-bench-peers.sh)";
    return answer;
  }
  answer.ChiSquare = values["chisqr"][0];
  answer.Time = {values["median_seconds"][0], values["min_seconds"][0]};
  answer.Note = "lmfit " + answer.Note + " (leastsq), " +
                std::to_string(static_cast<long>(values["nfev"][0])) + " function evaluations";
  return answer;
}

#ifdef DELVORIN_BENCH_CERES
Answer RunCeres(const Series& s, int model) {
  const std::vector<TCurveKinetics> start = StartRecords(s, model);
  std::vector<CeresFit> fits;
  Answer answer;
  answer.Time = Time(kCeresRuns, [&] {
    fits.clear();
    for (size_t fc = 0; fc < s.FlowCellFirst.size(); ++fc) {
      fits.push_back(FitFlowCellWithCeres(s, static_cast<int>(fc), model, start));
    }
  });
  int iterations = 0;
  bool converged = true;
  for (const CeresFit& fit : fits) {
    answer.ChiSquare += fit.ChiSquare;
    iterations += fit.Iterations;
    converged = converged && fit.Converged;
    for (const auto& p : fit.Params) answer.Constants.push_back(p);
  }
  answer.Note = "Ceres " CERES_VERSION_STRING " (LM, dense QR, automatic derivatives), " +
                std::to_string(iterations) + " iterations, " +
                (converged ? "converged" : "NOT converged");
  return answer;
}
#endif

void PrintAnswer(const char* tool, const Answer& a, const Series& s, int model) {
  std::printf("  %-9s %s\n", tool, a.Note.c_str());
  std::printf("            CPU time: median %.2f ms, best %.2f ms; chi-square %.12e\n",
              a.Time.Median * 1e3, a.Time.Best * 1e3, a.ChiSquare);
  if (a.Digest != 0) {
    std::printf("            records' digest %016llx\n", static_cast<unsigned long long>(a.Digest));
  }
  const std::vector<int> blocks = ModelBlocks(model);
  for (size_t g = 0; g < a.Constants.size() && g < s.Groups.size(); ++g) {
    std::printf("            fc %d analyte %d:", s.Groups[g].FlowCell + 1, s.Groups[g].Analyte + 1);
    for (size_t i = 0; i < blocks.size() && i < a.Constants[g].size(); ++i) {
      std::printf(" %s %.6e", kBlockKeys[static_cast<size_t>(blocks[i])] + 3, a.Constants[g][i]);
    }
    std::printf("\n");
  }
}

// Compares a peer with the Fit action or the engine alone (`ours`); true when the goal is
// met.
bool Compare(const char* who, const char* tool, const Answer& ours, const Answer& peer,
             double factor) {
  const double relative = (ours.ChiSquare - peer.ChiSquare) / peer.ChiSquare;
  const double ratio = peer.Time.Median / ours.Time.Median;
  const bool same = std::fabs(relative) <= 1e-6;
  const bool fast = ratio >= factor;
  std::printf(
      "  %-6s vs %-5s chi-square %+.2e relative (%s); %s / %s time %5.1f (medians), %5.1f "
      "(best); goal %.0fx: %s\n",
      who, tool, relative, same ? "same minimum" : "DIFFERENT minimum", tool, who, ratio,
      peer.Time.Best / ours.Time.Best, factor, fast ? "met" : "MISSED");
  return same && fast;
}

bool RunModel(const Series& s, int model, const std::string& script, bool drift = false) {
  std::printf("\nModel %d \"%s\"%s: %d curves of %d points, %zu flow cells, %zu analyte groups\n",
              model, ModelName(model), drift ? " with drift" : "", s.CurveCount(), s.Design.Points,
              s.FlowCellFirst.size(), s.Groups.size());
  std::vector<TCurveKinetics> chosen;
  const Answer action = RunAction(s, model, drift, chosen);
  PrintAnswer("action", action, s, model);
  // The 1:1 models start from the benchmark's own set-up (a test holds it to the action's);
  // the others, and every model with drift, from the records the action starts from.
  const bool oneToOne = (model == ModelBinding || model == ModelMassTransport) && !drift;
  const std::vector<TCurveKinetics> start = oneToOne ? StartRecords(s, model) : chosen;
  if (start.size() != static_cast<size_t>(s.CurveCount())) {
    std::printf("  no start values: the action refused the model\n");
    return false;
  }
  const Answer engine = RunEngine(s, model, start);
  PrintAnswer("engine", engine, s, model);
  // The page sums the residuals again one sample at a time: the last bits may differ.
  std::printf("  action / engine alone: chi-square %+.1e relative, time %.2f (medians)\n",
              (action.ChiSquare - engine.ChiSquare) / engine.ChiSquare,
              action.Time.Median / engine.Time.Median);
  bool ok = true;
  const Answer lmfit = RunLmfit(script, s, model, start);
  PrintAnswer("lmfit", lmfit, s, model);
  ok = Compare("action", "lmfit", action, lmfit, 30) && ok;
  ok = Compare("engine", "lmfit", engine, lmfit, 30) && ok;
  if (!oneToOne) return ok;
#ifdef DELVORIN_BENCH_CERES
  const Answer ceres = RunCeres(s, model);
  PrintAnswer("Ceres", ceres, s, model);
  ok = Compare("action", "Ceres", action, ceres, 1) && ok;
  ok = Compare("engine", "Ceres", engine, ceres, 1) && ok;
#else
  std::printf("  Ceres Solver was not found when this benchmark was built\n");
#endif
  return ok;
}

// Global fits of 4 flow cells x 5 analytes with growing numbers of injections, one fit over
// all the curves (20 analyte groups, 60 free parameters), as an array instrument's run is
// fitted. True when the time per curve does not grow with the count.
bool RunScaleLine() {
  std::printf(
      "\nScale: one global \"ka kd\" fit over 4 flow cells x 5 analytes (60 free "
      "parameters), 700 points per curve\n");
  std::printf("  %7s %12s %12s %14s %11s %s\n", "curves", "median ms", "best ms", "us per curve",
              "iterations", "status");
  std::vector<double> perCurve;
  for (const int perAnalyte : {6, 12, 25, 50}) {
    SeriesDesign d;
    d.FlowCells = 4;
    d.Analytes = {{3e8, 4e5, 2e-3, 1.0},
                  {2e8, 1.5e6, 8e-3, 0.6},
                  {5e8, 8e4, 5e-4, 1.4},
                  {3e8, 2e6, 2e-2, 0.5},
                  {4e8, 6e5, 1e-3, 0.9}};
    d.Injections.assign(d.Analytes.size(), perAnalyte);
    d.SeriesLength = 6;
    const Series s = Simulate(d);
    const std::vector<TCurveKinetics> start = StartRecords(s, ModelBinding);
    std::vector<TCurveKinetics> records;
    int status = 0, iterations = 0;
    const auto count = [&](int a, int b, double, double) {
      if (b == kProgressIteration || b == kProgressRedraw) iterations = a;
      return false;
    };
    const Timing time = Time(perAnalyte >= 25 ? 5 : 9, [&] {
      records = start;
      status = RunKineticFit(0, s.CurveCount() - 1, s.Curves(), count, FitControl{}, records);
    });
    perCurve.push_back(time.Median / s.CurveCount());
    std::printf("  %7d %12.2f %12.2f %14.1f %11d %s\n", s.CurveCount(), time.Median * 1e3,
                time.Best * 1e3, perCurve.back() * 1e6, iterations,
                std::string(FitStatusText(status)).c_str());
  }
  // Some slack for a shared machine's noise.
  const bool linear = perCurve.back() <= 1.1 * perCurve.front();
  std::printf("  time per curve at %s / at the smallest: %.2f; no faster than linear: %s\n",
              "1,000 curves", perCurve.back() / perCurve.front(), linear ? "yes" : "NO");
  return linear;
}

}  // namespace

// Usage: delvorin-bench-kinetic-fit-action [--model N]... [--drift | --no-drift] [--runs N]
// [path of the lmfit script]. With --model, only those models' lines run (no scale line);
// --drift runs only the lines with drift (no scale line), --no-drift none of them; --runs N
// runs the action and the engine N times each: for profiling one of them.
int main(int argc, char** argv) {
  std::string script = std::string(DELVORIN_BENCH_SOURCE_DIR) + "/kinetic_fit_action_lmfit.py";
  std::vector<int> only;
  bool plain = true, drifting = true;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--drift") {
      plain = false;
    } else if (std::string(argv[i]) == "--no-drift") {
      drifting = false;
    } else if (std::string(argv[i]) == "--model" && i + 1 < argc) {
      only.push_back(std::atoi(argv[++i]));
    } else if (std::string(argv[i]) == "--runs" && i + 1 < argc) {
      gEngineRuns = gActionRuns = std::max(1, std::atoi(argv[++i]));
    } else {
      script = argv[i];
    }
  }
  const auto runs = [&](int model) {
    return only.empty() || std::find(only.begin(), only.end(), model) != only.end();
  };
  std::printf(
      "Simulated: 3 flow cells (Rmax 40, 80, 120 RU), analyte 1 km 3e8 ka 4e5 kd 2e-3 "
      "(7 injections), analyte 2 km 2e8 ka 1.5e6 kd 8e-3 Rmax x0.6 (6 injections), "
      "0.78-50 nM, noise 0.25 RU\n");
  bool ok = true;
  // Each model on the curves it is fitted to, then (--drift alone; not with --no-drift) the
  // same curves with a drift of 0.005 to 0.015 RU/s, fitted with the "Drift" check on.
  for (const bool drift : {false, true}) {
    if (drift ? !drifting : !plain) continue;
    const double rate = drift ? 0.01 : 0;
    SeriesDesign oneToOne, twoSites = TwoSiteDesign(), twoStates = TwoStateDesign();
    oneToOne.Drift = twoSites.Drift = twoStates.Drift = rate;
    if (drift) {
      std::printf(
          "\nWith drift: the same curves, each drifting by 0.005, 0.0083, 0.0117 or 0.015 "
          "RU/s in turn from the injection start\n");
    }
    const Series s = Simulate(oneToOne);
    if (runs(ModelBinding)) ok = RunModel(s, ModelBinding, script, drift) && ok;
    if (runs(ModelMassTransport)) ok = RunModel(s, ModelMassTransport, script, drift) && ok;
    if (runs(kTwoSiteModel)) {
      std::printf(
          "\nSimulated with two sites: the same, each analyte with a second site, ka2 2e6 kd2 "
          "2e-2 Rmax2 x0.5 and ka2 4e6 kd2 5e-2 Rmax2 x0.3\n");
      ok = RunModel(Simulate(twoSites), kTwoSiteModel, script, drift) && ok;
    }
    if (runs(kTwoStateModel)) {
      std::printf(
          "\nSimulated with two states: the same, kf 1e-2 kr 3e-3 and kf 2e-2 kr 1e-2 (1/s)\n");
      ok = RunModel(Simulate(twoStates), kTwoStateModel, script, drift) && ok;
    }
  }
  if (only.empty() && plain) ok = RunScaleLine() && ok;
  return ok ? 0 : 1;
}
