// Simulated sensorgrams of a kinetic experiment for the fit benchmarks: flow cells with one
// immobilised ligand each, analytes injected at dilution series, mass-transport limited 1:1
// binding with known constants and Gaussian noise. The records come with the program's
// default set-up: per flow cell and analyte one km, ka, kd and Rmax (the first curve of the
// group is the leader, the others link to it), the injection times shared and fixed, the
// bulk jump fixed at 0, and the start values from the estimates.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "fit/kinetic_curves.h"
#include "fit/kinetic_estimates.h"
#include "fit/kinetic_model.h"
#include "fit/kinetic_record.h"
#include "fit/two_site_model.h"
#include "fit/two_state_model.h"

namespace delvorin::bench {

struct AnalyteTruth {
  double Km, Ka, Kd;
  double RmaxFactor;  // the analyte's Rmax is the flow cell's times this (molecular weight)
};

// The model numbers of "2 sites" and "2 state".
inline constexpr int32_t kTwoSiteModel = 4, kTwoStateModel = 5;

// The constants beyond 1:1 of an analyte, for the curves simulated with two sites (the
// second site's; its Rmax is the flow cell's times Rmax2Factor) or two states.
struct SecondTruth {
  double Ka2 = 0, Kd2 = 0, Rmax2Factor = 0;
  double Kf = 0, Kr = 0;
};

struct SeriesDesign {
  int FlowCells = 3;
  std::vector<AnalyteTruth> Analytes{{3e8, 4e5, 2e-3, 1.0}, {2e8, 1.5e6, 8e-3, 0.6}};
  std::vector<int> Injections{7, 6};  // per analyte
  // Two-fold dilution series up to TopConc of this many steps, repeated (0: one series over
  // all of an analyte's injections).
  int SeriesLength = 0;
  double TopConc = 50e-9;
  int Points = 700;
  double FirstTime = -60, Spacing = 1;  // s
  double Ts = 0, Te = 150;              // s
  double Noise = 0.25;                  // RU
  double RmaxStep = 40;                 // flow cell f (0-based) has Rmax (f + 1) * RmaxStep
  uint64_t Seed = 20261210;
  int32_t Model = ModelMassTransport;  // the model the curves are simulated with
  std::vector<SecondTruth> Second;     // per analyte, for models 4 and 5
  // A baseline drift in RU/s after the injection start: curve k drifts by Drift times
  // CurveDriftFactor(k).
  double Drift = 0;
};

// Each curve's own share of the design's drift: 0.5, 5/6, 7/6 and 1.5 in turn.
inline double CurveDriftFactor(int curve) {
  return 0.5 + (curve % 4) / 3.0;
}

// The same experiment with two kinds of sites: each analyte's second site binds faster and
// lets go faster than its first.
inline SeriesDesign TwoSiteDesign() {
  SeriesDesign d;
  d.Model = kTwoSiteModel;
  d.Second = {{2e6, 2e-2, 0.5, 0, 0}, {4e6, 5e-2, 0.3, 0, 0}};
  return d;
}

// The same experiment with a conformational change after binding, slow enough to be seen
// during the injection and after it.
inline SeriesDesign TwoStateDesign() {
  SeriesDesign d;
  d.Model = kTwoStateModel;
  d.Second = {{0, 0, 0, 1e-2, 3e-3}, {0, 0, 0, 2e-2, 1e-2}};
  return d;
}

// One analyte's curves on one flow cell: positions First..First+Count-1.
struct Group {
  int FlowCell = 0, Analyte = 0, First = 0, Count = 0;
};

struct Series {
  SeriesDesign Design;
  int Capacity = 0;
  std::vector<double> X, Y;
  std::vector<int32_t> PointCount, RecordOf;
  std::vector<Group> Groups;
  std::vector<int> FlowCellFirst, FlowCellLast;  // positions of each flow cell

  KineticCurves Curves() const { return {X, Y, PointCount, RecordOf, Capacity, {}, {}, {}, {}}; }
  int CurveCount() const { return static_cast<int>(PointCount.size()); }
  double Conc(int position) const { return conc_[static_cast<size_t>(position)]; }

  std::vector<double> conc_;
};

inline double InjectionConc(const SeriesDesign& d, int analyte, int injection) {
  const int n = d.SeriesLength > 0 ? d.SeriesLength : d.Injections[static_cast<size_t>(analyte)];
  return d.TopConc * std::pow(0.5, n - 1 - injection % n);
}

// The curve of a record of the 1:1 constants `r` with analyte a's second constants, by the
// two-site or the two-state closed form.
inline void CleanCurve(const SeriesDesign& d, size_t a, const TCurveKinetics& r,
                       std::span<const double> times, std::span<double> out) {
  const SecondTruth& second = d.Second[a];
  const double rmaxStep = r.Value(BlockRmax) / d.Analytes[a].RmaxFactor;
  if (d.Model == kTwoSiteModel) {
    const TwoSiteTerms m =
        PrepareTwoSite({r.Value(BlockConc), r.Value(BlockKa), r.Value(BlockKd), r.Value(BlockRmax),
                        second.Ka2, second.Kd2, rmaxStep * second.Rmax2Factor, d.Ts, d.Te, 0});
    EvaluateTwoSite(m, times, out);
    return;
  }
  const TwoStateTerms m =
      PrepareTwoState({r.Value(BlockConc), r.Value(BlockKa), r.Value(BlockKd), second.Kf, second.Kr,
                       r.Value(BlockRmax), d.Ts, d.Te, 0});
  EvaluateTwoState(m, times, out);
}

// The curves, flow cell by flow cell, each flow cell's analytes in turn, every analyte's
// injections from the lowest concentration up. Position k is loaded curve k.
inline Series Simulate(const SeriesDesign& d) {
  Series s;
  s.Design = d;
  s.Capacity = d.Points;
  std::mt19937_64 random(d.Seed);
  std::normal_distribution<double> noise(0, d.Noise);
  std::vector<double> times(static_cast<size_t>(d.Points)), clean(times.size());
  for (size_t i = 0; i < times.size(); ++i) {
    times[i] = d.FirstTime + d.Spacing * static_cast<double>(i);
  }
  for (int f = 0; f < d.FlowCells; ++f) {
    s.FlowCellFirst.push_back(s.CurveCount());
    for (size_t a = 0; a < d.Analytes.size(); ++a) {
      const AnalyteTruth& truth = d.Analytes[a];
      Group group{f, static_cast<int>(a), s.CurveCount(), d.Injections[a]};
      for (int j = 0; j < d.Injections[a]; ++j) {
        TCurveKinetics r;
        r.ModelType = d.Model;
        r.Block(BlockConc).Value = InjectionConc(d, static_cast<int>(a), j);
        r.Block(BlockKm).Value = truth.Km;
        r.Block(BlockKa).Value = truth.Ka;
        r.Block(BlockKd).Value = truth.Kd;
        r.Block(BlockRmax).Value = d.RmaxStep * (f + 1) * truth.RmaxFactor;
        r.Block(BlockStart).Value = d.Ts;
        r.Block(BlockStop).Value = d.Te;
        if (d.Model == kTwoSiteModel || d.Model == kTwoStateModel) {
          CleanCurve(d, a, r, times, clean);
        } else {
          EvaluateModel(r, d.Points, times.data(), clean.data());
        }
        const double drift = d.Drift * CurveDriftFactor(s.CurveCount());
        for (size_t i = 0; i < times.size(); ++i) {
          const double drifted = times[i] > d.Ts ? drift * (times[i] - d.Ts) : 0.0;
          s.X.push_back(times[i]);
          s.Y.push_back(clean[i] + drifted + noise(random));
        }
        s.PointCount.push_back(d.Points);
        s.RecordOf.push_back(s.CurveCount() - 1);
        s.conc_.push_back(r.Value(BlockConc));
      }
      s.Groups.push_back(group);
    }
    s.FlowCellLast.push_back(s.CurveCount() - 1);
  }
  return s;
}

// The records as the default set-up and the Estimate action leave them for `model` (2 or 3).
inline std::vector<TCurveKinetics> StartRecords(const Series& s, int32_t model) {
  std::vector<TCurveKinetics> records(static_cast<size_t>(s.CurveCount()));
  for (const Group& g : s.Groups) {
    for (int k = g.First; k < g.First + g.Count; ++k) {
      TCurveKinetics& r = records[static_cast<size_t>(k)];
      r.ModelType = model;
      r.Block(BlockConc).Value = s.Conc(k);
      // The constants follow the group's first curve; the injection times are the group's
      // too, the first curve's linked to itself.
      for (int b : {BlockKm, BlockKa, BlockKd, BlockRmax, BlockStart, BlockStop}) {
        ParameterBlock& block = r.Block(b);
        block.Linked = k == g.First && b != BlockStart && b != BlockStop ? 0 : 1;
        block.LinkTarget = g.First;
      }
      r.Block(BlockStart).Value = s.Design.Ts;
      r.Block(BlockStop).Value = s.Design.Te;
      for (int b : {BlockKa, BlockKd, BlockRmax}) r.Block(b).Fit = 1;
      r.Block(BlockKm).Fit = model == ModelMassTransport ? 1 : 0;
      // Every parameter cell of a new table is empty: Estimate fills them all.
      for (int b : {BlockKa, BlockKd, BlockRmax}) r.Block(b).Estimate = 1;
      r.Block(BlockKm).Estimate = model == ModelMassTransport ? 1 : 0;
    }
  }
  EstimateParameters(s.Curves(), records);
  for (TCurveKinetics& r : records) {
    for (ParameterBlock& block : r.Blocks) block.Estimate = 0;
  }
  return records;
}

inline double ChiSquare(std::span<const TCurveKinetics> records) {
  double sum = 0;
  for (const TCurveKinetics& r : records) sum += r.SumOfSquares;
  return sum;
}

// 1:1 binders with ka from 1e5 to 1e6, kd from 2e-3 to 1e-2 and Rmax from 0.8 to 1.2 times
// the flow cell's, eight two-fold injections up to 200 nM each, 360 points at 1 s, 0.2 RU of
// noise: many analytes that share nothing, each fitted on its own.
inline SeriesDesign OneToOneAnalytes(int count) {
  SeriesDesign d;
  d.Model = ModelBinding;
  d.Analytes.clear();
  for (int i = 0; i < count; ++i) {
    d.Analytes.push_back({0, 1e5 * std::pow(10.0, (i % 5) / 4.0),
                          2e-3 * std::pow(5.0, (i % 7) / 6.0), 0.8 + 0.1 * (i % 5)});
  }
  d.Injections.assign(static_cast<size_t>(count), 8);
  d.TopConc = 200e-9;
  d.Points = 360;
  d.FirstTime = -20;
  d.Te = 120;
  d.Noise = 0.2;
  return d;
}

}  // namespace delvorin::bench
