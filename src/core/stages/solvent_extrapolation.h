// A calibration holds between the reference responses of the standards it was fitted to.
// A sample whose reference response lies outside them is corrected by extrapolating it, and
// a line or parabola through standards at 86 to 92 RU can put a sample at 10 RU thousands
// of RU off: the Dmso page names every curve corrected that way.
#pragma once

#include <string>
#include <vector>

namespace delvorin {

class Analysis;

struct ExtrapolatedCurves {
  int FlowCell = 0;
  double Low = 0;  // the standards' reference responses that the calibration used
  double High = 0;
  std::vector<int> Injections;  // of the curves outside them, ascending
};

// The sample flow cells' curves of slot p (samples and blanks, as the correction takes
// them) whose injection's reference response lies outside their flow cell's calibrated
// range, grouped by flow cell; flow cells without a calibration are left out.
std::vector<ExtrapolatedCurves> FindExtrapolatedCurves(Analysis& a, int p, int reference);

// The Dmso page's warning for them, naming the curves by injection cell (runs of
// injections as "A1-A15") and flow cell, flow cells with the same range and curves
// together; "" when there are none.
std::string ExtrapolationWarning(const Analysis& a, const std::vector<ExtrapolatedCurves>& curves);

}  // namespace delvorin
