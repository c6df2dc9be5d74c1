// The pair scan: one curve's X and Y (and optionally a point flag word) out of a data line.
#include <charconv>
#include <cstdint>

#include "io/text_scan.h"

namespace delvorin::textscan {
namespace {

bool IsWhite(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A decimal integer after optional white space, as "%d" takes it; false when there is
// none or it does not fit 32 bits (a damaged flag word gives no point, never a wrap).
bool ScanInteger(std::string_view text, size_t i, int32_t& value) {
  while (i < text.size() && IsWhite(text[i])) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  const char* first = text.data() + i;
  const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
  return ec == std::errc() && end != first;
}

// The common pair, two plain decimals ("12.5\t0.31", "530 \t1.25 "), read in one pass. False
// when the pair is anything else; ScanPair then reads it the general way, with the same
// result for these pairs.
bool ScanPlainPair(std::string_view pair, double& x, double& y) {
  const size_t xEnd = ExactDecimalPrefix(pair, x);
  if (xEnd == 0 || xEnd == pair.size() || !IsCellStop(pair[xEnd])) return false;
  size_t i = xEnd;
  while (i < pair.size() && IsWhite(pair[i])) ++i;
  const size_t yLength = ExactDecimalPrefix(pair.substr(i), y);
  if (yLength == 0) return false;
  const size_t yEnd = i + yLength;
  if (yEnd < pair.size() && !IsCellStop(pair[yEnd])) return false;
  // A colon after the response makes the rest a flag word.
  return pair.find(':', yEnd) == std::string_view::npos;
}

}  // namespace

PointRead ReadPair(std::string_view pair, double& x, double& y, int32_t& flag) {
  flag = 0;
  if (ScanPlainPair(pair, x, y)) return PointRead::Point;
  size_t i = 0;
  while (i < pair.size() && !IsCellStop(pair[i])) ++i;
  const std::string_view xText = pair.substr(0, i);
  while (i < pair.size() && IsWhite(pair[i])) ++i;
  const size_t yStart = i;
  const bool flagged = pair.find(':') != std::string_view::npos;
  // Method files write a point's flag word after its response: X, tab, Y, ":", flag.
  while (i < pair.size() && (flagged ? pair[i] != ':' : !IsCellStop(pair[i]))) ++i;
  std::string_view yText = pair.substr(yStart, i - yStart);
  while (!yText.empty() && IsWhite(yText.back())) yText.remove_suffix(1);
  const PointRead read = ReadPoint(xText, yText, x, y);
  if (read != PointRead::Point || !flagged) return read;
  // A colon without a flag word after it is a damaged cell, not a point with flag 0.
  if (i == pair.size() || !ScanInteger(pair, i + 1, flag)) {
    flag = 0;
    return PointRead::NotNumber;
  }
  return PointRead::Point;
}

}  // namespace delvorin::textscan
