// A baseline that drifts: the linear term d (t - ts) that any model may add to a curve,
// 0 up to and including the injection start and growing from it (d in RU/s).
#pragma once

namespace delvorin {

inline double DriftValue(double drift, double start, double t) {
  return t > start ? drift * (t - start) : 0;
}

// The derivatives of the term with respect to d and to ts.
struct DriftSlopes {
  double Drift = 0;
  double Start = 0;
};

inline DriftSlopes DriftSlopesAt(double drift, double start, double t) {
  if (!(t > start)) return {};
  return {t - start, -drift};
}

}  // namespace delvorin
