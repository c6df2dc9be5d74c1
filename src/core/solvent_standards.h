// The solvent standards of an analysis: the averaged responses of the solvent calibration
// injections per flow cell, the calibration fitted to them, and the reference response of
// every sample injection that the calibration is evaluated at. The solvent stage fills them,
// the Dmso page's chart draws them (and notes where), and the method file keeps them.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "fit/polynomial_fit.h"

namespace delvorin {

// Marks of a standard that was read from a file (those from the data carry their curve).
inline constexpr int kStandardFromFile = -1;
inline constexpr int kStandardRejected = -2;

struct Standard {
  double Value = 0.0;                 // the response averaged over the Dmso window
  int Pixel = -1;                     // where the chart drew it last: x in list 0, y in lists 1..4
  int Injection = -1;                 // -1 for a standard read from a file
  int CurveMark = kStandardFromFile;  // the loaded curve, or kStandardFromFile/Rejected
};

// The reference flow cell's averaged response of one injection.
struct SampleReference {
  double Value = 0.0;
  bool Shown = false;
  int Curve = -1;  // loaded curve
  int Injection = 0;
  int Pixel = -1;  // chart x position
};

struct SolventStandards {
  // List 0: the reference flow cell; list f (1..4): sample flow cell f. Entry i of list f
  // goes with entry i of list 0.
  std::array<std::vector<Standard>, 5> Lists;
  // Per list 1..4 (entry 0 unused): the fitted calibration, if any.
  std::array<std::optional<PolynomialFit>, 5> Calibration;
  // Pairs that went into each calibration.
  std::array<int, 5> PairsUsed{};
  int FitOrder = 1;  // 1 "Linear fit", 2 "Second order polynomial"
  // Indexed by injection number, up to the largest injection of the data.
  std::vector<SampleReference> SampleRefs;
  // The line the chart drew the sample markers on (-1 before any drawing), for the mouse.
  int SampleMarkerY = -1;

  void Clear() { *this = SolventStandards{}; }
};

}  // namespace delvorin
