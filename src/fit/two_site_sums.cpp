#include "fit/two_site_sums.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <variant>

#include "fit/curve_sums.h"
#include "fit/exact_quads.h"
#include "fit/fit_status.h"
#include "fit/kinetic_model.h"
#include "fit/lane_clones.h"
#include "fit/two_site_phases.h"

namespace delvorin {
namespace {

// The terms of a record's model; none (nothing binds, the value 0) for a record that has
// not prepared them.
const TwoSiteTerms& TermsOf(const ModelTerms& terms) {
  static const TwoSiteTerms kNone{};
  const auto* prepared = std::get_if<TwoSiteTerms>(&terms.Exact);
  return prepared != nullptr ? *prepared : kNone;
}

template <size_t M>
void TwoSiteQuadsOf(const CurveGradientModel& model, const TwoSiteTerms& m, const int* slots,
                    const double* x, const double* y, int count, double windowStart, size_t n,
                    double& ss, exact_quads::LaneSums& lanes) {
  const auto evaluate = [&](const double* t, Double4& value, exact_quads::QuadRows& rows) {
    two_site_phases::SiteQuad q;
    two_site_phases::MakeSiteQuad(m, t, q);
    std::array<Double4, kTwoSiteSlots> slopes;
    two_site_phases::GradientInPhase(m, q, value, slopes);
    for (size_t i = 0; i < n; ++i) {
      rows[i] = slots[i] < 0 ? Double4{} : slopes[static_cast<size_t>(slots[i])];
    }
  };
  exact_quads::SumWindowQuads<M>(x, y, count, windowStart, n, model.Drift, ss, lanes, evaluate);
}

// The sums of the curve's n parameters: the six constants of the two sites (and the drift)
// with their loops unrolled.
DELVORIN_LANE_CLONES
void TwoSiteQuads(const CurveGradientModel& model, const TwoSiteTerms& m, const int* slots,
                  const double* x, const double* y, int count, double windowStart, size_t n,
                  double& ss, exact_quads::LaneSums& lanes) {
  if (n == 6) {
    TwoSiteQuadsOf<6>(model, m, slots, x, y, count, windowStart, n, ss, lanes);
  } else if (n == 7) {
    TwoSiteQuadsOf<7>(model, m, slots, x, y, count, windowStart, n, ss, lanes);
  } else {
    TwoSiteQuadsOf<0>(model, m, slots, x, y, count, windowStart, n, ss, lanes);
  }
}

}  // namespace

namespace {

// Each block's slot, -1 for the blocks the model does not move (looked up for every four
// samples of the error model's derivatives).
constexpr std::array<int, kBlockCount> MakeSlotTable() {
  std::array<int, kBlockCount> table{};
  for (int& slot : table) slot = -1;
  for (int s = kTwoSiteSlots - 1; s >= 0; --s)
    if (kTwoSiteSlotBlocks[s] >= 0 && kTwoSiteSlotBlocks[s] < kBlockCount)
      table[static_cast<size_t>(kTwoSiteSlotBlocks[s])] = s;
  return table;
}
constexpr std::array<int, kBlockCount> kSlotOfBlock = MakeSlotTable();

}  // namespace

int TwoSiteSlotOf(int block) {
  return block >= 0 && block < kBlockCount ? kSlotOfBlock[static_cast<size_t>(block)] : -1;
}

int SumTwoSiteCurve(const CurveGradientModel& model, const double* x, const double* y, int count,
                    double windowStart, size_t m, CurveSums& sums) {
  std::array<int, kMaxCurveBlocks> slots{};
  m = std::min(m, slots.size());
  for (size_t i = 0; i < m; ++i) slots[i] = TwoSiteSlotOf(model.Blocks[i]);
  double ss = 0;
  exact_quads::LaneSums lanes;
  TwoSiteQuads(model, TermsOf(model.Base), slots.data(), x, y, count, windowStart, m, ss, lanes);
  exact_quads::AddLaneSums(lanes, m, ss, sums);
  return FitOk;
}

}  // namespace delvorin
