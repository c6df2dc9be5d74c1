/*
 * Sums one curve's window for a model whose description evaluates four samples at once.
 * SumExactCurve cuts the block count to the model's Count, then either hands the whole job to the
 * description's SumCurve or runs SumQuads. SumQuads feeds exact_quads::SumWindowQuads a callback
 * that fills a vector of values and one gradient row per block from GradientsAt4. AddLaneSums then
 * folds the lane sums and the sum of squares into `sums`. Callers check HasExactLanes first, since
 * SumExactCurve reads the description without testing it for null.
 */
#include "fit/exact_sums.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "fit/exact_quads.h"
#include "fit/fit_status.h"
#include "fit/lane_clones.h"

namespace delvorin {
namespace {

// The window's sums through the model's own lanes (its description's GradientsAt4).
DELVORIN_LANE_CLONES
void SumQuads(const CurveGradientModel& model, const double* x, const double* y, int count,
              double windowStart, size_t m, double& ss, exact_quads::LaneSums& lanes) {
  const KineticModelDescription& description = *model.Base.Description;
  // Only the first m blocks are passed, so GradientsAt4 writes exactly m rows of four.
  const std::span<const int> blocks(model.Blocks.data(), m);
  exact_quads::SumWindowQuads(x, y, count, windowStart, m, model.Drift, ss, lanes,
                              [&](const double* t, Double4& value, exact_quads::QuadRows& rows) {
                                double values[4];
                                // Block a's four lane derivatives sit at d[4a..4a+3], the layout
                                // the copy below reads.
                                std::array<double, 4 * kMaxCurveBlocks> d;
                                description.GradientsAt4(model.Base, t, blocks, values, d.data());
                                // The values go through memcpy into the vector types, which the
                                // plain arrays cannot be assigned to.
                                std::memcpy(&value, values, sizeof value);
                                for (size_t a = 0; a < m; ++a)
                                  std::memcpy(&rows[a], d.data() + 4 * a, sizeof rows[a]);
                              });
}

}  // namespace

bool HasExactLanes(const CurveGradientModel& model) {
  const KineticModelDescription* description = model.Base.Description;
  return description != nullptr && description->Path == EvaluationPath::Exact &&
         description->GradientsAt4 != nullptr;
}

int SumExactCurve(const CurveGradientModel& model, const double* x, const double* y, int count,
                  double windowStart, size_t m, CurveSums& sums) {
  // Asking for 5 blocks of a model with Count 3 sums 3, so the span and the rows never pass the
  // model's blocks.
  m = std::min(m, static_cast<size_t>(model.Count));
  if (model.Base.Description->SumCurve != nullptr) {
    return model.Base.Description->SumCurve(model, x, y, count, windowStart, m, sums);
  }
  double ss = 0;
  exact_quads::LaneSums lanes;
  SumQuads(model, x, y, count, windowStart, m, ss, lanes);
  exact_quads::AddLaneSums(lanes, m, ss, sums);
  return FitOk;
}

}  // namespace delvorin
