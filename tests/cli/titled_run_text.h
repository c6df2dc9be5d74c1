// Runs of known shape for the batch tests, written as titled pairs ("081208a Fc=2 - 5_X"):
// one column pair per curve, every curve sampled at the same times.
#pragma once

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace delvorin::testing {

struct RunCurve {
  int flowCell = 1;
  int injection = 1;
  std::function<double(double)> response;  // of the time in seconds
};

// The curves at t0, t0 + dt, ... (n times), with a small deterministic noise of the given
// amplitude (a linear congruential sequence, the same on every machine).
inline std::string TitledPairsText(const std::vector<RunCurve>& curves, double t0, double dt, int n,
                                   double noise = 0.0) {
  std::string text;
  for (const RunCurve& c : curves) {
    const std::string title =
        "081208a Fc=" + std::to_string(c.flowCell) + " - " + std::to_string(c.injection);
    text += (text.empty() ? "" : "\t") + title + "_X\t" + title + "_Y";
  }
  text += "\r\n";
  unsigned long state = 12345;
  char cell[64];
  for (int j = 0; j < n; ++j) {
    const double t = t0 + dt * j;
    for (size_t k = 0; k < curves.size(); ++k) {
      state = (state * 1103515245ul + 12345ul) % 2147483648ul;
      const double u = static_cast<double>(state) / 2147483648.0 - 0.5;
      std::snprintf(cell, sizeof cell, "%s%.3f\t%.5f", k ? "\t" : "", t,
                    curves[k].response(t) + 2 * noise * u);
      text += cell;
    }
    text += "\r\n";
  }
  return text;
}

// A 1:1 binding response: association from 0 s to `end` at concentration c, then
// dissociation.
inline std::function<double(double)> OneToOne(double ka, double kd, double rmax, double c,
                                              double end) {
  return [=](double t) {
    if (t <= 0) return 0.0;
    const double kobs = ka * c + kd;
    const double plateau = rmax * ka * c / kobs;
    const double atEnd = plateau * (1 - std::exp(-kobs * std::min(t, end)));
    return t <= end ? atEnd : atEnd * std::exp(-kd * (t - end));
  };
}

}  // namespace delvorin::testing
