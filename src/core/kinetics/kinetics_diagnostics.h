// What the numbers of a kinetic fit say about the fit itself: how strongly ka and kd are
// correlated, which free parameters ended at a bound, and how the residual sd compares with
// the noise of the data.
#pragma once

#include <string>
#include <vector>

namespace delvorin {

class Analysis;

struct BoundParameter {
  int Curve = 0;         // loaded curve
  int Block = 0;         // block number (fit/kinetic_record.h)
  bool AtUpper = false;  // at the rate limit (else at 0)
};

struct KineticDiagnostics {
  bool Valid = false;           // the flow cell has modelled curves
  bool HasCorrelation = false;  // some record has a free ka and kd with sds
  double KaKdCorrelation = 0;   // of the first such record; the largest in magnitude
  std::vector<BoundParameter> AtBound;
  double ResidualSd = 0;  // the overall residual sd (ChisqLabel's value)
  bool HasNoise = false;  // the Zero stage is on and its window holds points
  double Noise = 0;       // sd of the responses in the Zero stage's window
  double NoiseRatio = 0;  // ResidualSd / Noise
};

// The ka-kd correlation cov / (sd_ka sd_kd) of a record; false when not computable.
bool KaKdCorrelation(double covariance, double sdKa, double sdKd, double& r);

// The diagnostics of flow cell fc (after ShowResidualSd has filled the records' sums).
KineticDiagnostics ComputeKineticDiagnostics(const Analysis& a, int fc);
// The one short line under the table; "" when there is nothing to say.
std::string DiagnosticsText(const Analysis& a, const KineticDiagnostics& d);
// Computes the diagnostics of the chosen flow cell into DiagnosticsLabel (and the page's
// Diagnostics).
void UpdateKineticDiagnostics(Analysis& a);
// The diagnostics of flow cell fc: those the page just worked out for its label when it
// shows fc, computed otherwise.
KineticDiagnostics ShownKineticDiagnostics(const Analysis& a, int fc);

}  // namespace delvorin
