// Binding responses by numerical integration of the rate equations, for simulated runs that
// do not come from the closed forms the fit evaluates:
//   1:1       dR/dt   = ka C (Rmax - R) - kd R
//   2 sites   dR1/dt  = ka C (Rmax - R1) - kd R1,  dR2/dt = ka2 C (Rmax2 - R2) - kd2 R2
//   2 state   d[AL]/dt = ka C (Rmax - AL - AL*) - kd AL - kf AL + kr AL*,
//             d[AL*]/dt = kf AL - kr AL*
//   mass transport  dR/dt = ka Cs (Rmax - R) - kd R = km (C - Cs), Cs the concentration at
//             the surface
// C is the concentration from the injection start to its end and 0 outside; nothing is
// bound before the start. The response is the sum of the bound states, plus a drift
// d (t - ts) after the injection start when one is given.
//
// Classic fourth-order Runge-Kutta, the step cut to a hundredth of the fastest rate's time
// (the largest absolute row sum of the equations' matrix bounds every rate), and every
// sample time, the injection start and its end landing on a step boundary, so that the
// concentration's jumps fall between steps.
#pragma once

#include <span>
#include <vector>

namespace delvorin::simulation {

enum class RateModel { OneToOne, TwoSites, TwoState, MassTransport };

struct RateConstants {
  double Ka = 0, Kd = 0, Rmax = 0;     // 1/(M s), 1/s, RU
  double Ka2 = 0, Kd2 = 0, Rmax2 = 0;  // the second site
  double Kf = 0, Kr = 0;               // the conformational change, 1/s
  double Drift = 0;                    // RU/s after the injection start
  double Km = 0;                       // mass transport, RU/(M s)
};

struct InjectionWindow {
  double Conc = 0;   // M
  double Start = 0;  // s
  double Stop = 0;   // s
};

// The fraction of the fastest rate's time that one step may take.
inline constexpr double kRateStepFraction = 0.01;

// The responses at `times` (ascending).
std::vector<double> IntegrateResponse(RateModel model, const RateConstants& k,
                                      const InjectionWindow& injection,
                                      std::span<const double> times);

// The same for a single cycle: the injection steps in time order, each followed by buffer
// up to the next (the last by buffer to the end); the state carries across. The drift runs
// from the first step's start.
std::vector<double> IntegrateResponse(RateModel model, const RateConstants& k,
                                      std::span<const InjectionWindow> steps,
                                      std::span<const double> times);

}  // namespace delvorin::simulation
