/*
 * Checks IntegrateResponse, which returns one response value for each requested time, against
 * three references: tabulated values from an external high-precision integration, a linear drift
 * offset, and a closed form traced phase by phase through a series of injections. Each test builds
 * its list of times first and then compares point by point, so the result must hold exactly one
 * value per time, in the same order.
 */
#include "rate_equations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace delvorin::simulation {
namespace {

struct Sample {
  double T, R;
};

// A model, its constants and one injection window with the samples the integration must reproduce.
// From the brace order, the window reads concentration, start, stop.
struct IntegrationCase {
  const char* Name;
  RateModel Model;
  RateConstants K;
  InjectionWindow Injection;
  std::vector<Sample> Samples;
};

// Numbers of SciPy's solve_ivp (Radau, rtol 1e-13) from tools/reference/two_state_reference.py
// and tools/reference/two_site_reference.py; the 1:1 rows are its textbook solution,
// Rmax ka C / (ka C + kd) (1 - e^(-(ka C + kd) t)), decaying with kd after the injection.
const std::vector<IntegrationCase> kCases = {
    {"two state, the peer's constants",
     RateModel::TwoState,
     {.Ka = 1e5, .Kd = 0.01, .Rmax = 5, .Kf = 1, .Kr = 10},
     {1e-6, 0, 300},
     {{0.5, 0.24328796674910882},
      {3, 1.2791799168213724},
      {300, 4.583333333333304},
      {300.5, 4.5625486812451985},
      {600, 0.29980569483924585},
      {900, 0.01961093690320277}}},
    {"two state, slow change",
     RateModel::TwoState,
     {.Ka = 1e6, .Kd = 1e-3, .Rmax = 100, .Kf = 1e-2, .Kr = 1e-3},
     {1e-7, 100, 400},
     {{101, 9.511596708407659},
      {150, 98.62422206623542},
      {400, 99.86610019781202},
      {800, 96.20164543534176},
      {1500, 90.71006959729375}}},
    {"two state, irreversible change",
     RateModel::TwoState,
     {.Ka = 2e5, .Kd = 5e-3, .Rmax = 80, .Kf = 1e-2, .Kr = 0},
     {1e-7, 0, 300},
     {{1, 1.5801787651932027}, {100, 62.15963627956872}, {400, 74.16740537054031}}},
    {"two sites, rates apart",
     RateModel::TwoSites,
     {.Ka = 1e5, .Kd = 1e-3, .Rmax = 60, .Ka2 = 1e6, .Kd2 = 0.05, .Rmax2 = 25},
     {1e-7, 10, 310},
     {{10.5, 1.5034517382800492},
      {40, 31.81294944625768},
      {310, 69.20031208114449},
      {320, 62.11977123738546},
      {900, 29.12083301981564}}},
    {"two sites, equal sites",
     RateModel::TwoSites,
     {.Ka = 2e5, .Kd = 2e-3, .Rmax = 30, .Ka2 = 2e5, .Kd2 = 2e-3},
     {1e-8, 0, 300},
     {{1, 0.05988015984012833}, {300, 10.482086821316958}, {1200, 1.7326772978058373}}},
    {"1:1",
     RateModel::OneToOne,
     {.Ka = 2e5, .Kd = 5e-3, .Rmax = 50},
     {4e-7, 0, 90},
     {{10, 50 * 0.08 / 0.085 * (1 - std::exp(-0.85))},
      {90, 50 * 0.08 / 0.085 * (1 - std::exp(-7.65))},
      {200, 50 * 0.08 / 0.085 * (1 - std::exp(-7.65)) * std::exp(-0.55)}}},
};

// Trace of the 1:1 row: ka C = 2e5 × 4e-7 = 0.08 and ka C + kd = 0.085, so at t = 10 the exponent
// is 0.85. At t = 200, 110 s after the stop, the value reached at 90 decays by e^(-0.005 × 110) =
// e^(-0.55).
TEST(RateEquations, AgreeWithTheReferenceIntegration) {
  for (const IntegrationCase& c : kCases) {
    std::vector<double> times;
    for (const Sample& s : c.Samples) times.push_back(s.T);
    const std::vector<double> r = IntegrateResponse(c.Model, c.K, c.Injection, times);
    // ASSERT rather than EXPECT, so a short result ends the test before r[i] is read past its end.
    ASSERT_EQ(r.size(), times.size());
    // The tolerance is relative, 1e-9 of the expected response, so every value must agree to about
    // nine significant digits.
    for (size_t i = 0; i < r.size(); ++i)
      EXPECT_NEAR(r[i], c.Samples[i].R, 1e-9 * c.Samples[i].R) << c.Name << " t " << times[i];
  }
}

// Nothing is bound up to and including the injection start; the drift grows from it.
TEST(RateEquations, DriftAndTheStartAddAsTheyShould) {
  const RateConstants k{.Ka = 2e5, .Kd = 5e-3, .Rmax = 50};
  RateConstants drifting = k;
  drifting.Drift = 0.01;
  // The window runs from t = 5 to 95 at 1e-7. The times probe before the start, at it, just after
  // it, at the stop and well into dissociation.
  const InjectionWindow injection{1e-7, 5, 95};
  const std::vector<double> times = {-10, 5, 6, 95, 250};
  const std::vector<double> plain = IntegrateResponse(RateModel::OneToOne, k, injection, times);
  const std::vector<double> drift =
      IntegrateResponse(RateModel::OneToOne, drifting, injection, times);
  for (size_t i = 0; i < times.size(); ++i) {
    // The drift is linear from the start. At t = 250 it adds 0.01 × 245 = 2.45, and at t = -10 or
    // 5 it adds nothing.
    const double since = std::max(times[i] - 5, 0.0);
    EXPECT_NEAR(drift[i] - plain[i], 0.01 * since, 1e-12) << "t " << times[i];
    if (times[i] <= 5) {
      EXPECT_EQ(plain[i], 0) << "t " << times[i];
    }
  }
}

// A single cycle: the state carries across the steps, each 1:1 phase relaxing towards its
// own plateau, ka C Rmax / (ka C + kd), with rate ka C + kd (0 and kd in buffer). Mass
// transport far faster than binding gives the same curve.
TEST(RateEquations, StepsCarryTheStateAcross) {
  const RateConstants k{.Ka = 2e5, .Kd = 5e-3, .Rmax = 50};
  // Three windows separated by buffer, the concentration quadrupling each time. ka C is 2e-3, 8e-3
  // and 0.032, which gives plateaus of about 14.3, 30.8 and 43.2.
  const std::vector<InjectionWindow> steps = {{1e-8, 10, 70}, {4e-8, 100, 160}, {1.6e-7, 190, 250}};
  std::vector<double> times;
  for (double t = 0; t <= 600; t += 7.5) times.push_back(t);
  // The closed form, phase by phase.
  std::vector<double> expected;
  // r0 is the response at time t0, and c is the concentration of the phase that began there. The
  // trace starts at the first window's start with nothing bound.
  double r0 = 0, t0 = 10, c = 0;
  size_t next = 0;
  for (double t : times) {
    // For each window whose start lies before t, first relax in buffer (c = 0, rate kd, plateau 0)
    // up to that start. Then either stop inside the window, or relax through it to its stop and
    // move on to the next window.
    while (next < steps.size() && t > steps[next].Start) {
      const double end = std::min(t, steps[next].Start);
      const double kk = k.Ka * c + k.Kd, plateau = k.Ka * c * k.Rmax / kk;
      r0 = plateau + (r0 - plateau) * std::exp(-kk * (end - t0));
      t0 = end;
      c = steps[next].Conc;
      // t lies inside this window, so next is not advanced. The next sample re-enters here, and
      // the relaxation up to the start then spans zero time and leaves r0 unchanged.
      if (t <= steps[next].Stop) break;
      const double k1 = k.Ka * c + k.Kd, p1 = k.Ka * c * k.Rmax / k1;
      r0 = p1 + (r0 - p1) * std::exp(-k1 * (steps[next].Stop - t0));
      t0 = steps[next].Stop;
      c = 0;
      ++next;
    }
    // Up to the first start nothing is bound, and the while loop never ran for these times.
    if (t <= 10) {
      expected.push_back(0);
      continue;
    }
    const double kk = k.Ka * c + k.Kd, plateau = k.Ka * c * k.Rmax / kk;
    expected.push_back(plateau + (r0 - plateau) * std::exp(-kk * (t - t0)));
  }
  RateConstants fast = k;
  // A transport coefficient this large keeps mass transport from limiting binding, so that model
  // must reproduce the 1:1 curve, within a looser 1e-7.
  fast.Km = 1e18;
  const std::vector<double> r = IntegrateResponse(RateModel::OneToOne, k, steps, times);
  const std::vector<double> m = IntegrateResponse(RateModel::MassTransport, fast, steps, times);
  for (size_t i = 0; i < times.size(); ++i) {
    // The tolerance scales with the value but never drops below 1e-9 absolute, because the
    // expected values up to t = 10 are exactly zero.
    EXPECT_NEAR(r[i], expected[i], 1e-9 * std::max(expected[i], 1.0)) << "t " << times[i];
    EXPECT_NEAR(m[i], expected[i], 1e-7 * std::max(expected[i], 1.0)) << "t " << times[i];
  }
}

}  // namespace
}  // namespace delvorin::simulation
