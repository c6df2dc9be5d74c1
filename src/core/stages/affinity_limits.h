// What a steady-state fit cannot claim. A KD is only measured when the concentrations reach
// it: with a fitted Rmax, a KD above the highest concentration, or a top response below
// half of the fitted Rmax (the isotherm's midpoint never reached), leaves KD and Rmax
// trading against each other, and only "KD above the highest concentration" is known. And
// an isotherm of responses that still change in the Bound window is not an equilibrium
// one. These checks read the affinity records of one flow cell and analyte.
#pragma once

#include <string>

namespace delvorin {

class Analysis;

// A response counts as still changing when its slope in the Bound window, kept up since the
// injection began, comes to more than this share of the response (a single-exponential
// approach is then below about 97 % of its plateau).
inline constexpr double kSteadyStateChange = 0.1;
// Responses below this share of the analyte's top response are left out of that check:
// their change is mostly noise and they weigh little in the fit.
inline constexpr double kSteadyStateFloor = 0.1;

struct AffinityLimits {
  bool Fitted = false;  // the analyte has a fitted KD on the flow cell
  double HighestConcentration = 0;
  double TopResponse = 0;         // the largest bound response (unnormalised)
  double Rmax = 0;                // site 1's Rmax (unnormalised)
  bool RmaxFitted[2] = {};        // the site's Rmax is fitted (global or local)
  bool KdAbove[2] = {};           // fitted Rmax and KD of the site above the top concentration
  bool TopBelowHalfRmax = false;  // one site, fitted Rmax, top response < Rmax / 2
  double Shown[2] = {};           // the KD each site shows (LimitedKdDisplay)
  bool AtLimit[2] = {};           // the KD of the site is shown as a limit
  int Changing = 0;               // responses still changing in the Bound window
  double LargestChange = 0;       // the largest relative change among them
};

// The checks of an analyte on flow cell fc, from the records of slot 10 that take part.
AffinityLimits AnalyteAffinityLimits(const Analysis& a, int fc, int analyte);

// The KD a site shows: the fitted KD, or minus the limit it is known to exceed (the
// highest concentration when Rmax is fitted and the data do not reach KD; a hundred times
// the highest concentration otherwise, where Rmax is known but KD far beyond the data).
double LimitedKdDisplay(double kd, double cmax, bool rmaxFitted, bool notReached);

// Writes the shown KD of every record of the flow cell with a fitted KD (X[4], X[5]).
void StoreKdDisplays(Analysis& a, int fc);

// What flow cell fc's fit cannot claim: one sentence per analyte whose KD is shown as a
// limit or whose responses are not at steady state, each beginning with `prefix` and the
// analyte's name; "" when there is none. The printed report puts it under the flow cell's
// table.
std::string AffinityLimitWarning(const Analysis& a, int fc, const std::string& prefix = {});
// The Affinity page's warning: the sentences of every flow cell whose fit is on, each
// beginning with the flow cell ("Fc2 Analyte 1: ..."), as the page's other warnings name
// their flow cell whichever tab is chosen.
std::string AffinityLimitWarnings(const Analysis& a);

}  // namespace delvorin
