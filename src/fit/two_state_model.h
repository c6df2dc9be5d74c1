// The two-state (induced fit) model: the analyte binds, A + L <-> AL (ka, kd), and the
// complex then changes its conformation, AL <-> AL* (kf, kr, both 1/s). The response is
// R = AL + AL* (+ J during the injection):
//   d[AL]/dt  = ka C (Rmax - AL - AL*) - kd AL - kf AL + kr AL*
//   d[AL*]/dt = kf AL - kr AL*
// For a constant concentration the equations are linear, so the response is solved exactly
// from the eigenvalues of their 2x2 matrix: during the injection (ts < t <= te, from
// nothing bound, concentration C) and after it (C = 0, from the state at te). Every
// quantity is a positive combination of decay convolutions (exp_divided_difference.h), so
// the values and the derivatives keep their accuracy where the two eigenvalues meet.
//
// Like the other binding models: 0 up to and including ts, J added during the injection
// only; when C, ka or Rmax is not positive, or kd, kf or kr is negative, the model falls
// back to J during the injection and 0 elsewhere. With te <= ts nothing binds.
#pragma once

#include <array>
#include <span>

namespace delvorin {

struct TwoStateParameters {
  double Conc = 0;   // C (M)
  double Ka = 0;     // 1/(M s)
  double Kd = 0;     // 1/s
  double Kf = 0;     // AL -> AL*, 1/s
  double Kr = 0;     // AL* -> AL, 1/s
  double Rmax = 0;   // RU
  double Start = 0;  // ts (s)
  double Stop = 0;   // te (s)
  double Jump = 0;   // J (RU)
};

// The parameters the derivatives are taken with respect to, in this order.
enum TwoStateSlot : int {
  TwoStateKa = 0,
  TwoStateKd,
  TwoStateKf,
  TwoStateKr,
  TwoStateRmax,
  TwoStateStart,
  TwoStateStop,
  TwoStateJump,
};
inline constexpr int kTwoStateSlots = 8;
using TwoStateGradient = std::array<double, kTwoStateSlots>;

// The eigenvalues of one phase's matrix, written in the variables (R, AL*): its diagonal
// (x, y), the product of its off-diagonal magnitudes and its determinant. Decay rates
// P1 >= P2 >= 0 and the weights of the transfer function (s + y) / ((s + P1)(s + P2)) =
// W1 / (s + P1) + W2 / (s + P2), both in [0, 1], computed without cancellation.
struct TwoStateSpectrum {
  double P1 = 0, P2 = 0, Spread = 0;  // Spread = P1 - P2
  double W1 = 0.5, W2 = 0.5;
};
TwoStateSpectrum MakeTwoStateSpectrum(double x, double y, double product, double determinant);

// The constants of one record, worked out once and then evaluated at many times.
struct TwoStateTerms {
  TwoStateParameters V;
  bool Binds = false;
  double Q = 0;                 // ka C Rmax, the initial binding rate
  double A = 0, C = 0;          // diagonal during the injection: ka C + kd, kf + kr
  double Pi = 0;                // kd kf
  TwoStateSpectrum On;          // during the injection
  TwoStateSpectrum Off;         // after it: diagonal (kd, kf + kr)
  double OffY1 = 0, OffY2 = 0;  // weights of (s + kr) after the injection, for d[AL]
  // The state at te: R, AL*, AL, and the derivatives of R and AL* there.
  double Re = 0, Be = 0, Le = 0;
  TwoStateGradient ReSlope{}, BeSlope{};
};

TwoStateTerms PrepareTwoState(const TwoStateParameters& p);

double TwoStateValueAt(const TwoStateTerms& m, double t);

// The value at t and its derivatives with respect to the slots.
void TwoStateGradientAt(const TwoStateTerms& m, double t, double& value, TwoStateGradient& d);

// The values at many times.
void EvaluateTwoState(const TwoStateTerms& m, std::span<const double> times, std::span<double> out);

// The overall dissociation constant (kd / ka) kr / (kf + kr) (M); kd / ka when kf is 0 (the
// second state never forms), 0 when ka is not positive.
double TwoStateOverallKD(double ka, double kd, double kf, double kr);

}  // namespace delvorin
