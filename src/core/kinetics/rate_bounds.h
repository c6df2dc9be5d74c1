// Rate constants the fit left at a bound. The fit keeps every rate within [0, RateLimit]; a
// rate that ends there is not measured: at the limit the data only say that it is faster
// (">1e10"), at 0 that it is slower than about two of its sds ("<2.3e-5"), or, when the fit
// gave no sd (it seldom converges against the bound), only that it went to 0 ("0 (at
// bound)"). Its value(sd) would read as a result ("0(2e13)"), so a fitted rate at a bound
// shows the limit instead, and the dissociation constant and half-life computed from it
// show theirs.
//
// The limit is written into the block's text when the fit ends, as every fitted value is;
// the texts derived from it (KD, half-life) read the side and number back from there, so
// that they follow whatever the rate cell shows.
#pragma once

#include <string>
#include <string_view>

#include "fit/kinetic_record.h"

namespace delvorin {

// Whether block `block` of the record is a fitted rate of its model at 0 or at rateLimit.
bool RateAtBound(const TCurveKinetics& r, int block, double rateLimit);

inline constexpr const char* kRateAtZeroText = "0 (at bound)";

// The text a fitted block shows after a fit: value(sd), or the limit of a rate at a bound.
std::string FittedBlockText(const TCurveKinetics& r, int block, double rateLimit);

// '>' or '<' when the block's text is a limit ('<' also for kRateAtZeroText), else 0.
char LimitSide(const ParameterBlock& b);
// A text the last fit wrote and that only holds while that fit does: value(sd) or a limit.
bool IsFitResultText(const ParameterBlock& b);

// The kinetic KD = kd / ka written as a limit when ka or kd shows one ("<1.2nM"); false
// when neither does. Limits of opposite sides leave the text empty.
bool KineticKDLimitText(const TCurveKinetics& r, bool noUnits, std::string& text,
                        std::string_view unit = {});
// The half-life ln 2 / kd of the dissociation model's table: a limit when kd shows one,
// empty when kd is not above 0.
std::string HalfLifeText(const TCurveKinetics& r);

}  // namespace delvorin
