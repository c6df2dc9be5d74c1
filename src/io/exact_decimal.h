// The plain decimals that fill data files, read exactly and fast. Internal to src/io; inline
// because the pair scan calls it for every number of a table.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace delvorin::textscan {

namespace decimal {

// Powers of ten that a double holds exactly.
inline constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr uint64_t kIntegerPowersOfTen[] = {1,      10,      100,      1000,     10000,
                                                   100000, 1000000, 10000000, 100000000};

inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The digits at the start of eight bytes (the first character in the lowest byte): their
// number, and their value in value. Found and converted without a branch per character.
inline int EightDigits(uint64_t bytes, uint64_t& value) {
  constexpr uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ull;
  constexpr uint64_t kZeros = 0x3030303030303030ull;
  constexpr uint64_t kSixes = 0x0606060606060606ull;
  // A byte is a digit when it is 0x3_ and stays 0x3_ after adding 6. A carry out of a byte
  // only reaches the bytes after it, past the first non-digit.
  const uint64_t notDigit = ((bytes & kHigh) ^ kZeros) | (((bytes + kSixes) & kHigh) ^ kZeros);
  const int n = notDigit == 0 ? 8 : std::countr_zero(notDigit) / 8;
  // The n digits moved to the top bytes with zeros before them (two shifts, so that n = 0
  // shifts everything out), then summed in pairs, fours and eights.
  const int shift = 4 * (8 - n);
  uint64_t v = ((bytes - kZeros) << shift) << shift;
  v = (v * 10) + (v >> 8);
  v = (((v & 0x000000FF000000FFull) * 0x000F424000000064ull) +
       (((v >> 16) & 0x000000FF000000FFull) * 0x0000271000000001ull)) >>
      32;
  value = v & 0xFFFFFFFFull;
  return n;
}

inline uint64_t LoadEight(const char* p) {
  uint64_t bytes;
  std::memcpy(&bytes, p, 8);
  return bytes;
}

// Eight bytes at a time only where the first character lands in the lowest byte.
inline constexpr bool kLooksAtEight = std::endian::native == std::endian::little;

// Adds the run of digits at p (stopping at end) to mantissa and counts them.
inline const char* AddDigits(const char* p, const char* end, uint64_t& mantissa,
                             ptrdiff_t& digits) {
  while (kLooksAtEight && end - p >= 8) {
    uint64_t value = 0;
    const int n = EightDigits(LoadEight(p), value);
    mantissa = mantissa * kIntegerPowersOfTen[n] + value;
    digits += n;
    p += n;
    if (n < 8) return p;
  }
  for (; p != end && IsDigit(*p); ++p, ++digits) {
    mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
  }
  return p;
}

}  // namespace decimal

// The plain decimal at the start of text ("-0.00042411", "780.14", "1,5", "2.5E-07"), read
// exactly: its digits (at most 19) make an integer up to 2^53 and its power of ten lies
// within 1e-22..1e22, so both are exact doubles and one multiplication or division rounds
// correctly, giving the correctly rounded value. Returns the number of characters read,
// or 0 (value untouched) when the start of text is no such decimal.
inline size_t ExactDecimalPrefix(std::string_view t, double& value) {
  using decimal::IsDigit;
  const char* const begin = t.data();
  const char* p = begin;
  const char* const end = p + t.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  uint64_t mantissa = 0;
  ptrdiff_t digits = 0;
  p = decimal::AddDigits(p, end, mantissa, digits);
  int scale = 0;  // value = mantissa * 10^scale
  if (p != end && (*p == '.' || *p == ',')) {
    const ptrdiff_t integerDigits = digits;
    p = decimal::AddDigits(p + 1, end, mantissa, digits);
    scale = -static_cast<int>(digits - integerDigits);
  }
  // Up to 19 digits the integer cannot have wrapped around.
  if (digits == 0 || digits > 19 || mantissa > (uint64_t{1} << 53)) return 0;
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    const bool negativeExponent = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+')) ++p;
    if (p == end || !IsDigit(*p)) return 0;
    int exponent = 0;
    while (p != end && IsDigit(*p)) {
      if (exponent > 1000) return 0;
      exponent = exponent * 10 + (*p++ - '0');
    }
    scale += negativeExponent ? -exponent : exponent;
  }
  double magnitude = 0;
  if (mantissa != 0) {
    if (scale < -22 || scale > 22) return 0;
    magnitude = static_cast<double>(mantissa);
    magnitude = scale < 0 ? magnitude / decimal::kExactPowersOfTen[-scale]
                          : magnitude * decimal::kExactPowersOfTen[scale];
  }
  value = negative ? -magnitude : magnitude;
  return static_cast<size_t>(p - begin);
}

// A whole cell of length characters at p that is a short decimal, [-]digits[.digits] (or
// ","), at most eight characters after the sign with at least one digit, read with one
// eight-byte look: true with the value, which is ExactDecimalPrefix's (fewer than 2^53 as
// an integer, divided once by an exact power of ten, so correctly rounded). False (value
// untouched) for any other cell, an exponent or a second separator included, and when the
// eight bytes from the first digit would reach past readableEnd.
[[gnu::always_inline]] inline bool ShortDecimalCell(const char* p, size_t length,
                                                    const char* readableEnd, double& value) {
  if constexpr (!decimal::kLooksAtEight) return false;
  const bool negative = length != 0 && *p == '-';
  p += negative ? 1 : 0;
  length -= negative ? 1 : 0;
  // length from 1 to 8 (an empty cell wraps around to the largest size_t).
  if (length - 1 > 7 || readableEnd - p < 8) return false;
  // The cell's characters as digit values in the top bytes, the last one in the highest, with
  // zeros (leading "0"s) below them; what follows the cell is shifted out.
  constexpr uint64_t kZeros = 0x3030303030303030ull;
  const unsigned shift = 64 - 8 * static_cast<unsigned>(length);
  uint64_t digits = (decimal::LoadEight(p) ^ kZeros) << shift;
  // The top bit of each byte that holds no digit (a byte from 10 up: adding 0x76 reaches
  // 0x80, or it has the top bit already). A carry runs only into later characters, which
  // can then look like no digit too: never the other way round.
  const uint64_t others = ((digits + 0x7676767676767676ull) | digits) & 0x8080808080808080ull;
  unsigned fractionDigits = 0;
  if (others != 0) {
    // One separator ("." 0x2E or "," 0x2C, 0x1E or 0x1C as a digit value) and a digit.
    if ((others & (others - 1)) != 0 || length == 1) return false;
    const unsigned at = static_cast<unsigned>(std::countr_zero(others)) - 7;
    if (((digits >> at) & 0xFD) != 0x1C) return false;
    // The separator taken out: the characters before it move up one place.
    const uint64_t before = (uint64_t{1} << at) - 1;
    digits = (digits & ~before & ~(uint64_t{0xFF} << at)) | ((digits & before) << 8);
    fractionDigits = (56 - at) / 8;
  }
  // Summed in pairs, fours and eights as EightDigits does.
  uint64_t v = (digits * 10) + (digits >> 8);
  v = (((v & 0x000000FF000000FFull) * 0x000F424000000064ull) +
       (((v >> 16) & 0x000000FF000000FFull) * 0x0000271000000001ull)) >>
      32;
  const double magnitude =
      static_cast<double>(v & 0xFFFFFFFFull) / decimal::kExactPowersOfTen[fractionDigits];
  // The sign set without a branch: the signs of a column rarely follow a pattern.
  value = std::bit_cast<double>(std::bit_cast<uint64_t>(magnitude) | uint64_t{negative} << 63);
  return true;
}

// The cell of length characters at p read whole as a plain decimal (ExactDecimalPrefix taking
// every character): true with its value; false otherwise, when value may have changed.
[[gnu::always_inline]] inline bool PlainDecimalCell(const char* p, size_t length,
                                                    const char* readableEnd, double& value) {
  return ShortDecimalCell(p, length, readableEnd, value) ||
         (length != 0 && ExactDecimalPrefix(std::string_view(p, length), value) == length);
}

}  // namespace delvorin::textscan
