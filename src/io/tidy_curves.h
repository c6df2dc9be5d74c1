// How the rows of a long table fall into curves and injections: the walk that both passes
// of the reader take, so that counting and storing see the same curves. Internal to src/io.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fit/injection_steps.h"

namespace delvorin {

// One curve of a long table.
struct TidyCurve {
  std::string Cycle;            // the cycle cell of its first row
  std::string FlowCell;         // its flow cell cell
  int64_t Points = 0;           // rows with a time and a response
  double TopConcentration = 0;  // M, the highest of its rows
  int Injections = 0;  // stretches of constant non-zero concentration, also beyond kMaxSteps
  StepSchedule Steps;  // the first kMaxSteps of them
  // The first injection, and whether the concentration fell back (or stepped) before the
  // curve ended: then it is the injection the table records.
  InjectionStep FirstInjection;
  bool FirstInjectionEnds = false;
  // The walk's state: the time and concentration (M, 0 = buffer) of the curve's last row,
  // and where the injection running then started.
  double LastTime = 0;
  double Concentration = 0;
  double InjectionStart = 0;
};

// Rows of the same flow cell and cycle belong to one curve as long as their time runs on;
// the rows of several flow cells may interleave.
class TidyCurves {
 public:
  // The curve (0-based) of a row with time t (s), concentration c (M; NaN when the row
  // gives none, which keeps the one before) and the cycle and flow cell cells (an empty one
  // keeps the row before's); -1 when the row would make more than kMaxTidyCurves curves.
  int Place(double t, double c, std::string_view cycle, std::string_view flowCell);
  // Ends every curve's last injection at its last time, and keeps the steps of the curves
  // that have several injections (and no more than kMaxSteps).
  void Finish();

  // The curve of the last row placed; -1 before any.
  int Last() const { return last_; }
  std::vector<TidyCurve>& Curves() { return curves_; }
  const std::vector<TidyCurve>& Curves() const { return curves_; }

 private:
  int CurveOf(double t, double c);
  void Change(TidyCurve& curve, double t, double c);
  void EndInjection(TidyCurve& curve, double t, bool byChange);

  std::vector<TidyCurve> curves_;
  // The curve that rows of each flow cell and cycle go to, and the last curve of each flow
  // cell (which a single cycle's next injection continues).
  std::unordered_map<std::string, int> open_;
  std::unordered_map<std::string, int> lastOnFlowCell_;
  std::string cycle_, flowCell_;  // of the row before
  int last_ = -1;                 // the curve of the row before
};

}  // namespace delvorin
