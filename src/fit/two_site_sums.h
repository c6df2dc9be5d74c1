// The fit's sums over a curve of the two-site model (chi-square, the gradient and the
// curvature), faster than the general lanes and bit for bit theirs.
//
// Each group of four samples takes the kernel of its phase: in the injection, after it, or
// across its start or end (the general kernel's selects, which compute both sides). After
// the injection a site's value and derivatives are its exponential times constants, with
// no divided differences.
#pragma once

#include <cstddef>

#include "fit/kinetic_record.h"
#include "fit/two_site_model.h"

namespace delvorin {

struct CurveGradientModel;
struct CurveSums;

// The blocks of the slots (TwoSiteSlot), in slot order.
inline constexpr int kTwoSiteSlotBlocks[kTwoSiteSlots] = {
    BlockKa, BlockKd, BlockRmax, BlockKa2, BlockKd2, BlockRmax2, BlockStart, BlockStop, BlockJump};

// The slot of a block, or -1 for a block the model does not move.
int TwoSiteSlotOf(int block);

// SumExactCurve for a two-site curve: the sums of its first m parameters over the samples at
// or after windowStart, added to `sums`. Returns 0.
int SumTwoSiteCurve(const CurveGradientModel& model, const double* x, const double* y, int count,
                    double windowStart, size_t m, CurveSums& sums);

}  // namespace delvorin
