// Simulated sensorgrams for the kinetic tests, built without the code under test: the 1:1
// closed form and a Runge-Kutta integration of the rate equations, with reproducible noise
// (the same generator as tests/fit/reference/kinetic_fit_reference.py).
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "fit/kinetic_curves.h"
#include "fit/kinetic_record.h"

namespace delvorin::testdata {

// A kinetic record of the model with its parameter blocks' values in block order.
inline TCurveKinetics Record(int model, std::vector<double> values) {
  TCurveKinetics r;
  r.ModelType = model;
  for (size_t b = 0; b < values.size(); ++b) r.Block(static_cast<int>(b)).Value = values[b];
  return r;
}

// Normal-like noise: the sum of twelve uniforms minus six, the uniforms from a 64-bit
// linear congruential generator (Knuth's MMIX constants), 53 bits each.
class Noise {
 public:
  explicit Noise(uint64_t seed) : state_(seed) {}
  double Uniform() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state_ >> 11) * 0x1.0p-53;
  }
  double Normal() {
    double s = 0;
    for (int i = 0; i < 12; ++i) s += Uniform();
    return s - 6;
  }

 private:
  uint64_t state_;
};

// dR/dt of 1:1 binding limited by mass transport, with the surface concentration in a
// quasi-steady state: km (C - Cs) = ka Cs (Rmax - R) - kd R. Very large km gives plain 1:1.
inline double TransportRate(double r, double c, double km, double ka, double kd, double rmax) {
  const double free = rmax - r;
  return km * (c * ka * free - kd * r) / (km + ka * free);
}

// Responses at the given times by fourth-order Runge-Kutta from R = 0 at t = ts; the
// analyte (concentration c) flows from ts to te. The times must be ascending.
inline std::vector<double> IntegrateTransport(const std::vector<double>& times, double c, double km,
                                              double ka, double kd, double rmax, double ts,
                                              double te, int substeps = 100) {
  std::vector<double> out;
  double r = 0, t = ts;
  const double h = 1.0 / substeps;
  for (double sample : times) {
    if (sample <= ts) {
      out.push_back(0);
      continue;
    }
    while (t < sample - 1e-9) {
      const double cc = t < te - 1e-9 ? c : 0;
      const double k1 = TransportRate(r, cc, km, ka, kd, rmax);
      const double k2 = TransportRate(r + 0.5 * h * k1, cc, km, ka, kd, rmax);
      const double k3 = TransportRate(r + 0.5 * h * k2, cc, km, ka, kd, rmax);
      const double k4 = TransportRate(r + h * k3, cc, km, ka, kd, rmax);
      r += h / 6 * (k1 + 2 * k2 + 2 * k3 + k4);
      t += h;
    }
    out.push_back(r);
  }
  return out;
}

// The 1:1 binding curve in its textbook form: the response approaches
// Req = C ka Rmax / (C ka + kd) at the observed rate C ka + kd, then decays with kd.
inline std::vector<double> BindingCurve(const std::vector<double>& times, double c, double ka,
                                        double kd, double rmax, double ts, double te) {
  const double kobs = c * ka + kd;
  const double req = c * ka * rmax / kobs;
  const double atEnd = req * (1 - std::exp(-kobs * (te - ts)));
  std::vector<double> out;
  for (double t : times) {
    if (t <= ts)
      out.push_back(0);
    else if (t <= te)
      out.push_back(req * (1 - std::exp(-kobs * (t - ts))));
    else
      out.push_back(atEnd * std::exp(-kd * (t - te)));
  }
  return out;
}

inline std::vector<double> Seconds(int from, int to) {
  std::vector<double> t;
  for (int s = from; s <= to; ++s) t.push_back(s);
  return t;
}

// Curves in the layout of the kinetics slot, with one record per curve (position k is
// loaded curve k).
struct CurveGroup {
  std::vector<double> X, Y;
  std::vector<int32_t> PointCount, RecordOf;
  int Capacity = 0;
  std::vector<TCurveKinetics> Records;

  KineticCurves View() const { return {X, Y, PointCount, RecordOf, Capacity, {}, {}, {}, {}}; }

  // Appends a curve; every curve must be added with the capacity of the first.
  void Add(const std::vector<double>& t, const std::vector<double>& y, int capacity = 0) {
    if (Capacity == 0) Capacity = capacity > 0 ? capacity : static_cast<int>(t.size());
    for (int i = 0; i < Capacity; ++i) {
      const auto s = static_cast<size_t>(i);
      X.push_back(s < t.size() ? t[s] : 0);
      Y.push_back(s < y.size() ? y[s] : 0);
    }
    PointCount.push_back(static_cast<int32_t>(t.size()));
    RecordOf.push_back(static_cast<int32_t>(Records.size()));
    Records.emplace_back();
  }

  // Makes the block of every other curve follow curve `leader`.
  void LinkAll(int block, int leader) {
    for (size_t k = 0; k < Records.size(); ++k) {
      if (static_cast<int>(k) == leader) continue;
      Records[k].Block(block).Linked = 1;
      Records[k].Block(block).LinkTarget = leader;
    }
  }
  void SetAll(int block, double value) {
    for (TCurveKinetics& r : Records) r.Block(block).Value = value;
  }
  void FitAll(int block, bool fit = true) {
    for (TCurveKinetics& r : Records) r.Block(block).Fit = fit ? 1 : 0;
  }
};

// The 1:1 design of the reference script: five curves at 2.5 to 40 nM, 0 to 300 s, injection
// from 0 to 120 s, every curve's ka, kd and Rmax following curve 0, which starts at the given
// values and has them free.
inline CurveGroup GlobalDesign(KineticModelType model, const std::vector<std::vector<double>>& ys,
                               double km, double ka, double kd, double rmax) {
  CurveGroup g;
  const std::vector<double> t = Seconds(0, 300);
  for (const auto& y : ys) g.Add(t, y);
  for (size_t k = 0; k < g.Records.size(); ++k) {
    TCurveKinetics& r = g.Records[k];
    r.ModelType = model;
    r.Block(BlockConc).Value = 2.5e-9 * std::pow(2.0, static_cast<double>(k));
  }
  g.SetAll(BlockStart, 0);
  g.SetAll(BlockStop, 120);
  g.SetAll(BlockKm, km);
  g.SetAll(BlockKa, ka);
  g.SetAll(BlockKd, kd);
  g.SetAll(BlockRmax, rmax);
  for (int block : {BlockKm, BlockKa, BlockKd, BlockRmax}) {
    if (block == BlockKm && model != ModelMassTransport) continue;
    g.FitAll(block);
    g.LinkAll(block, 0);
  }
  return g;
}

}  // namespace delvorin::testdata
