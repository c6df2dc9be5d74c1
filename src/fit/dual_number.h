// Numbers that carry their first derivatives with respect to a few parameters (forward
// differentiation): the stepped models evaluate their closed forms in them, so that the
// value and every derivative come out of the same arithmetic, exact but for rounding, however
// many phases the state has passed through.
#pragma once

#include <array>
#include <cmath>

namespace delvorin {

// The most parameters a stepped model differentiates by (the two-site model's six rates and
// capacities).
inline constexpr int kDualSlots = 6;
inline constexpr size_t kDualSize = kDualSlots;

struct Dual {
  double V = 0;
  std::array<double, kDualSlots> D{};

  Dual() = default;
  Dual(double v) : V(v) {}  // NOLINT: a constant converts implicitly, as in the formulas
  // The parameter of slot `slot` with value v.
  static Dual Variable(double v, int slot) {
    Dual x(v);
    x.D[static_cast<size_t>(slot)] = 1;
    return x;
  }
};

inline Dual operator+(Dual a, const Dual& b) {
  a.V += b.V;
  for (size_t i = 0; i < kDualSize; ++i) a.D[i] += b.D[i];
  return a;
}
inline Dual operator-(Dual a, const Dual& b) {
  a.V -= b.V;
  for (size_t i = 0; i < kDualSize; ++i) a.D[i] -= b.D[i];
  return a;
}
inline Dual operator-(Dual a) {
  a.V = -a.V;
  for (double& d : a.D) d = -d;
  return a;
}
inline Dual operator*(const Dual& a, const Dual& b) {
  Dual r(a.V * b.V);
  for (size_t i = 0; i < kDualSize; ++i) r.D[i] = a.D[i] * b.V + a.V * b.D[i];
  return r;
}
inline Dual operator*(Dual a, double s) {
  a.V *= s;
  for (double& d : a.D) d *= s;
  return a;
}
inline Dual operator*(double s, const Dual& a) {
  return a * s;
}
inline Dual operator/(const Dual& a, const Dual& b) {
  const double q = a.V / b.V;
  Dual r(q);
  for (size_t i = 0; i < kDualSize; ++i) r.D[i] = (a.D[i] - q * b.D[i]) / b.V;
  return r;
}
inline Dual operator/(const Dual& a, double s) {
  return a * (1 / s);
}
// A function of x with value f and derivative slope there.
inline Dual Chain(const Dual& x, double f, double slope) {
  Dual r(f);
  for (size_t i = 0; i < kDualSize; ++i) r.D[i] = slope * x.D[i];
  return r;
}
inline Dual Exp(const Dual& x) {
  const double e = std::exp(x.V);
  return Chain(x, e, e);
}
inline Dual Sqrt(const Dual& x) {
  const double s = std::sqrt(x.V);
  return Chain(x, s, s > 0 ? 0.5 / s : 0);
}
inline Dual Sin(const Dual& x) {
  return Chain(x, std::sin(x.V), std::cos(x.V));
}
inline Dual Cos(const Dual& x) {
  return Chain(x, std::cos(x.V), -std::sin(x.V));
}

}  // namespace delvorin
