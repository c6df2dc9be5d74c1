// Evaluation speed of the kinetic models on a 40-curve design: five analytes, each a
// two-fold series of eight concentrations, 700 points per curve (1 s from -60 s), the
// injection from 0 to 150 s. Each benchmark prepares every curve's model and evaluates it
// (values, or values and every parameter derivative) at all 28,000 points; "items" are
// points, so items_per_second is the points per second a fit's evaluation runs at.
//
// Usage: delvorin-bench-kinetic-models [Google Benchmark options]
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "fit/kinetic_model.h"
#include "fit/kinetic_record.h"
#include "fit/two_site_model.h"
#include "fit/two_state_model.h"

namespace {

using namespace delvorin;

constexpr int kAnalytes = 5, kDilutions = 8, kPoints = 700;
constexpr double kTs = 0, kTe = 150;

struct Curve {
  double Conc, Ka, Kd;
};

std::vector<Curve> Design() {
  std::vector<Curve> curves;
  for (int a = 0; a < kAnalytes; ++a) {
    for (int k = 0; k < kDilutions; ++k) {
      curves.push_back({0.4e-9 * std::pow(2.0, k), 2e5 * (a + 1), 2e-3 * (a + 1)});
    }
  }
  return curves;
}

const std::vector<double>& Times() {
  static const std::vector<double> times = [] {
    std::vector<double> t(kPoints);
    for (int i = 0; i < kPoints; ++i) t[static_cast<size_t>(i)] = i - 60.0;
    return t;
  }();
  return times;
}

TwoStateParameters TwoState(const Curve& c) {
  return {c.Conc, c.Ka, c.Kd, 2e-2, 1e-2, 80, kTs, kTe, 0.5};
}

TwoSiteParameters TwoSite(const Curve& c) {
  return {c.Conc, c.Ka, c.Kd, 60, 5 * c.Ka, 20 * c.Kd, 25, kTs, kTe, 0.5};
}

void Points(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kAnalytes * kDilutions * kPoints);
}

void TwoStateValues(benchmark::State& state) {
  const std::vector<Curve> curves = Design();
  std::vector<double> out(kPoints);
  for (auto _ : state) {
    for (const Curve& c : curves) {
      EvaluateTwoState(PrepareTwoState(TwoState(c)), Times(), out);
      benchmark::DoNotOptimize(out.data());
    }
  }
  Points(state);
}
BENCHMARK(TwoStateValues)->Unit(benchmark::kMillisecond);

void TwoStateValuesAndDerivatives(benchmark::State& state) {
  const std::vector<Curve> curves = Design();
  double value = 0;
  TwoStateGradient d{};
  for (auto _ : state) {
    for (const Curve& c : curves) {
      const TwoStateTerms m = PrepareTwoState(TwoState(c));
      for (const double t : Times()) {
        TwoStateGradientAt(m, t, value, d);
        benchmark::DoNotOptimize(d.data());
      }
    }
  }
  Points(state);
}
BENCHMARK(TwoStateValuesAndDerivatives)->Unit(benchmark::kMillisecond);

void TwoSiteValuesAndDerivatives(benchmark::State& state) {
  const std::vector<Curve> curves = Design();
  double value = 0;
  TwoSiteGradient d{};
  for (auto _ : state) {
    for (const Curve& c : curves) {
      const TwoSiteTerms m = PrepareTwoSite(TwoSite(c));
      for (const double t : Times()) {
        TwoSiteGradientAt(m, t, value, d);
        benchmark::DoNotOptimize(d.data());
      }
    }
  }
  Points(state);
}
BENCHMARK(TwoSiteValuesAndDerivatives)->Unit(benchmark::kMillisecond);

// The 1:1 model's values on the same design, for scale.
void BindingValues(benchmark::State& state) {
  const std::vector<Curve> curves = Design();
  std::vector<TCurveKinetics> records;
  for (const Curve& c : curves) {
    TCurveKinetics r;
    r.ModelType = ModelBinding;
    const double values[kBlockCount] = {c.Conc, 0, c.Ka, c.Kd, 80, kTs, kTe, 0.5, 0};
    for (int b = 0; b < kBlockCount; ++b) r.Block(b).Value = values[b];
    records.push_back(r);
  }
  std::vector<double> out(kPoints);
  for (auto _ : state) {
    for (const TCurveKinetics& r : records) {
      EvaluateModel(r, kPoints, Times().data(), out.data());
      benchmark::DoNotOptimize(out.data());
    }
  }
  Points(state);
}
BENCHMARK(BindingValues)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
