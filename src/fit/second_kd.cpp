/*
 * Turns the covariance of the rates into the sd of a second KD, to first order: variance = g' C g,
 * with g the gradient over at most four blocks. The model description picks the formula: kd2 / ka2
 * when it shows KD2, otherwise the two-state overall KD.
 */
#include "fit/second_kd.h"

#include <array>
#include <cmath>
#include <utility>

#include "fit/model_description.h"

namespace delvorin {

double SecondKDSd(const TCurveKinetics& r, const BlockCovariance& covariance) {
  const KineticModelDescription* model = ModelOf(r);
  if (model == nullptr) return 0;
  std::array<std::pair<int, double>, 4> gradient{};
  size_t n = 0;
  if (model->Shows(DerivedColumn::KD2)) {
    const double ka2 = r.Value(BlockKa2), kd2 = r.Value(BlockKd2);
    if (!(ka2 > 0)) return 0;
    gradient[n++] = {BlockKa2, -kd2 / (ka2 * ka2)};
    gradient[n++] = {BlockKd2, 1 / ka2};
  } else if (model->Shows(DerivedColumn::OverallKD)) {
    const double ka = r.Value(BlockKa), kd = r.Value(BlockKd);
    const double kf = r.Value(BlockKf), kr = r.Value(BlockKr), sum = kf + kr;
    if (!(ka > 0 && sum > 0)) return 0;
    // For example, ka 1e5, kd 1e-2, kf 1e-3 and kr 1e-3 give kD = 1e-5 / 200 = 5e-8.
    const double kD = kd * kr / (ka * sum);
    gradient[n++] = {BlockKa, -kD / ka};
    gradient[n++] = {BlockKd, kr / (ka * sum)};
    gradient[n++] = {BlockKf, -kD / sum};
    gradient[n++] = {BlockKr, kd * kf / (ka * sum * sum)};
  } else {
    return 0;
  }
  double variance = 0;
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j)
      variance += gradient[i].second * gradient[j].second *
                  covariance(gradient[i].first, gradient[j].first);
  // A variance that is not positive or not finite reports 0, the same as an undefined KD.
  return variance > 0 && std::isfinite(variance) ? std::sqrt(variance) : 0;
}

}  // namespace delvorin
