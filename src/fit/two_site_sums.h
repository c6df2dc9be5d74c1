// The fit's two passes over a curve of the two-site model, faster than the general lanes
// and bit for bit theirs: the sum of squares of a trial step, and the sums of the normal
// equations of a step it keeps.
//
// Each group of four samples takes the kernel of its phase: in the injection, after it, or
// across its start or end (the general kernel's selects, which compute both sides). After
// the injection a site's value and derivatives are its exponential times constants, with
// no divided differences; and the sums pass takes each sample's two exponentials from the
// sum-of-squares pass at the same values instead of computing them again.
#pragma once

#include <cstddef>

#include "fit/kinetic_record.h"
#include "fit/two_site_model.h"

namespace delvorin {

struct CurveGradientModel;
struct CurveSums;
struct ModelTerms;

// The blocks of the slots (TwoSiteSlot), in slot order.
inline constexpr int kTwoSiteSlotBlocks[kTwoSiteSlots] = {
    BlockKa, BlockKd, BlockRmax, BlockKa2, BlockKd2, BlockRmax2, BlockStart, BlockStop, BlockJump};

// The slot of a block, or -1 for a block the model does not move.
int TwoSiteSlotOf(int block);

// What the sum-of-squares pass keeps of each sample: its two exponentials.
inline constexpr size_t kTwoSiteKeptPerSample = 2;

// CurveSumOfSquares for the terms of a two-site record, the drift taken out of them and
// given as `drift`: the sum of squared residuals over the samples at or after windowStart.
// With `kept` (room for 2 (count + 3) entries) the samples' exponentials go there, for
// SumTwoSiteCurve at the same values. Returns 0.
int TwoSiteSumOfSquares(const ModelTerms& terms, double drift, const double* x, const double* y,
                        int count, double windowStart, double& sumOfSquares, double* kept);

// SumExactCurve for a two-site curve: the sums of its first m parameters over the samples at
// or after windowStart, added to `sums`. `kept`: what TwoSiteSumOfSquares kept for the same
// curve and values, or null. Returns 0.
int SumTwoSiteCurve(const CurveGradientModel& model, const double* x, const double* y, int count,
                    double windowStart, size_t m, const double* kept, CurveSums& sums);

}  // namespace delvorin
