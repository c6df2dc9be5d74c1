#include "fit/two_state_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "parameter_differences.h"

namespace delvorin {
namespace {

struct StateSample {
  double T, R;
};
struct StateReferenceCase {
  TwoStateParameters P;      // without a jump
  std::vector<double> T, R;  // sample times, and the integrated responses there
  std::vector<StateSample> Samples() const {
    std::vector<StateSample> samples;
    for (size_t j = 0; j < T.size(); ++j) samples.push_back({T[j], R[j]});
    return samples;
  }
};

TwoStateParameters Parameters(const StateReferenceCase& c, double jump = 0) {
  TwoStateParameters p = c.P;
  p.Jump = jump;
  return p;
}

// Made by tools/reference/two_state_reference.py (SciPy solve_ivp, Radau, rtol 1e-13); the
// script's comment on each case estimates the integration's own error (1e-12 or better).
const std::vector<StateReferenceCase> kStateIntegrated = {
    // peer simulation
    {{1e-06, 100000.0, 0.01, 1.0, 10.0, 5.0, 0.0, 300.0},
     {0.001, 0.5, 3, 30, 300, 300.5, 310, 600, 900},
     {0.0004999725018393066, 0.24328796674910882, 1.2791799168213724, 4.409564327375579,
      4.583333333333304, 4.5625486812451985, 4.18507612973792, 0.29980569483924585,
      0.01961093690320277}},
    // slow change
    {{1e-07, 1000000.0, 0.001, 0.01, 0.001, 100.0, 100.0, 400.0},
     {100.001, 101, 150, 400, 401, 800, 1500},
     {0.009999495017065646, 9.511596708407659, 98.62422206623542, 99.86610019781202,
      99.85320672843619, 96.20164543534176, 90.71006959729375}},
    // eigenvalues meet during the injection
    {{1e-08, 100000.0, 0.001, 0.0, 0.002, 50.0, 0.0, 600.0},
     {1, 60, 600, 700, 2000},
     {0.04995003331667383, 2.8269890820710653, 17.4701447021949, 15.807640625048721,
      4.308084643181807}},
    // eigenvalues nearly meet during the injection
    {{1e-08, 100000.0, 0.001, 1e-09, 0.001999999, 50.0, 0.0, 600.0},
     {1, 60, 600, 700, 2000},
     {0.04995003331668164, 2.826989083716583, 17.470145455400623, 15.807641746171015,
      4.308088398008227}},
    // eigenvalues nearly meet after the injection
    {{1e-07, 100000.0, 0.002, 1e-09, 0.001999999, 50.0, 0.0, 300.0},
     {10, 300, 301, 1000, 3000},
     {4.711648470274665, 40.52817906958078, 40.44720372825453, 9.994133304744075,
      0.18305031191280793}},
    // eigenvalue ratio 1e8 during the injection
    {{1e-06, 1000000000.0, 1e-05, 1e-05, 1e-05, 20.0, 0.0, 200.0},
     {0.0001, 0.01, 1, 200, 201, 5000},
     {1.9032516383450406, 19.99909180150479, 19.999999800001998, 19.9999998003992,
      19.99980020159426, 19.086076601100178}},
    // fast change
    {{1e-05, 10000.0, 0.1, 1000.0, 100.0, 30.0, 5.0, 65.0},
     {5.0001, 5.01, 6, 65, 65.001, 66, 100},
     {0.00029999704867351805, 0.029981390788200075, 2.841933130732713, 27.460471272517875,
      27.460221640907154, 27.21198234836033, 19.977208275839622}},
    // very slow
    {{1e-06, 1000.0, 1e-06, 1e-05, 0.0001, 1000.0, 0.0, 5000.0},
     {1, 500, 5000, 10000, 100000},
     {0.9994996669600491, 393.3793115606132, 992.3285505952128, 987.6058883784303,
      909.7942162318644}},
    // irreversible change
    {{1e-07, 200000.0, 0.005, 0.01, 0.0, 80.0, 0.0, 300.0},
     {1, 100, 300, 400, 2000},
     {1.5801787651932027, 62.15963627956872, 76.4858252418533, 74.16740537054031,
      73.50151596330485}},
    // no dissociation
    {{1e-07, 100000.0, 0.0, 0.05, 0.02, 60.0, 0.0, 300.0},
     {1, 100, 300, 400, 2000},
     {0.5970099750499168, 37.927233529713476, 57.01277589792821, 57.01277589792825,
      57.01277589792828}},
    // eigenvalue ratio 1e8 after the injection
    {{1e-06, 10000000.0, 100.0, 1e-06, 1e-06, 40.0, 0.0, 100.0},
     {0.001, 1, 100, 100.001, 100.1, 5000},
     {0.3787849625643908, 3.636366882041811, 3.6366941367437735, 3.290651532588257,
      0.0005287089365285929, 0.00036184246027865706}},
};

TEST(TwoStateModel, AgreesWithNumericalIntegration) {
  for (size_t i = 0; i < kStateIntegrated.size(); ++i) {
    const StateReferenceCase& c = kStateIntegrated[i];
    const TwoStateTerms m = PrepareTwoState(Parameters(c));
    for (const StateSample& s : c.Samples()) {
      EXPECT_NEAR(TwoStateValueAt(m, s.T), s.R, 1e-9 * s.R) << "case " << i << " t " << s.T;
    }
  }
}

TEST(TwoStateModel, PhasesJumpAndFallBack) {
  struct Case {
    const char* What;
    TwoStateParameters P;
    double T, Want;
  };
  const TwoStateParameters base{1e-7, 1e5, 0.01, 0.1, 0.05, 20, 10, 100, 3};
  TwoStateParameters noKa = base, negativeKr = base, late = base;
  noKa.Ka = 0;
  negativeKr.Kr = -0.01;
  late.Stop = 5;  // the injection ends before it starts: nothing binds
  const std::vector<Case> cases = {
      {"before", base, 9, 0},
      {"at ts", base, 10, 0},
      {"no ka, during", noKa, 50, 3},
      {"no ka, after", noKa, 150, 0},
      {"negative kr", negativeKr, 50, 3},
      {"ends before start", late, 20, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TwoStateValueAt(PrepareTwoState(c.P), c.T), c.Want) << c.What;
  }
  // During the injection the jump adds to the bound response, after it the jump is gone.
  TwoStateParameters noJump = base;
  noJump.Jump = 0;
  const TwoStateTerms with = PrepareTwoState(base), without = PrepareTwoState(noJump);
  EXPECT_DOUBLE_EQ(TwoStateValueAt(with, 50), TwoStateValueAt(without, 50) + 3);
  EXPECT_EQ(TwoStateValueAt(with, 150), TwoStateValueAt(without, 150));
}

// The parameter of each derivative slot.
constexpr double TwoStateParameters::*kStateSlotField[kTwoStateSlots] = {
    &TwoStateParameters::Ka,   &TwoStateParameters::Kd,   &TwoStateParameters::Kf,
    &TwoStateParameters::Kr,   &TwoStateParameters::Rmax, &TwoStateParameters::Start,
    &TwoStateParameters::Stop, &TwoStateParameters::Jump};

// The size a parameter moves on: its own value, a rate at least a thousandth of the
// unimolecular rates together (the response is smooth in a rate near 0), a time the fastest time
// scale.
double StepBase(const TwoStateParameters& p, int slot) {
  const double rates = p.Ka * p.Conc + p.Kd + p.Kf + p.Kr;
  switch (slot) {
    case TwoStateKd:
    case TwoStateKf:
    case TwoStateKr:
      return std::max(1e-3 * (p.Kd + p.Kf + p.Kr), p.*kStateSlotField[slot]);
    case TwoStateStart:
    case TwoStateStop:
      return 1 / std::max(1.0, rates);
    case TwoStateJump:
      return 1;
    default:
      return p.*kStateSlotField[slot];
  }
}

// Differences of the value, at steps where truncation and rounding both stay well below
// the tolerance: central, or one-sided of the same order for a rate closer to 0 than the
// step.
double Difference(const TwoStateParameters& p, int slot, double t) {
  double h = 1e-5 * StepBase(p, slot);
  // A rate acts through its product with the time: keep that product's step small too.
  if (slot >= TwoStateKd && slot <= TwoStateKr) h = std::min(h, 1e-3 / std::max(1.0, t - p.Start));
  return testdata::DifferenceSlope(
      p, kStateSlotField[slot], h, slot <= TwoStateKr && p.*kStateSlotField[slot] < h,
      [t](const TwoStateParameters& q) { return TwoStateValueAt(PrepareTwoState(q), t); });
}

TEST(TwoStateModel, DerivativesAgreeWithDifferences) {
  std::vector<StateReferenceCase> cases = kStateIntegrated;
  // Eigenvalues that meet exactly, during the injection and after it (kf so small that
  // the difference steps straddle the meeting point).
  cases.push_back({{1e-8, 1e5, 1e-3, 1e-12, 2e-3, 50, 0, 600}, {300, 600, 900}, {0, 0, 0}});
  cases.push_back({{1e-7, 1e5, 2e-3, 1e-12, 2e-3, 50, 0, 300}, {100, 301, 2000}, {0, 0, 0}});
  for (size_t i = 0; i < cases.size(); ++i) {
    const StateReferenceCase& c = cases[i];
    const TwoStateParameters p = Parameters(c, 2.5);
    const TwoStateTerms m = PrepareTwoState(p);
    for (const StateSample& s : c.Samples()) {
      double value = 0;
      TwoStateGradient d{};
      TwoStateGradientAt(m, s.T, value, d);
      EXPECT_DOUBLE_EQ(value, TwoStateValueAt(m, s.T));
      for (int k = 0; k < kTwoStateSlots; ++k) {
        const double base = StepBase(p, k);
        // A time step must not cross ts or te.
        if (base * 1e-5 > std::min(std::abs(s.T - p.Start), std::abs(s.T - p.Stop))) continue;
        const double want = Difference(p, k, s.T);
        const double scale = std::max(std::abs(want), 1e-3 * p.Rmax / base);
        EXPECT_NEAR(d[static_cast<size_t>(k)], want, 1e-6 * scale)
            << "case " << i << " t " << s.T << " slot " << k;
      }
    }
  }
}

struct IntegratedSlopes {
  size_t Case;
  double T;
  std::array<double, 7> D;  // ka, kd, kf, kr, Rmax, ts, te
};

// Made by tools/reference/two_state_derivative_reference.py (central differences of SciPy
// solve_ivp, Radau, rtol 1e-13; about 1e-8 of the derivative's scale).
const std::vector<IntegratedSlopes> kIntegratedSlopes = {
    {0,
     30,
     {8.88726910619475e-06, -32.012344697296406, 0.029059145636445294, -0.002901150112588624,
      0.8819128654895536, -0.01895503663984499, 0.0}},
    {0,
     310,
     {3.4875634711717398e-06, -72.91554270238974, 0.06631522407207768, -0.006634614159395369,
      0.8370152259464803, -2.220446049250313e-12, 0.038042999982668135}},
    {0,
     600,
     {2.4983808117329256e-07, -84.25004551051994, 0.07665239962512116, -0.007672003456166143,
      0.05996113896672428, -4.718447854656915e-13, 0.002725280900589544}},
    {1,
     150,
     {4.032550617765196e-06, -696.7541061442261, 20.812421965388236, -4.103840751668031,
      0.9862422207106647, -0.07079633495976623, 0.0}},
    {1,
     800,
     {1.846080029821451e-07, -3510.5261350309997, 417.64851763304017, -2942.6033880497466,
      0.962016454360537, -0.0038424158574912326, 0.011954318992479784}},
    {4,
     100,
     {0.00017402576879632647, -1171.433062188143, 89.36851259022659, -1.9984024435265033e-06,
      0.5823381585251752, -0.1505971081279256, 0.0}},
    {4,
     1000,
     {2.5079332828070732e-05, -7744.507534033218, 7598.5706615711015, -0.002311343384394116,
      0.1998826660932096, -0.0033689852463325565, 0.023357234282705974}},
};

TEST(TwoStateModel, DerivativesAgreeWithDifferencesOfTheIntegration) {
  for (const IntegratedSlopes& s : kIntegratedSlopes) {
    const StateReferenceCase& c = kStateIntegrated[s.Case];
    const TwoStateParameters p = Parameters(c);
    double value = 0;
    TwoStateGradient d{};
    TwoStateGradientAt(PrepareTwoState(p), s.T, value, d);
    for (size_t k = 0; k < s.D.size(); ++k) {
      // The scale of a derivative: a thousandth of Rmax per parameter value (per second for
      // the times), or the derivative itself where larger.
      const double x = k < 5 ? p.*kStateSlotField[k] : 1.0;
      const double scale = std::max(std::abs(s.D[k]), 1e-3 * p.Rmax / x);
      EXPECT_NEAR(d[k], s.D[k], 1e-6 * scale) << "case " << s.Case << " t " << s.T << " slot " << k;
    }
  }
}

TEST(TwoStateModel, OverallDissociationConstant) {
  struct Case {
    double Ka, Kd, Kf, Kr, Want;
  };
  const std::vector<Case> cases = {
      {1e5, 0.01, 1, 10, 1e-7 * 10.0 / 11},
      {1e5, 0.01, 0, 10, 1e-7},  // no change: the 1:1 constant
      {1e5, 0.01, 0, 0, 1e-7},   // a fit that took both to 0: no change either
      {0, 0.01, 1, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(TwoStateOverallKD(c.Ka, c.Kd, c.Kf, c.Kr), c.Want);
  }
}

// The noise-free two-state simulation of another open tool (tests/data/kinetics, excerpt and
// provenance): each row's curve restarts its time at 0, injection 0-300 s.
TEST(TwoStateModel, ReproducesAnotherToolsSimulation) {
  std::ifstream in(std::string(DELVORIN_TEST_DATA) + "/kinetics/two_state_peer_excerpt.csv");
  ASSERT_TRUE(in.good());
  std::string line;
  std::getline(in, line);
  double conc = 0, worst = 0;
  int rows = 0;
  while (std::getline(in, line)) {
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream fields(line);
    double t = 0, signal = 0, smax = 0, micromolar = 0;
    fields >> t >> signal >> smax >> micromolar;
    if (micromolar > 0) conc = micromolar * 1e-6;
    const TwoStateTerms m = PrepareTwoState({conc, 1e5, 0.01, 1, 10, smax, 0, 300, 0});
    worst = std::max(worst, std::abs(TwoStateValueAt(m, t) - signal) / smax);
    ++rows;
  }
  EXPECT_EQ(rows, 496);
  EXPECT_LT(worst, 1e-9);
}

}  // namespace
}  // namespace delvorin
