// The injection steps of a single-cycle flow cell as the reports give them: each row's
// start, end, concentration (M, for the injection of the flow cell's first curve, or of each
// curve for "Separate") and its text as typed.
#pragma once

#include <string>
#include <vector>

namespace delvorin {

class Analysis;

struct StepRowReport {
  double Start = 0;
  double End = 0;
  double Concentration = 0;  // NaN: the text reads as neither a fraction nor a concentration
  std::string Text;
};

struct CurveStepsReport {
  int Curve = 0;  // loaded curve, from 0
  std::vector<StepRowReport> Rows;
};

struct FlowCellStepsReport {
  bool SingleCycle = false;
  bool ForAll = true;
  bool JumpPerStep = false;
  bool CheckConcentrations = false;
  std::vector<StepRowReport> Rows;
  std::vector<CurveStepsReport> Curves;  // "Separate" only
};

FlowCellStepsReport CollectSteps(const Analysis& a, int fc);

}  // namespace delvorin
