#include "core/plot/colour_scale.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

namespace delvorin {

namespace {

// The viridis scale (perceptually uniform, readable with the common colour-vision
// deficiencies) sampled at ten even steps; the scale between them is interpolated.
constexpr std::array<uint32_t, 10> kViridisStops = {0x440154, 0x482878, 0x3E4A89, 0x31688E,
                                                    0x26828E, 0x1F9E89, 0x35B779, 0x6ECE58,
                                                    0xB5DE2B, 0xFDE725};

// The scale's last stretch runs into a pale yellow that vanishes on white paper and
// screens: the highest concentration stops at this point of the scale.
constexpr double kScaleEnd = 0.85;

// Well separated hues that stay apart for readers with red-green deficiencies (the
// Okabe-Ito set without its yellow, which is too light on white), then black and brown.
constexpr std::array<uint32_t, 8> kCategoryColours = {0x0072B2, 0xD55E00, 0x009E73, 0xCC79A7,
                                                      0xE69F00, 0x56B4E9, 0x000000, 0x8C564B};

constexpr std::array<std::string_view, kColourByCount> kCaptions = {"None", "Concentration",
                                                                    "Analyte", "Flow cell"};
constexpr std::array<std::string_view, kColourByCount> kOptionNames = {"none", "concentration",
                                                                       "analyte", "flow-cell"};

int Channel(uint32_t rgb, int shift) {
  return static_cast<int>((rgb >> shift) & 0xff);
}

std::string LowerCase(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::string_view ColourByCaption(CurveColourBy by) {
  return kCaptions[static_cast<size_t>(ColourByOf(static_cast<int>(by)))];
}

CurveColourBy ColourByOf(int number) {
  return number >= 0 && number < kColourByCount ? static_cast<CurveColourBy>(number)
                                                : CurveColourBy::None;
}

bool ParseColourBy(std::string_view text, CurveColourBy& by) {
  if (text.size() == 1 && text[0] >= '0' && text[0] < '0' + kColourByCount) {
    by = static_cast<CurveColourBy>(text[0] - '0');
    return true;
  }
  const std::string lower = LowerCase(text);
  for (size_t i = 0; i < kCaptions.size(); ++i) {
    if (lower == LowerCase(kCaptions[i]) || lower == kOptionNames[i]) {
      by = static_cast<CurveColourBy>(i);
      return true;
    }
  }
  return false;
}

uint32_t SequentialColour(double t) {
  if (!(t > 0.0)) t = 0.0;  // also a NaN
  t = std::min(t, 1.0) * kScaleEnd;
  const double at = t * static_cast<double>(kViridisStops.size() - 1);
  const size_t i = std::min(static_cast<size_t>(at), kViridisStops.size() - 2);
  const double f = at - static_cast<double>(i);
  const uint32_t a = kViridisStops[i];
  const uint32_t b = kViridisStops[i + 1];
  uint32_t rgb = 0;
  for (int shift : {16, 8, 0}) {
    const double v = Channel(a, shift) + f * (Channel(b, shift) - Channel(a, shift));
    rgb |= static_cast<uint32_t>(std::lround(v)) << shift;
  }
  return rgb;
}

double ScalePosition(double concentration, double low, double high) {
  if (!(concentration > 0.0 && low > 0.0 && high > low)) return 0.0;
  const double t =
      (std::log10(concentration) - std::log10(low)) / (std::log10(high) - std::log10(low));
  return std::clamp(t, 0.0, 1.0);
}

uint32_t CategoryColour(int n) {
  const int k = std::max(n, 1) - 1;
  return kCategoryColours[static_cast<size_t>(k) % kCategoryColours.size()];
}

double RelativeLuminance(uint32_t rgb) {
  auto linear = [](int channel) {
    const double v = channel / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(Channel(rgb, 16)) + 0.7152 * linear(Channel(rgb, 8)) +
         0.0722 * linear(Channel(rgb, 0));
}

}  // namespace delvorin
