#include "io/base64_floats.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace delvorin {

namespace {

constexpr int8_t kSkip = -2;
constexpr int8_t kPad = -3;
constexpr int8_t kBad = -1;

constexpr std::array<int8_t, 256> MakeTable() {
  std::array<int8_t, 256> t{};
  for (auto& v : t) v = kBad;
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int i = 0; i < 64; ++i) t[static_cast<uint8_t>(alphabet[i])] = static_cast<int8_t>(i);
  for (char c : {' ', '\t', '\r', '\n'}) t[static_cast<uint8_t>(c)] = kSkip;
  t[static_cast<uint8_t>('=')] = kPad;
  return t;
}

constexpr std::array<int8_t, 256> kTable = MakeTable();

// Walks the text once: the number of data characters, or nothing when the text is broken.
// Padding may only close the text (at most two "=", nothing but white space after them).
std::optional<size_t> DataCharacters(std::string_view text) {
  size_t data = 0, pads = 0;
  for (char c : text) {
    const int8_t v = kTable[static_cast<uint8_t>(c)];
    if (v == kSkip) continue;
    if (v == kBad) return std::nullopt;
    if (v == kPad) {
      if (++pads > 2) return std::nullopt;
      continue;
    }
    if (pads > 0) return std::nullopt;
    ++data;
  }
  // One character alone cannot end a group; padding must complete a group of four.
  if (data % 4 == 1) return std::nullopt;
  if (pads > 0 && (data + pads) % 4 != 0) return std::nullopt;
  return data;
}

float LittleEndianFloat(const uint8_t* b) {
  const uint32_t bits =
      uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
  return std::bit_cast<float>(bits);
}

}  // namespace

std::optional<size_t> Base64DecodedSize(std::string_view text) {
  const std::optional<size_t> data = DataCharacters(text);
  if (!data) return std::nullopt;
  return *data / 4 * 3 + (*data % 4 == 0 ? 0 : *data % 4 - 1);
}

std::optional<std::vector<float>> DecodeBase64Floats(std::string_view text, size_t maxValues) {
  const std::optional<size_t> bytes = Base64DecodedSize(text);
  if (!bytes) return std::nullopt;
  const size_t count = std::min(*bytes / 4, maxValues);
  std::vector<float> values;
  values.reserve(count);
  uint8_t group[4];
  size_t filled = 0;
  uint32_t bits = 0;
  int bitCount = 0;
  for (char c : text) {
    if (values.size() == count) break;
    const int8_t v = kTable[static_cast<uint8_t>(c)];
    if (v < 0) continue;  // white space and padding (the text was checked above)
    bits = (bits << 6) | static_cast<uint32_t>(v);
    bitCount += 6;
    if (bitCount < 8) continue;
    bitCount -= 8;
    group[filled++] = static_cast<uint8_t>(bits >> bitCount);
    bits &= (uint32_t{1} << bitCount) - 1;
    if (filled == 4) {
      values.push_back(LittleEndianFloat(group));
      filled = 0;
    }
  }
  return values;
}

}  // namespace delvorin
