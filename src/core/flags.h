// The point and curve flag words. The raw words stay as they are for the file formats;
// code reads and writes them through these accessors.
#pragma once

#include <cstdint>

namespace delvorin {

// Point flag word: low byte HideLevel (14 minus the stage on whose graph the point was
// hidden), bits 14..16 marks that belong to the slot where they were set.
inline constexpr int32_t kHideLevelMask = 0xff;
inline constexpr int32_t kLabelMarkA = 0x4000;
inline constexpr int32_t kLabelMarkB = 0x8000;
inline constexpr int32_t PointLabelled = 0x10000;
inline constexpr int32_t kResultMark = 0x20000;
inline constexpr int32_t kSlotPointMarks = 0x1c000;  // cleared when a stage copies points

constexpr int HideLevel(int32_t pointFlags) {
  return pointFlags & kHideLevelMask;
}
constexpr int32_t WithHideLevel(int32_t pointFlags, int level) {
  return (pointFlags & ~kHideLevelMask) | (level & kHideLevelMask);
}

// Curve flag word.
inline constexpr int32_t kColourMask = 0x0f;
inline constexpr int32_t kSymbolMask = 0xf0;
inline constexpr int32_t CurveHighlighted = 0x100;
inline constexpr int32_t CurveExcluded = 0x200;
inline constexpr int32_t CurveNotShown = 0x400;
inline constexpr int32_t StandardExcluded = 0x800;
inline constexpr int32_t CurveHidden = 0x1000;
inline constexpr int32_t CurveBold = 0x2000;
inline constexpr int32_t CurveLabelKd = 0x4000;
inline constexpr int32_t CurveLabelTrend = 0x8000;
inline constexpr int32_t kCutClearedCurveBits = 0x1e000;  // bits 13..16, cleared by StageCut
inline constexpr int kGroupShift = 18;

constexpr int ColourIndex(int32_t curveFlags) {
  return curveFlags & kColourMask;
}
constexpr int32_t WithColour(int32_t curveFlags, int colour) {
  return (curveFlags & ~kColourMask) | (colour & kColourMask);
}
constexpr int SymbolShape(int32_t curveFlags) {
  return (curveFlags & kSymbolMask) >> 4;
}
constexpr int GroupNumber(int32_t curveFlags) {
  return curveFlags >> kGroupShift;
}
constexpr bool IsHidden(int32_t curveFlags) {
  return (curveFlags & CurveHidden) != 0;
}
constexpr bool IsExcluded(int32_t curveFlags) {
  return (curveFlags & CurveExcluded) != 0;
}
constexpr bool IsNotShown(int32_t curveFlags) {
  return (curveFlags & CurveNotShown) != 0;
}
constexpr bool IsBold(int32_t curveFlags) {
  return (curveFlags & CurveBold) != 0;
}
constexpr int32_t SetBits(int32_t word, int32_t bits, bool on) {
  return on ? (word | bits) : (word & ~bits);
}

}  // namespace delvorin
