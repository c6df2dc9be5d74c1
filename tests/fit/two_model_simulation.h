// Sensorgrams of the two-site and two-state models made by integrating their rate equations
// numerically (fourth-order Runge-Kutta, fine steps), never by the closed forms the program
// evaluates them with.
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace delvorin::testdata {

using TwoSpecies = std::array<double, 2>;
// d(state)/dt for the analyte concentration c flowing at that moment.
using TwoSpeciesRates = std::function<TwoSpecies(const TwoSpecies& s, double c)>;

// The sum of the two species at the given ascending times, from nothing bound at ts; the
// analyte (concentration c) flows from ts to te, and J is added while it does.
inline std::vector<double> IntegrateTwoSpecies(const std::vector<double>& times, double c,
                                               double ts, double te, double jump,
                                               const TwoSpeciesRates& rates, double h = 0.005) {
  std::vector<double> out;
  TwoSpecies s{0, 0};
  double t = ts;
  const auto add = [](const TwoSpecies& a, const TwoSpecies& d, double f) {
    return TwoSpecies{a[0] + f * d[0], a[1] + f * d[1]};
  };
  for (double sample : times) {
    if (sample <= ts) {
      out.push_back(0);
      continue;
    }
    while (t < sample - 1e-9) {
      // The step ends on the injection end and on the sample, never across them.
      const double end = t < te - 1e-9 ? std::min(te, sample) : sample;
      const double step = std::min(h, end - t);
      const double cc = t < te - 1e-9 ? c : 0;
      const TwoSpecies k1 = rates(s, cc);
      const TwoSpecies k2 = rates(add(s, k1, step / 2), cc);
      const TwoSpecies k3 = rates(add(s, k2, step / 2), cc);
      const TwoSpecies k4 = rates(add(s, k3, step), cc);
      for (size_t i = 0; i < 2; ++i) s[i] += step / 6 * (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]);
      t += step;
    }
    out.push_back(s[0] + s[1] + (sample <= te ? jump : 0));
  }
  return out;
}

struct TwoSiteTruth {
  double Ka, Kd, Rmax, Ka2, Kd2, Rmax2;
};

// Two independent sites, each binding 1:1.
inline std::vector<double> IntegrateTwoSites(const std::vector<double>& times, double c,
                                             const TwoSiteTruth& v, double ts, double te,
                                             double jump = 0) {
  return IntegrateTwoSpecies(times, c, ts, te, jump, [&](const TwoSpecies& s, double cc) {
    return TwoSpecies{v.Ka * cc * (v.Rmax - s[0]) - v.Kd * s[0],
                      v.Ka2 * cc * (v.Rmax2 - s[1]) - v.Kd2 * s[1]};
  });
}

struct TwoStateTruth {
  double Ka, Kd, Kf, Kr, Rmax;
};

// Binding (state 0, AL) followed by a change of conformation (state 1, AL*).
inline std::vector<double> IntegrateTwoState(const std::vector<double>& times, double c,
                                             const TwoStateTruth& v, double ts, double te,
                                             double jump = 0) {
  return IntegrateTwoSpecies(times, c, ts, te, jump, [&](const TwoSpecies& s, double cc) {
    return TwoSpecies{v.Ka * cc * (v.Rmax - s[0] - s[1]) - v.Kd * s[0] - v.Kf * s[0] + v.Kr * s[1],
                      v.Kf * s[0] - v.Kr * s[1]};
  });
}

}  // namespace delvorin::testdata
