// A starting value for each curve's baseline drift. Left at 0, a free drift on a curve that
// does drift lets the first steps of a fit trade the binding for the drift (Rmax to 0, the
// drift taking the whole rise); started from the drift the curve shows, the fit converges.
#pragma once

#include <span>

#include "fit/kinetic_curves.h"
#include "fit/kinetic_record.h"

namespace delvorin {

// For every included position whose record has a model and a free drift flagged for an
// estimate: the slope, through 0 at the injection start, of what the curve leaves over its
// model (without drift) from the start of the model's fitting window on, by least squares.
// It also takes up what the estimated model misses, so it is a start, not a measurement.
// The other blocks should already hold their estimates. Returns false when the arrays do not
// fit together.
bool EstimateDrifts(const KineticCurves& curves, std::span<TCurveKinetics> records);

}  // namespace delvorin
