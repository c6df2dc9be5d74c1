/*
 * Starts each curve's drift at its least-squares slope. The curve's model is evaluated with its
 * drift set to 0, and what the measured curve leaves over that model is fitted against t - ts by a
 * line through 0.
 */
#include "fit/drift_estimate.h"

#include <vector>

#include "fit/fit_status.h"
#include "fit/kinetic_model.h"
#include "fit/model_description.h"

namespace delvorin {

bool EstimateDrifts(const KineticCurves& curves, std::span<TCurveKinetics> records) {
  if (!curves.Consistent(0, curves.Count() - 1, records.size())) return false;
  std::vector<double> model;
  for (int k = 0; k < curves.Count(); ++k) {
    if (!curves.Includes(k)) continue;
    TCurveKinetics& r = records[static_cast<size_t>(curves.RecordOf[static_cast<size_t>(k)])];
    ParameterBlock& drift = r.Block(BlockDrift);
    const KineticModelDescription* description = ModelOf(r);
    if (description == nullptr || drift.Fit == 0 || drift.Estimate == 0) continue;
    const int n = curves.PointCount[static_cast<size_t>(k)];
    // The drift is zeroed on a copy, so the record keeps its other values.
    TCurveKinetics bare = r;
    bare.Block(BlockDrift).Value = 0;
    model.assign(static_cast<size_t>(n), 0.0);
    // With fewer than 2 samples or a failed evaluation, the drift keeps its current value.
    if (n < 2 ||
        EvaluateModel(bare, n, curves.XOf(k), model.data(),
                      curves.StepsOf(curves.RecordOf[static_cast<size_t>(k)])) == FitMathError)
      continue;
    const double start = r.Value(BlockStart);
    const double from = r.Value(description->FitFrom());
    double sxy = 0, sxx = 0;
    for (int i = 0; i < n; ++i) {
      const double t = curves.XOf(k)[i];
      // At or before the start the drift term is 0, so those samples add nothing.
      if (!(t > from) || !(t > start)) continue;
      const double x = t - start;
      sxy += x * (curves.YOf(k)[i] - model[static_cast<size_t>(i)]);
      sxx += x * x;
    }
    // With no sample past both bounds, sxx stays 0 and the drift starts at 0.
    drift.Value = sxx > 0 ? sxy / sxx : 0;
  }
  return true;
}

}  // namespace delvorin
