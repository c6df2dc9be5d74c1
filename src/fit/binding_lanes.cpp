/*
 * Runs BindingGradientLanes over consecutive groups of four times, copying each group's values
 * out. Each parameter row is scattered by lane so that time k's first model.Count derivatives land
 * at d[k * kMaxCurveBlocks].
 */
#include "fit/binding_lanes.h"

#include <cstring>

#include "fit/lane_clones.h"

namespace delvorin {

DELVORIN_LANE_CLONES
void BindingGradientsAtQuads(const CurveGradientModel& model, const double* t, int quads,
                             double* value, double* d) {
  const auto m = static_cast<size_t>(model.Count);
  BindingRows rows;
  for (int q = 0; q < quads; ++q) {
    const size_t o = 4 * static_cast<size_t>(q);
    Double4 time, values;
    std::memcpy(&time, t + o, sizeof time);
    BindingGradientLanes(model, time, values, rows);
    std::memcpy(value + o, &values, sizeof values);
    for (size_t l = 0; l < 4; ++l) {
      double* dl = d + (o + l) * kMaxCurveBlocks;
      for (size_t a = 0; a < m; ++a) dl[a] = rows[a][l];
    }
  }
}

}  // namespace delvorin
