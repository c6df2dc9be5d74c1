// The affinity fit checked from outside: chi-square of a 1:1 isotherm over the bound
// responses that delvorin-batch --json reports, and the standard deviations its Jacobian
// gives, so that a test can tell whether the reported KD and Rmax are the minimum.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "cli/report_records.h"

namespace delvorin::testing {

// Chi-square over the individual responses of one flow cell's bound records: the scatter
// inside each window, (n - 1) sd^2, plus n times the miss of its mean.
struct BoundData {
  std::vector<double> c, n, mean, sd;
  double ChiSquare(double kd, double rmax) const {
    double chi = 0;
    for (size_t i = 0; i < c.size(); ++i) {
      const double miss = mean[i] - rmax * c[i] / (c[i] + kd);
      chi += (n[i] - 1) * sd[i] * sd[i] + n[i] * miss * miss;
    }
    return chi;
  }
  // The scatter of the window means about the isotherm, per injection: sum n miss^2 / (M - 2)
  // over the M windows.
  double BetweenInjections(double kd, double rmax) const {
    double between = 0;
    for (size_t i = 0; i < c.size(); ++i) {
      const double miss = mean[i] - rmax * c[i] / (c[i] + kd);
      between += n[i] * miss * miss;
    }
    return between / (static_cast<double>(c.size()) - 2);
  }
  // Standard deviations of (KD, Rmax) from the Jacobian of the weighted misses, at the
  // variance of the individual responses (white noise); with `betweenInjections` at the
  // larger of it and the scatter of the window means, the sds that count an offset shared
  // by the responses of one injection.
  std::pair<double, double> Sds(double kd, double rmax, bool betweenInjections = false) const {
    double a = 0, b = 0, d = 0, count = 0;
    for (size_t i = 0; i < c.size(); ++i) {
      const double w = std::sqrt(n[i]);
      const double jk = w * rmax * c[i] / ((c[i] + kd) * (c[i] + kd));
      const double jr = -w * c[i] / (c[i] + kd);
      a += jk * jk;
      b += jk * jr;
      d += jr * jr;
      count += n[i];
    }
    const double det = a * d - b * b;
    double s2 = ChiSquare(kd, rmax) / (count - 2);
    if (betweenInjections) s2 = std::max(s2, BetweenInjections(kd, rmax));
    return {std::sqrt(d / det * s2), std::sqrt(a / det * s2)};
  }
};

inline BoundData BoundOf(const std::vector<Record>& bound, int fc) {
  BoundData data;
  for (const Record& r : bound) {
    if (Num(r, "flowCell") != fc || r.at("excluded") == "true") continue;
    data.c.push_back(Num(r, "concentration"));
    data.n.push_back(Num(r, "points"));
    data.mean.push_back(Num(r, "response"));
    data.sd.push_back(Num(r, "sd"));
  }
  return data;
}

}  // namespace delvorin::testing
