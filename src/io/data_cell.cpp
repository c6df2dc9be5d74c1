#include "io/data_cell.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

#include "io/exact_decimal.h"
#include "io/text_scan.h"

namespace delvorin::textscan {

namespace {

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool StartsDigits(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == ',';
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// What may follow the number: nothing, or a unit of letters. A unit cannot start with an
// exponent letter: "1.5e" and "2E" are numbers cut short, not numbers with a unit.
bool IsUnit(std::string_view rest) {
  if (rest.empty()) return true;
  if (rest[0] == 'e' || rest[0] == 'E') return false;
  return std::all_of(rest.begin(), rest.end(), IsLetter);
}

// The words tools write where a number is missing, compared without regard to case.
bool IsMissingWord(std::string_view cell) {
  static constexpr std::string_view kWords[] = {"nan", "inf",  "infinity", "na",
                                                "n/a", "#n/a", "null"};
  if (cell.size() > 8) return false;
  std::array<char, 8> lower{};
  for (size_t i = 0; i < cell.size(); ++i) lower[i] = Lower(cell[i]);
  const std::string_view word(lower.data(), cell.size());
  return std::find(std::begin(kWords), std::end(kWords), word) != std::end(kWords);
}

}  // namespace

bool ReadDataNumber(std::string_view cell, double& value) {
  if (cell.empty()) return false;
  double v = 0;
  const size_t plain = ExactDecimalPrefix(cell, v);
  if (plain == cell.size()) {
    value = v;
    return true;
  }
  // The general road: a copy with "." for the decimal separator, for from_chars, which
  // neither takes "," nor a leading "+".
  if (cell[0] == '+') cell.remove_prefix(1);
  std::array<char, kMaxCellCharacters + 1> text{};
  if (cell.empty() || cell.size() > kMaxCellCharacters) return false;
  const size_t lead = cell[0] == '-' ? 1 : 0;
  // from_chars also takes "inf" and "nan", which are no readings here.
  if (lead >= cell.size() || !StartsDigits(cell[lead])) return false;
  std::transform(cell.begin(), cell.end(), text.begin(), [](char c) { return c == ',' ? '.' : c; });
  const char* const first = text.data();
  const auto [end, ec] = std::from_chars(first, first + cell.size(), v);
  if (ec != std::errc() || end == first || !std::isfinite(v)) return false;
  if (!IsUnit(cell.substr(static_cast<size_t>(end - first)))) return false;
  value = v;
  return true;
}

bool IsLabelCell(std::string_view cell) {
  return !cell.empty() && !StartsLikeNumber(cell) && !IsMissingWord(cell);
}

PointRead ReadPoint(std::string_view time, std::string_view response, double& x, double& y) {
  if (time.empty() || IsLabelCell(time)) return PointRead::Absent;
  if (!ReadDataNumber(time, x)) return PointRead::NotNumber;
  if (response.empty()) return PointRead::Absent;
  return ReadDataNumber(response, y) ? PointRead::Point : PointRead::NotNumber;
}

}  // namespace delvorin::textscan
