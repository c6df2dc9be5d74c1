// Small lookups the kinetics files share: the record, flow cell, analyte and concentration
// of a loaded curve or of a curve of the kinetics slot.
#pragma once

#include <cstddef>
#include <string>

#include "core/curve_store.h"
#include "fit/kinetic_record.h"

namespace delvorin {

inline size_t Index(int i) {
  return static_cast<size_t>(i);
}

inline bool IsLoadedCurve(const CurveInfo& info, int curve) {
  return curve >= 0 && Index(curve) < info.Kinetics.size() && Index(curve) < info.FlowCell.size();
}

inline int FlowCellOf(const CurveInfo& info, int curve) {
  return Index(curve) < info.FlowCell.size() ? info.FlowCell[Index(curve)] : 0;
}

inline int AnalyteOf(const CurveInfo& info, int curve) {
  return Index(curve) < info.Analyte.size() ? info.Analyte[Index(curve)] : 0;
}

inline double ConcentrationOf(const CurveInfo& info, int curve) {
  return Index(curve) < info.Concentration.size() ? info.Concentration[Index(curve)] : 0.0;
}

// The loaded curve of position q of the kinetics slot, or -1 when it has no record.
inline int LoadedCurveAt(const StageBuffer& slot, const CurveInfo& info, int q) {
  if (q < 0 || q >= slot.CurveCount) return -1;
  const int raw = slot.RawCurve[Index(q)];
  return IsLoadedCurve(info, raw) ? raw : -1;
}

// Sets a block's text, cut to maxLength characters and to what the record's text field
// holds (70). Computed value texts are cut to 63, as the fit writes them.
inline constexpr size_t kValueTextLength = 63;
void SetBlockText(ParameterBlock& block, const std::string& text,
                  size_t maxLength = kBlockTextSize - 1);
// The block's text from its value and sd (FormatCompactWithSd), cut to 63 characters.
void SetBlockValueText(ParameterBlock& block);

// A time as the "Inj start" and "Inj end" boxes show it: rounded to four significant
// digits and written with two decimals.
std::string KineticsTimeText(double seconds);

}  // namespace delvorin
