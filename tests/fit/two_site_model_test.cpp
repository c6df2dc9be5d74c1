#include "fit/two_site_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "fit/drift_term.h"
#include "parameter_differences.h"

namespace delvorin {
namespace {

struct Sample {
  double T, R;
};
struct ReferenceCase {
  TwoSiteParameters P;
  std::vector<double> T, R;  // sample times, and the integrated responses there
  std::vector<Sample> Samples() const {
    std::vector<Sample> samples;
    for (size_t j = 0; j < T.size(); ++j) samples.push_back({T[j], R[j]});
    return samples;
  }
};

// Made by tools/reference/two_site_reference.py (SciPy solve_ivp, Radau, rtol 1e-13): sites
// with rates six decades apart, a site 2 at Rmax2 0 (the nested 1:1 model), equal sites.
const std::vector<ReferenceCase> kIntegrated = {
    {{1e-07, 100000.0, 0.001, 60.0, 1000000.0, 0.05, 25.0, 10.0, 310.0},
     {10.5, 40, 310, 320, 900},
     {1.5034517382800492, 31.81294944625768, 69.20031208114449, 62.11977123738546,
      29.12083301981564}},
    {{1e-09, 10000000.0, 1e-05, 100.0, 10000.0, 100.0, 5.0, 0.0, 600.0},
     {0.001, 1, 600, 600.01, 5000},
     {0.0010000425763074484, 0.9950121583083427, 99.6539541271684, 99.65394384571145,
      95.36424530134423}},
    {{1e-06, 1000.0, 0.0001, 10.0, 100000000.0, 0.1, 40.0, 0.0, 120.0},
     {0.01, 5, 120, 121, 400},
     {25.274355919182515, 40.009902711777066, 41.084212732045664, 37.281399742405895,
      1.093132525800685}},
    {{1e-08, 200000.0, 0.002, 30.0, 200000.0, 0.002, 0.0, 0.0, 300.0},
     {1, 300, 301, 1200},
     {0.05988015984012833, 10.482086821316958, 10.461143597878808, 1.7326772978058373}},
};

TEST(TwoSiteModel, AgreesWithNumericalIntegration) {
  for (size_t i = 0; i < kIntegrated.size(); ++i) {
    const TwoSiteTerms m = PrepareTwoSite(kIntegrated[i].P);
    for (const Sample& s : kIntegrated[i].Samples()) {
      EXPECT_NEAR(TwoSiteValueAt(m, s.T), s.R, 1e-9 * s.R) << "case " << i << " t " << s.T;
    }
  }
}

constexpr double TwoSiteParameters::*kSlotField[kTwoSiteSlots] = {
    &TwoSiteParameters::Ka,    &TwoSiteParameters::Kd,   &TwoSiteParameters::Rmax,
    &TwoSiteParameters::Ka2,   &TwoSiteParameters::Kd2,  &TwoSiteParameters::Rmax2,
    &TwoSiteParameters::Start, &TwoSiteParameters::Stop, &TwoSiteParameters::Jump};

// The size a parameter moves on: a rate its own value or a thousandth of its site's
// observed rate, a capacity the larger of the two, a time the fastest time scale.
double StepBase(const TwoSiteParameters& p, int slot) {
  const double k1 = p.Ka * p.Conc + p.Kd, k2 = p.Ka2 * p.Conc + p.Kd2;
  switch (slot) {
    case TwoSiteKd:
      return std::max(p.Kd, 1e-3 * k1);
    case TwoSiteKd2:
      return std::max(p.Kd2, 1e-3 * k2);
    case TwoSiteRmax:
    case TwoSiteRmax2:
      return std::max(p.Rmax, p.Rmax2);
    case TwoSiteStart:
    case TwoSiteStop:
      return 1 / std::max({1.0, k1, k2});
    case TwoSiteJump:
      return 1;
    default:
      return p.*kSlotField[slot];
  }
}

TEST(TwoSiteModel, DerivativesAgreeWithDifferences) {
  for (size_t i = 0; i < kIntegrated.size(); ++i) {
    TwoSiteParameters p = kIntegrated[i].P;
    p.Jump = 1.5;
    const TwoSiteTerms m = PrepareTwoSite(p);
    for (const Sample& s : kIntegrated[i].Samples()) {
      double value = 0;
      TwoSiteGradient d{};
      TwoSiteGradientAt(m, s.T, value, d);
      EXPECT_DOUBLE_EQ(value, TwoSiteValueAt(m, s.T));
      for (int k = 0; k < kTwoSiteSlots; ++k) {
        const double base = StepBase(p, k);
        double h = 1e-5 * base;
        // A rate acts through its product with the time: keep that product's step small.
        if (k == TwoSiteKd || k == TwoSiteKd2) h = std::min(h, 1e-3 / s.T);
        if (h > std::min(std::abs(s.T - p.Start), std::abs(s.T - p.Stop))) {
          if (k == TwoSiteStart || k == TwoSiteStop) continue;  // the step would cross ts or te
        }
        // A capacity at 0 has the one-sided slope only (below 0 the site adds nothing).
        const bool atZero = (k == TwoSiteRmax || k == TwoSiteRmax2) && p.*kSlotField[k] == 0;
        const double want = testdata::DifferenceSlope(
            p, kSlotField[k], h, atZero,
            [&](const TwoSiteParameters& q) { return TwoSiteValueAt(PrepareTwoSite(q), s.T); });
        const double scale = std::max(std::abs(want), 1e-3 * (p.Rmax + p.Rmax2) / base);
        EXPECT_NEAR(d[static_cast<size_t>(k)], want, 1e-6 * scale)
            << "case " << i << " t " << s.T << " slot " << k;
      }
    }
  }
}

TEST(TwoSiteModel, SiteAtZeroCapacityStillHasItsSlope) {
  // The nested 1:1 model sits at Rmax2 = 0: the fit must see which way Rmax2 moves it.
  const TwoSiteTerms m = PrepareTwoSite({1e-7, 1e5, 1e-3, 60, 1e6, 5e-2, 0, 0, 300});
  double value = 0;
  TwoSiteGradient d{};
  TwoSiteGradientAt(m, 100, value, d);
  const double k2 = 1e6 * 1e-7 + 5e-2;
  EXPECT_NEAR(d[TwoSiteRmax2], 1e6 * 1e-7 * -std::expm1(-k2 * 100) / k2, 1e-14);
  // ... and negative capacities or rates add nothing, as in the 1:1 model.
  EXPECT_EQ(TwoSiteValueAt(PrepareTwoSite({1e-7, -1e5, 1e-3, 60, 1e6, 5e-2, -1, 0, 300, 2}), 100),
            2);
}

TEST(TwoSiteModel, OrderingPutsTheSmallerKdFirstAndCarriesEverything) {
  struct Case {
    double Kd1, Kd2;
    bool Swaps;
  };
  const std::vector<Case> cases = {
      {1e-3, 1e-2, false}, {1e-2, 1e-3, true}, {1e-3, 1e-3, false}, {std::nan(""), 1e-3, false}};
  for (const Case& c : cases) {
    TwoSiteSet set;
    set.Site1 = {{1e5, 1e3, 9e4, 1.1e5, true, false, 0},
                 {c.Kd1, 1e-4, 0, 0, true, true, 3},
                 {50, 2, 0, 0, true, false, 0}};
    set.Site2 = {{2e6, 3e4, 0, 0, false, true, 7},
                 {c.Kd2, 2e-4, 0, 0, true, false, 0},
                 {20, 1, 18, 22, false, false, 0}};
    const TwoSiteSet before = set;
    EXPECT_EQ(OrderSites(set), c.Swaps);
    const SiteParameters& first = c.Swaps ? before.Site2 : before.Site1;
    const SiteParameters& second = c.Swaps ? before.Site1 : before.Site2;
    for (const auto& [got, want] :
         {std::pair{&set.Site1, &first}, std::pair{&set.Site2, &second}}) {
      for (auto field : {&SiteParameters::Ka, &SiteParameters::Kd, &SiteParameters::Rmax}) {
        const SiteParameter &g = got->*field, &w = want->*field;
        EXPECT_TRUE(g.Value == w.Value || (std::isnan(g.Value) && std::isnan(w.Value)));
        EXPECT_EQ(g.Sd, w.Sd);
        EXPECT_EQ(g.Low, w.Low);
        EXPECT_EQ(g.High, w.High);
        EXPECT_EQ(g.Free, w.Free);
        EXPECT_EQ(g.Linked, w.Linked);
        EXPECT_EQ(g.LinkTarget, w.LinkTarget);
      }
    }
  }
}

TEST(DriftTerm, GrowsFromTheInjectionStart) {
  struct Case {
    double T, Value, SlopeDrift, SlopeStart;
  };
  const double drift = 0.01, start = 100;
  const std::vector<Case> cases = {{50, 0, 0, 0}, {100, 0, 0, 0}, {300, 2, 200, -0.01}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(DriftValue(drift, start, c.T), c.Value) << c.T;
    const DriftSlopes s = DriftSlopesAt(drift, start, c.T);
    EXPECT_DOUBLE_EQ(s.Drift, c.SlopeDrift) << c.T;
    EXPECT_DOUBLE_EQ(s.Start, c.SlopeStart) << c.T;
  }
}

}  // namespace
}  // namespace delvorin
