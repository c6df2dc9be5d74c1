// The time and date a method file carries on its second line. Files are written with the
// date in ISO form ("08:15:02  2026-12-13"), which reads the same in every country; files of
// earlier versions carry the locale's short date ("08:15:02  12/13/26"), which is read too.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace delvorin {

// "HH:MM:SS  YYYY-MM-DD" of a local time.
std::string SavingTimeText(const std::tm& local);

// The date of a method file's time line as "YYYY-MM-DD", or "" when the line holds no date
// that can be read. Reads the ISO date, the month/day/year short date (two-digit years are
// 2000 to 2069 below 70, else 1970 to 1999) and the day.month.year short date.
std::string SavedDateOf(std::string_view line);

}  // namespace delvorin
