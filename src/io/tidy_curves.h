// How the rows of a long table fall into curves and injections: the walk that both passes
// of the reader take, so that counting and storing see the same curves. Internal to src/io.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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
};

class TidyCurves {
 public:
  // The curve (0-based) of a row with time t (s), concentration c (M; NaN when the row
  // gives none, which keeps the one before) and the cycle and flow cell cells; -1 when the
  // row would make more than kMaxTidyCurves curves.
  int Place(double t, double c, std::string_view cycle, std::string_view flowCell);
  // Ends the last curve's last injection at its last time, and keeps the steps of the
  // curves that have several injections (and no more than kMaxSteps).
  void Finish();

  std::vector<TidyCurve>& Curves() { return curves_; }
  const std::vector<TidyCurve>& Curves() const { return curves_; }

 private:
  bool StartsCurve(double t, double c, std::string_view cycle, std::string_view flowCell) const;
  void Change(double t, double c);
  void EndInjection(double t, bool byChange);

  std::vector<TidyCurve> curves_;
  double lastTime_ = 0;
  double concentration_ = 0;  // of the last row; 0 = buffer
  double injectionStart_ = 0;
  std::string cycle_, flowCell_;
};

}  // namespace delvorin
