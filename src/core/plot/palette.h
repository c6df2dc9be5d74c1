// The sixteen curve colours, indexed by the colour number in the low four bits of a curve
// flag word. The colour columns of the compound tables use the same numbers.
#pragma once

#include <array>
#include <cstdint>

namespace delvorin {

// 0xRRGGBB.
inline constexpr std::array<uint32_t, 16> Palette = {
    0xFFFFFF, 0x000000, 0x0000FF, 0xFF0000, 0x00FF00, 0xFF8000, 0x000080, 0x800000,
    0x006000, 0xFF00FF, 0x00C0FF, 0x808000, 0x808080, 0xC060FF, 0x006060, 0x806060};

// Fixed colours of the drawing.
inline constexpr uint32_t kTitleBlue = 0x0000FF;    // title, highlighted curves, end line
inline constexpr uint32_t kHiddenRed = 0xFF0000;    // hidden data, stop line
inline constexpr uint32_t kHiddenOnRed = 0xFF00FF;  // a hidden stretch of a red curve
inline constexpr uint32_t kStartGreen = 0x00FF00;
inline constexpr uint32_t kShadowGrey = 0xC0C0C0;  // zero lines, legend and inset shadows
inline constexpr uint32_t kModelOrange = 0xFF6305;
inline constexpr uint32_t kModelOnRed = 0x800000;

}  // namespace delvorin
