#include "simulated_run.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace delvorin::simulation {
namespace {

constexpr const char* kRunDate = "250612";
constexpr int kFirstCycle = 3;  // two startup cycles ran before the exported ones
constexpr int kPoints = 300;    // -30 s .. 269 s, one a second
constexpr double kFirstTime = -30;
constexpr double kContactSeconds = 90;
constexpr double kCyclePeriod = 420;  // cycle starts, regeneration included, s apart

// Per flow cell: baseline level (RU), drift over the run (RU/s), the settling of the
// baseline after each regeneration (RU, decaying with 80 s), the fraction of the bulk
// step that the immobilised layer excludes and a small curvature of the bulk response
// (1/RU), the two making the solvent calibration differ between flow cells.
constexpr double kLevel[kFlowCells] = {10352.4, 12841.7, 14206.3, 11763.9};
constexpr double kDrift[kFlowCells] = {-0.0021, -0.0034, -0.0029, -0.0016};
constexpr double kSettling[kFlowCells] = {1.6, 2.1, 2.4, 1.8};
constexpr double kExcludedVolume[kFlowCells] = {0.0, 0.025, 0.040, 0.018};
constexpr double kBulkCurvature[kFlowCells] = {0.0, 8e-6, 1.2e-5, 5e-6};
constexpr double kSettlingTime = 80;
constexpr double kBulkTime = 1.5;      // rise and fall of the bulk step, s
constexpr double kSeriesDelay = 0.25;  // the flow cells lie in series, s apart
constexpr double kNoise = 0.12;        // RU, standard deviation of the point noise

// splitmix64: a fixed generator whose sequence is the same everywhere.
class Generator {
 public:
  explicit Generator(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1) with 53 bits.
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  // Standard normal, approximately: the sum of twelve uniforms less six (Irwin-Hall), which
  // needs only additions and so gives the same bits on every machine.
  double Normal() {
    double sum = -6.0;
    for (int i = 0; i < 12; ++i) sum += Uniform();
    return sum;
  }

 private:
  uint64_t state_;
};

// e^x with additions, multiplications and exact scalings only, so that it does not depend
// on the mathematics library: x = k ln 2 + r with |r| <= ln 2 / 2, e^r by its Taylor series
// (18 terms leave a relative error below 1e-16), then scaled by 2^k.
double FixedExp(double x) {
  if (x < -700) return 0;
  constexpr double kLn2High = 6.93147180369123816490e-01;  // ln 2 in two parts: the
  constexpr double kLn2Low = 1.90821492927058770002e-10;   // first times k is exact
  const double k = std::floor(x * 1.4426950408889634 + 0.5);
  const double r = (x - k * kLn2High) - k * kLn2Low;
  double sum = 1.0;
  for (int n = 18; n >= 1; --n) sum = 1.0 + sum * r / n;
  return std::ldexp(sum, static_cast<int>(k));
}

// The bulk step of an injection from on to off (s) at time t, as a fraction of its height.
double BulkShape(double t, double on, double off) {
  if (t < on) return 0;
  if (t < off) return 1.0 - FixedExp(-(t - on) / kBulkTime);
  return (1.0 - FixedExp(-(off - on) / kBulkTime)) * FixedExp(-(t - off) / kBulkTime);
}

// 1:1 binding at concentration c (M) injected from on to off: association towards the
// steady state, then exponential dissociation.
double Bound(const Surface& s, double c, double t, double on, double off) {
  if (s.rmax == 0 || c <= 0 || t < on) return 0;
  const double kobs = s.ka * c + s.kd;
  const double steady = s.rmax * s.ka * c / kobs;
  if (t < off) return steady * (1.0 - FixedExp(-kobs * (t - on)));
  return steady * (1.0 - FixedExp(-kobs * (off - on))) * FixedExp(-s.kd * (t - off));
}

// The bulk response of flow cell f to a solvent step that gives bulk RU on the reference.
double BulkOf(int f, double bulk) {
  return bulk * (1.0 - kExcludedVolume[f]) + kBulkCurvature[f] * bulk * bulk;
}

std::string Format(const char* pattern, double value) {
  char text[48];
  const int n = std::snprintf(text, sizeof text, pattern, value);
  return std::string(text, static_cast<size_t>(n));
}

struct Cycle {
  double clockOffset = 0;    // the instrument's time stamps start a little off the second
  double injectionTime = 0;  // when the injection reaches flow cell 1
};

}  // namespace

std::vector<Injection> RunInjections() {
  Generator random(20250612);
  std::vector<Injection> run;
  const auto blank = [&] {
    run.push_back({InjectionKind::Blank, 2.5 + random.Uniform(), 0, 0, "0"});
  };
  const auto solvent = [&](double bulk) {
    run.push_back({InjectionKind::Solvent, bulk + 4.0 * (random.Uniform() - 0.5), 0, 0, "d"});
  };
  const auto sample = [&](int position, double literal) {
    const double c = position > 0 ? kStockConcentration / std::ldexp(1.0, position - 1) : literal;
    // Analyte dissolved from a solvent stock raises the bulk a little with its amount.
    const double bulk = 18.0 + 0.02 * c * 1e9 + 2.0 * (random.Uniform() - 0.5);
    const std::string text =
        position > 0 ? std::to_string(position) : Format("%.0fn", literal * 1e9);
    run.push_back({InjectionKind::Sample, bulk, position, c, text});
  };
  blank();
  for (double bulk : {-350.0, -120.0, 120.0, 350.0}) solvent(bulk);
  blank();
  sample(7, 0);
  sample(6, 0);
  blank();
  sample(5, 0);
  sample(4, 0);
  blank();
  sample(3, 0);
  sample(2, 0);
  blank();
  sample(1, 0);
  blank();
  sample(0, 50e-9);  // a replicate of position 4, written as a concentration
  blank();
  for (double bulk : {-300.0, -100.0, 100.0, 300.0}) solvent(bulk);
  blank();
  return run;
}

std::string SimulatedRunTable() {
  const std::vector<Injection> run = RunInjections();
  const int cycles = static_cast<int>(run.size());
  Generator random(7919);
  std::vector<Cycle> timing(run.size());
  for (Cycle& c : timing) {
    c.clockOffset = std::floor(random.Uniform() * 10) / 100;
    c.injectionTime = std::floor(random.Uniform() * 50) / 100;
  }

  // Responses of every curve, cycle by cycle and flow cell by flow cell.
  std::vector<double> y(static_cast<size_t>(cycles * kFlowCells * kPoints));
  for (int k = 0; k < cycles; ++k) {
    const Injection& injection = run[static_cast<size_t>(k)];
    const double c = injection.kind == InjectionKind::Sample ? injection.concentration : 0;
    for (int f = 0; f < kFlowCells; ++f) {
      const double on = timing[static_cast<size_t>(k)].injectionTime + kSeriesDelay * f;
      const double off = on + kContactSeconds;
      for (int j = 0; j < kPoints; ++j) {
        const double t = kFirstTime + j + timing[static_cast<size_t>(k)].clockOffset;
        const double sinceStart = t - kFirstTime;
        const double runTime = k * kCyclePeriod + sinceStart;
        const double response =
            kLevel[f] + kDrift[f] * runTime + kSettling[f] * FixedExp(-sinceStart / kSettlingTime) +
            BulkOf(f, injection.bulk) * BulkShape(t, on, off) +
            Bound(kSurfaces[static_cast<size_t>(f)], c, t, on, off) + kNoise * random.Normal();
        y[static_cast<size_t>((k * kFlowCells + f) * kPoints + j)] = response;
      }
    }
  }

  std::string table;
  for (int k = 0; k < cycles; ++k) {
    for (int f = 1; f <= kFlowCells; ++f) {
      const std::string title = std::string(kRunDate) + "a Fc=" + std::to_string(f) + " - " +
                                std::to_string(kFirstCycle + k);
      if (!table.empty()) table += '\t';
      table += title + "_X\t" + title + "_Y";
    }
  }
  table += "\r\n";
  for (int j = 0; j < kPoints; ++j) {
    for (int k = 0; k < cycles; ++k) {
      const std::string time =
          Format("%.2f", kFirstTime + j + timing[static_cast<size_t>(k)].clockOffset);
      for (int f = 0; f < kFlowCells; ++f) {
        if (k > 0 || f > 0) table += '\t';
        table += time + '\t' +
                 Format("%.3f", y[static_cast<size_t>((k * kFlowCells + f) * kPoints + j)]);
      }
    }
    table += "\r\n";
  }
  return table;
}

std::string SimulatedRunSettings() {
  std::string text =
      "# The injections of examples/example_run.txt, set through the Data page's controls.\n"
      "# Injection table: d = solvent (DMSO) standard, 0 = blank (buffer), 1..7 = position in\n"
      "# the dilution series (1 = the stock), 50n = a concentration given as it stands.\n";
  text += "RowUpDown=" + std::to_string(kSchemeRows) + "\n";
  text += Format("StockConcBox=%.0fn\n", kStockConcentration * 1e9);
  text += Format("DilutionBox=%.0f\n", kDilutionFactor);
  const std::vector<Injection> run = RunInjections();
  for (size_t i = 0; i < run.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    const char column = static_cast<char>('A' + (n - 1) / kSchemeRows);
    const int row = (n - 1) % kSchemeRows + 1;
    text += "SchemeGrid[" + std::string(1, column) + std::to_string(row) +
            "]=" + run[i].schemeText + "\n";
  }
  return text;
}

}  // namespace delvorin::simulation
