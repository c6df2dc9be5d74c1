// The affinity analysis's per-curve flag word (CurveInfo::AffinityFlags) and the layout of
// its records in the affinity slot. The raw words stay as they are for the method file;
// code reads them through these names.
#pragma once

#include <cstdint>

namespace delvorin {

// CurveInfo::AffinityFlags.
inline constexpr int KdFitted = 0x04;     // site 1's KD is fitted (the flow cell's "Fit")
inline constexpr int SecondSite = 0x08;   // a second site is fitted for the curve's analyte
inline constexpr int Rmax1Fitted = 0x10;  // site 1's local Rmax is fitted
inline constexpr int Rmax2Fitted = 0x20;  // site 2's local Rmax is fitted
inline constexpr int Rmax1Local = 0x40;   // site 1 uses a local Rmax instead of the global one
inline constexpr int Rmax2Local = 0x80;   // site 2 likewise
inline constexpr int kLocalRmaxBits = Rmax1Fitted | Rmax2Fitted | Rmax1Local | Rmax2Local;

// One record of the affinity slot (PointCount 9):
//   Y: [0] R (times the normalisation factor when normalised), [1] Rmax 1, [2] its sd,
//      [3] how far the response still moves (bound record's Y[3], not normalised), [4] sum of the
//      window's responses, [5] their sum of squares, [6] Rmax 2, [7] its sd, [8] the normalisation
//      factor 100 / Rtot
//   X: [0] C (M), [1] KD1, [2] its sd, [3] log10 C, [4] KdDisplay of site 1, [5] KdDisplay
//      of site 2 (the KD shown, or minus the limit it exceeds: stages/affinity_limits.h),
//      [6] KD2, [7] its sd
//   integer: [0] n, [1] injection, [2] analyte, [3] flow cell, [4] bit 0 KD1 fitted,
//      [5] bit 0 Rmax 1 fitted and bit 1 Rmax 1 local, [6] bit 0 second site, [7] bit 0
//      Rmax 2 fitted and bit 1 Rmax 2 local, [8] flag word (kRecordNormalised, label marks)
// An sd of -1 means that its variance came out negative.
inline constexpr int kAffinityRecordSize = 9;
inline constexpr int32_t kRecordNormalised = 0x100;
inline constexpr int32_t kRecordFitted = 0x1;  // integer slots 4 to 7, bit 0
inline constexpr int32_t kRecordLocal = 0x2;   // integer slots 5 and 7, bit 1

}  // namespace delvorin
