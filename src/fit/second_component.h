// How fast the second component of a two-component model relaxes: a second kind of site, or
// the change of state that follows binding. A component that relaxes within the injection's
// edges rises and falls with the bulk step and cannot be told from the bulk jump.
#pragma once

#include "fit/kinetic_record.h"

namespace delvorin {

// The slower of the rates (1/s) at which the faster of the two sites relaxes: a site relaxes
// at ka C + kd during the injection and at kd after it, so the slower is its kd. 0 when
// either site has no capacity (the record binds as one site).
double TwoSiteSecondRate(const TCurveKinetics& record);

// The slower of the rates (1/s) of the faster mode of binding and change of state, during
// the injection at the record's concentration and after it: the larger eigenvalue of each
// phase's rate matrix. 0 when no change of state forms (kf 0) or the record does not bind.
double TwoStateSecondRate(const TCurveKinetics& record);

}  // namespace delvorin
