/*
 * Computes the second component's relaxation rate from a record's block values. For two sites it
 * is the larger kd; for two states it is the smaller of the two P1 rates that PrepareTwoState
 * derives from the rates and concentration.
 */
#include "fit/second_component.h"

#include <algorithm>

#include "fit/two_state_model.h"

namespace delvorin {

double TwoSiteSecondRate(const TCurveKinetics& record) {
  // The negated tests treat a NaN capacity as absent as well.
  if (!(record.Value(BlockRmax) > 0) || !(record.Value(BlockRmax2) > 0)) return 0;
  return std::max(record.Value(BlockKd), record.Value(BlockKd2));
}

double TwoStateSecondRate(const TCurveKinetics& record) {
  if (!(record.Value(BlockKf) > 0)) return 0;
  TwoStateParameters p;
  p.Conc = record.Value(BlockConc);
  p.Ka = record.Value(BlockKa);
  p.Kd = record.Value(BlockKd);
  p.Kf = record.Value(BlockKf);
  p.Kr = record.Value(BlockKr);
  p.Rmax = record.Value(BlockRmax);
  const TwoStateTerms terms = PrepareTwoState(p);
  if (!terms.Binds) return 0;
  return std::min(terms.On.P1, terms.Off.P1);
}

}  // namespace delvorin
