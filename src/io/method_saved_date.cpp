/*
 * Writes the saving time as "HH:MM:SS  YYYY-MM-DD" and reads the date back from a time line.
 * SavedDateOf has SplitDate break the line's last word into digit runs. The separator after the
 * first run picks the field order: '-' is ISO only with a four-digit first run, '/' is
 * month/day/year and '.' is day.month.year. FullYear widens short years, and ValidDate checks the
 * result before it is written in ISO form.
 */
#include "io/method_saved_date.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <vector>

namespace delvorin {

namespace {

// The runs of digits of a date text and the separator between the first two.
struct DateParts {
  std::vector<int> numbers;
  std::vector<size_t> digits;  // digits of each number
  char separator = 0;
};

// The date is the last word of the line (the time comes first, two blanks before the date).
DateParts SplitDate(std::string_view line) {
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
    line.remove_suffix(1);
  const size_t blank = line.find_last_of(" \t");
  const std::string_view word = blank == std::string_view::npos ? line : line.substr(blank + 1);
  DateParts parts;
  size_t i = 0;
  while (i < word.size()) {
    if (!std::isdigit(static_cast<unsigned char>(word[i]))) {
      // Only the first non-digit after a number counts, so "2026-12/13" has '-' as its separator;
      // non-digits before the first number are skipped.
      if (parts.separator == 0 && !parts.numbers.empty()) parts.separator = word[i];
      ++i;
      continue;
    }
    int value = 0;
    size_t n = 0;
    // A run stops at five digits and the rest starts a new number, so "123456" gives 12345 and 6.
    for (; i < word.size() && std::isdigit(static_cast<unsigned char>(word[i])) && n < 5; ++i, ++n)
      value = value * 10 + (word[i] - '0');
    parts.numbers.push_back(value);
    parts.digits.push_back(n);
  }
  return parts;
}

int FullYear(int year, size_t digits) {
  if (digits > 2) return year;
  return year < 70 ? 2000 + year : 1900 + year;
}

bool ValidDate(int year, int month, int day) {
  static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return year >= 1900 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= kDays[static_cast<size_t>(month - 1)];
}

}  // namespace

std::string SavingTimeText(const std::tm& local) {
  char text[64] = "";
  std::strftime(text, sizeof text, "%H:%M:%S  %Y-%m-%d", &local);
  return text;
}

std::string SavedDateOf(std::string_view line) {
  const DateParts p = SplitDate(line);
  // "08:15:02  2026-12-13" gives 2026, 12 and 13 from its last word; the time never counts, since
  // only that word is split.
  if (p.numbers.size() != 3) return std::string();
  int year = 0, month = 0, day = 0;
  if (p.separator == '-' && p.digits[0] == 4) {
    year = p.numbers[0];
    month = p.numbers[1];
    day = p.numbers[2];
  } else if (p.separator == '/') {
    month = p.numbers[0];
    day = p.numbers[1];
    year = FullYear(p.numbers[2], p.digits[2]);
  } else if (p.separator == '.') {
    day = p.numbers[0];
    month = p.numbers[1];
    year = FullYear(p.numbers[2], p.digits[2]);
  } else {
    return std::string();
  }
  if (!ValidDate(year, month, day)) return std::string();
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

}  // namespace delvorin
