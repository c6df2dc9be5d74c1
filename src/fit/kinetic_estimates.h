// Initial values for a kinetic fit, read off the curves themselves.
#pragma once

#include <span>

#include "fit/kinetic_curves.h"
#include "fit/kinetic_record.h"

namespace delvorin {

// Replaces the values of the blocks whose estimate flag is set, over every position of
// `curves` (the whole kinetics slot), in this order:
//  1. kd and A0 per curve: a straight line through ln(response) against t - te after the
//     injection end, up to the first response <= 0 (kd = -slope, A0 = e^intercept); with
//     fewer than 2 such points kd = 0 and A0 = the largest response before the stop;
//  2. kd per group (a leader and the curves whose kd follows it): the mean of the positive
//     kd values, 0.001 when there is none, at most 0.1;
//  3. Rmax per group: 1.1 times the largest response-window average (the mean of the last
//     up to 20 points before te within 20 s of it and after ts);
//  4. ka per group: the mean of kd / (C (Rmax / Req - 1)) over the curves with a positive
//     window average Req where that is positive, kept within [1000, 1e7] (1000 when none);
//  5. km = 1e7.
// The estimate flags are left as they are. Degenerate data give the defaults above; the
// call does nothing (and returns false) when the arrays do not fit together.
bool EstimateParameters(const KineticCurves& curves, std::span<TCurveKinetics> records);

}  // namespace delvorin
