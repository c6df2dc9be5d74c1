// The affinity results of an analysis as the reports read them: one record per flow cell
// whose fit is on and analyte with records, with the numbers behind the Affinity page's
// table (KD and Rmax of each site with their sds, intervals and texts, percent bound) and
// how the fit that made them ended. The --json summary and the results table are both made
// from it. Rmax values are in RU as fitted, also when the page shows them normalised.
#pragma once

#include <string>
#include <vector>

#include "fit/parameter_interval.h"

namespace delvorin {

class Analysis;

// One fitted number. A fit that did not converge has no interval (Ci not Computed) and no
// interval text, and its value is not determined.
struct AffinityValue {
  double Value = 0;
  double Sd = 0;  // -1: its variance came out negative
  std::string Text;
  double SdAsymptotic = 0;  // the sd that white noise alone would give
  ParameterInterval Ci;     // the 95 % interval; not Computed: none
  std::string CiText;
  bool Determined = false;  // the data determine one value (both interval ends, or no interval)
};

struct AffinitySiteReport {
  AffinityValue Kd;        // M
  AffinityValue Rmax;      // RU
  bool RmaxLocal = false;  // the analyte's own Rmax, not the one the flow cell's analytes share
  // Percent bound, when "Calc % Bound" is ticked and the table shows one.
  bool HasPercentText = false;
  bool HasPercent = false;  // a KD above 0 gives a number
  double Percent = 0;
  double PercentSd = 0;
  std::string PercentText;
};

struct AffinityRowReport {
  int FlowCell = 0;
  int Analyte = 0;
  std::string Name;
  bool Fitted = false;  // a fit succeeded; nothing below is known otherwise
  bool Converged = true;
  std::string Status;        // "" when the fit said nothing of the analyte
  bool AtLimit = false;      // a KD is shown as a limit
  bool SteadyState = true;   // the bound responses no longer change
  AffinityValue GlobalRmax;  // the Rmax the flow cell's analytes share (RU)
  bool GlobalRmaxFitted = true;
  bool TwoSites = false;
  AffinitySiteReport Sites[2];
  // The fit of the analyte's group: chi-square (RU^2), residual sd (RU), injections and
  // responses; 0 when it made none.
  double ChiSquare = 0;
  double ResidualSd = 0;
  int Injections = 0;
  int Responses = 0;
  double WindowStart = 0;  // the Bound page's averaging window (s)
  double WindowEnd = 0;
};

// Every flow cell (in order) whose fit is on, every analyte (in order) with a record of it.
std::vector<AffinityRowReport> CollectAffinity(const Analysis& a);

}  // namespace delvorin
