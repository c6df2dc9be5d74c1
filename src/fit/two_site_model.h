// The two-site (heterogeneous ligand) model: two independent kinds of sites, each binding
// the analyte 1:1,
//   dR1/dt = ka C (Rmax - R1) - kd R1,   dR2/dt = ka2 C (Rmax2 - R2) - kd2 R2,
// R = R1 + R2 (+ J during the injection). Each site responds as the 1:1 model does:
// ka C Rmax L^-1[1 / (s (s + k))] = ka C Rmax (1 - e^(-k tau)) / k during the injection
// (k = ka C + kd, tau = t - ts), that response at te decaying with kd after it. 0 up to and
// including ts. A site adds nothing when C <= 0, ka < 0, Rmax < 0 or k <= 0; ka or Rmax at
// 0 gives 0 with its derivatives intact, so that a fit can leave that boundary.
//
// Site 1 is the one with the smaller kd: OrderSites swaps the two after a fit.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace delvorin {

struct TwoSiteParameters {
  double Conc = 0;                  // C (M)
  double Ka = 0, Kd = 0, Rmax = 0;  // site 1: 1/(M s), 1/s, RU
  double Ka2 = 0, Kd2 = 0, Rmax2 = 0;
  double Start = 0, Stop = 0;  // ts, te (s)
  double Jump = 0;             // J (RU)
};

enum TwoSiteSlot : int {
  TwoSiteKa = 0,
  TwoSiteKd,
  TwoSiteRmax,
  TwoSiteKa2,
  TwoSiteKd2,
  TwoSiteRmax2,
  TwoSiteStart,
  TwoSiteStop,
  TwoSiteJump,
};
inline constexpr int kTwoSiteSlots = 9;
using TwoSiteGradient = std::array<double, kTwoSiteSlots>;

// One site's constants.
struct SiteTerms {
  bool Binds = false;
  double Ka = 0, Kd = 0, Rmax = 0;
  double Q = 0;   // ka C Rmax
  double K = 0;   // ka C + kd
  double Re = 0;  // the response at te
  // d Re / d(ka, kd, Rmax, tau end)
  double ReKa = 0, ReKd = 0, ReRmax = 0, ReTau = 0;
};

struct TwoSiteTerms {
  TwoSiteParameters V;
  std::array<SiteTerms, 2> Sites;
};

TwoSiteTerms PrepareTwoSite(const TwoSiteParameters& p);

double TwoSiteValueAt(const TwoSiteTerms& m, double t);
void TwoSiteGradientAt(const TwoSiteTerms& m, double t, double& value, TwoSiteGradient& d);
void EvaluateTwoSite(const TwoSiteTerms& m, std::span<const double> times, std::span<double> out);

// A fitted parameter as the site ordering sees it: everything that belongs to the value
// moves with it when the sites swap.
struct SiteParameter {
  double Value = 0;
  double Sd = 0;
  double Low = 0, High = 0;  // its interval, where one was worked out
  bool Free = false;
  bool Linked = false;
  int32_t LinkTarget = 0;
};

struct SiteParameters {
  SiteParameter Ka, Kd, Rmax;
};

struct TwoSiteSet {
  SiteParameters Site1, Site2;
};

void SwapSites(TwoSiteSet& set);

// Swaps the sites when site 2 has the smaller kd (a tie or an unknown kd keeps the order).
// Returns whether it swapped.
bool OrderSites(TwoSiteSet& set);

}  // namespace delvorin
