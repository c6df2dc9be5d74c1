// Global 1:1 fit of a simulated dilution series (six curves of 360 points, shared ka, kd
// and Rmax) with Delvorin's engine and with lmfit on identical data: both times, their
// ratio, both sets of constants and both chi-squares.
//
// Usage: delvorin-bench-kinetic-fit [path of kinetic_fit_lmfit.py]
// The lmfit side runs through /usr/bin/python3 (Debian's python3-lmfit).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/cpu_clock.h"
#include "fit/fit_control.h"
#include "fit/fit_status.h"
#include "fit/kinetic_curves.h"
#include "fit/kinetic_fit.h"
#include "fit/kinetic_record.h"

namespace {

using namespace delvorin;

constexpr int kCurves = 6;
constexpr int kPoints = 360;
constexpr double kTs = 0, kTe = 150;
constexpr double kKa = 2e5, kKd = 2e-3, kRmax = 80, kNoise = 0.5;
constexpr double kStartKa = 1e5, kStartKd = 1e-3, kStartRmax = 50;
constexpr int kEngineFits = 1000, kLmfitFits = 100;

struct Series {
  std::vector<double> X, Y, Conc;
  std::vector<int32_t> PointCount, RecordOf;
  std::vector<TCurveKinetics> Start;  // records with the start values and the links
};

// 1.25 to 40 nM, two-fold; responses by the closed form with Gaussian noise.
Series Simulate() {
  Series s;
  // A fixed seed gives the same noisy curves on every run, so both tools fit identical data each
  // time and results stay comparable from run to run.
  std::mt19937_64 random(20240611);
  std::normal_distribution<double> noise(0, kNoise);
  for (int k = 0; k < kCurves; ++k) {
    // Two-fold steps from 1.25 nM: the six curves have 1.25, 2.5, 5, 10, 20 and 40 nM.
    const double c = 1.25e-9 * std::pow(2.0, k);
    s.Conc.push_back(c);
    // Worked for the first curve: kobs = 1.25e-9 * 2e5 + 2e-3 = 2.25e-3 per second, and the
    // plateau is 2.5e-4 * 80 / 2.25e-3, about 8.89 RU.
    const double kobs = c * kKa + kKd, plateau = c * kKa * kRmax / kobs;
    // The association response reached at kTe, from which the dissociation decays, so each curve
    // meets itself at the end of the injection.
    const double atEnd = plateau * (1 - std::exp(-kobs * (kTe - kTs)));
    for (int i = 0; i < kPoints; ++i) {
      // The point index is the time in seconds, so points 0 to 150 fall in association and 151 to
      // 359 in dissociation.
      const double t = i;
      const double y = t <= kTs   ? 0
                       : t <= kTe ? plateau * (1 - std::exp(-kobs * (t - kTs)))
                                  : atEnd * std::exp(-kKd * (t - kTe));
      s.X.push_back(t);
      s.Y.push_back(y + noise(random));
    }
    s.PointCount.push_back(kPoints);
    s.RecordOf.push_back(k);
    TCurveKinetics r;
    r.ModelType = ModelBinding;
    r.Block(BlockConc).Value = c;
    r.Block(BlockStart).Value = kTs;
    r.Block(BlockStop).Value = kTe;
    r.Block(BlockKa).Value = kStartKa;
    r.Block(BlockKd).Value = kStartKd;
    r.Block(BlockRmax).Value = kStartRmax;
    // Record 0 holds the free ka, kd and Rmax; every later record links its three blocks to record
    // 0, so the fit has three shared parameters over all six curves.
    for (int b : {BlockKa, BlockKd, BlockRmax}) {
      r.Block(b).Fit = 1;
      r.Block(b).Linked = k == 0 ? 0 : 1;
      r.Block(b).LinkTarget = 0;
    }
    s.Start.push_back(r);
  }
  return s;
}

// CPU time of this thread: on a shared machine it leaves out the time other processes hold
// the processor; the lmfit side measures the same way.
double ThreadSeconds() {
  return 1e-3 * delvorin::ThreadCpuMilliseconds();
}

struct EngineResult {
  double Median = 0, Min = 0, ChiSquare = 0;
  int Status = 0, Iterations = 0, Evaluations = 0;
  std::vector<TCurveKinetics> Records;
};

EngineResult RunEngine(const Series& s, int repeats) {
  // The six curves lie back to back in X and Y, kPoints each, and RecordOf sends curve k to record
  // k.
  const KineticCurves curves{s.X, s.Y, s.PointCount, s.RecordOf, kPoints, {}, {}, {}, {}};
  EngineResult result;
  // Timed in batches: reading the thread's CPU clock is a system call, too slow to bracket
  // every fit.
  constexpr int kBatch = 20;
  // Each fit in a batch needs its own start records, because RunKineticFit writes its results into
  // the records it is given.
  std::vector<std::vector<TCurveKinetics>> starts(kBatch, s.Start);
  std::vector<double> seconds;
  // With 1000 fits in batches of 20, this makes 50 timed batches.
  for (int rep = 0; rep < repeats / kBatch; ++rep) {
    // The records are reset before the clock starts, so the copying is not timed.
    for (auto& records : starts) records = s.Start;
    const double start = ThreadSeconds();
    for (auto& records : starts) {
      result.Status = RunKineticFit(0, kCurves - 1, curves, {}, FitControl{}, records);
    }
    // Each sample is the mean time of one fit within its batch.
    seconds.push_back((ThreadSeconds() - start) / kBatch);
  }
  // The last fit of the last batch supplies the constants, sds and chi-square that main prints.
  result.Records = starts.back();
  std::sort(seconds.begin(), seconds.end());
  result.Median = seconds[seconds.size() / 2];
  result.Min = seconds.front();
  // The total chi-square is the sum of every record's sum of squares.
  for (const TCurveKinetics& r : result.Records) result.ChiSquare += r.SumOfSquares;
  // Once more, counting iterations and chi-square computations.
  std::vector<TCurveKinetics> records = s.Start;
  // This untimed run carries the progress callback, so counting iterations and evaluations adds
  // nothing to the measured times.
  RunKineticFit(
      0, kCurves - 1, curves,
      [&](int a, int b, double, double) {
        // Iterations keeps the last count that an iteration or redraw report passes in `a`.
        if (b == kProgressIteration || b == kProgressRedraw) result.Iterations = a;
        // Every callback with `a` equal to kProgressCurve and `b` equal to 0 counts as one
        // chi-square computation.
        if (a == kProgressCurve && b == 0) ++result.Evaluations;
        return false;
      },
      FitControl{}, records);
  return result;
}

std::filesystem::path WriteData(const Series& s) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("delvorin-kinetic-bench-" + std::to_string(getpid()) + ".txt");
  std::ofstream out(path);
  out.precision(17);
  // Layout read by the script: a first line of the window and start values, then one line per
  // curve with its concentration and its responses, then one line of the times, which all curves
  // share.
  out << kTs << ' ' << kTe << ' ' << kStartKa << ' ' << kStartKd << ' ' << kStartRmax << '\n';
  for (int k = 0; k < kCurves; ++k) {
    out << s.Conc[static_cast<size_t>(k)];
    // Curve k starts at k * kPoints, because every curve has kPoints points.
    for (int i = 0; i < kPoints; ++i) out << ' ' << s.Y[static_cast<size_t>(k * kPoints + i)];
    out << '\n';
  }
  for (int i = 0; i < kPoints; ++i) out << (i ? " " : "") << s.X[static_cast<size_t>(i)];
  out << '\n';
  return path;
}

// Runs the lmfit script and reads its "key value..." lines.
std::map<std::string, std::vector<std::string>> RunLmfit(const std::string& script,
                                                         const std::filesystem::path& data) {
  std::map<std::string, std::vector<std::string>> values;
  // The paths are put in single quotes so that the shell passes each one as a single argument.
  const std::string command =
      "/usr/bin/python3 '" + script + "' '" + data.string() + "' " + std::to_string(kLmfitFits);
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return values;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::istringstream words(line);
    std::string key, word;
    // The first word of a line is its key and the rest are appended to it; for example, "ka" holds
    // the value and then the sd.
    words >> key;
    while (words >> word) values[key].push_back(word);
  }
  pclose(pipe);
  return values;
}

double Number(const std::map<std::string, std::vector<std::string>>& values, const std::string& key,
              size_t i = 0) {
  const auto found = values.find(key);
  // A missing key or index gives NaN, which prints as nan instead of stopping the report.
  if (found == values.end() || found->second.size() <= i) return std::nan("");
  return std::stod(found->second[i]);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string script =
      argc > 1 ? argv[1] : std::string(DELVORIN_BENCH_SOURCE_DIR) + "/kinetic_fit_lmfit.py";
  const Series series = Simulate();
  const EngineResult engine = RunEngine(series, kEngineFits);
  const std::filesystem::path data = WriteData(series);
  const auto lmfit = RunLmfit(script, data);
  std::filesystem::remove(data);

  const TCurveKinetics& r = engine.Records[0];
  std::printf("Global 1:1 fit, %d curves x %d points, shared ka, kd, Rmax\n", kCurves, kPoints);
  std::printf("truth            ka %.6e  kd %.6e  Rmax %.6f\n", kKa, kKd, kRmax);
  std::printf("Delvorin engine  status %d (%s), %d iterations, %d chi-square evaluations\n",
              engine.Status, std::string(FitStatusText(engine.Status)).c_str(), engine.Iterations,
              engine.Evaluations);
  std::printf("  ka   %.9e  sd %.4e\n", r.Value(BlockKa), r.Block(BlockKa).Sd);
  std::printf("  kd   %.9e  sd %.4e\n", r.Value(BlockKd), r.Block(BlockKd).Sd);
  std::printf("  Rmax %.9e  sd %.4e\n", r.Value(BlockRmax), r.Block(BlockRmax).Sd);
  std::printf("  chi-square %.12e\n", engine.ChiSquare);
  std::printf("  CPU time per fit: median %.1f us, best %.1f us (%d fits in batches of 20)\n",
              engine.Median * 1e6, engine.Min * 1e6, kEngineFits);
  // An empty map means the script printed nothing: popen failed, or python3 or lmfit is missing.
  if (lmfit.empty()) {
    std::printf("lmfit: no output (is python3-lmfit installed?)\n");
    return 1;
  }
  const double lmChi = Number(lmfit, "chisqr"), lmMedian = Number(lmfit, "median_seconds");
  std::printf("lmfit %s (leastsq), %g function evaluations\n", lmfit.at("lmfit")[0].c_str(),
              Number(lmfit, "nfev"));
  std::printf("  ka   %.9e  sd %.4e\n", Number(lmfit, "ka"), Number(lmfit, "ka", 1));
  std::printf("  kd   %.9e  sd %.4e\n", Number(lmfit, "kd"), Number(lmfit, "kd", 1));
  std::printf("  Rmax %.9e  sd %.4e\n", Number(lmfit, "rmax"), Number(lmfit, "rmax", 1));
  std::printf("  chi-square %.12e\n", lmChi);
  const double lmBest = Number(lmfit, "min_seconds");
  std::printf("  CPU time per fit: median %.1f us, best %.1f us (%d fits)\n", lmMedian * 1e6,
              lmBest * 1e6, kLmfitFits);
  // The relative difference is taken against lmfit's chi-square; a value within 1e-6 counts as the
  // same minimum.
  const double relative = (engine.ChiSquare - lmChi) / lmChi;
  // Above 1, the engine is faster; the goal is a ratio of at least 20 on medians.
  const double ratio = lmMedian / engine.Median;
  std::printf("chi-square relative difference (engine - lmfit) / lmfit: %.3e\n", relative);
  std::printf("speed ratio lmfit / engine: %.1f (medians), %.1f (best times)\n", ratio,
              lmBest / engine.Min);
  const bool sameMinimum = std::fabs(relative) <= 1e-6;
  std::printf("same minimum (within 1e-6): %s; at least 20 times faster (medians): %s\n",
              sameMinimum ? "yes" : "NO", ratio >= 20 ? "yes" : "NO");
  // The exit status is 0 only when the engine finds the same minimum and is at least 20 times
  // faster.
  return sameMinimum && ratio >= 20 ? 0 : 1;
}
