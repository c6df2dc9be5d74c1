// The sd of a model's second dissociation constant (the second site's KD2 = kd2 / ka2, or
// the overall KD (kd / ka) kr / (kf + kr) of a two-state binding), to first order from the
// covariance of the rates it comes from.
#pragma once

#include <functional>

#include "fit/kinetic_record.h"

namespace delvorin {

// The covariance of the fitted parameters behind two blocks of the record (0 where a block
// was not fitted).
using BlockCovariance = std::function<double(int blockA, int blockB)>;

// The sd, or 0 when the record's model has no second KD or its rates leave it undefined.
double SecondKDSd(const TCurveKinetics& record, const BlockCovariance& covariance);

}  // namespace delvorin
