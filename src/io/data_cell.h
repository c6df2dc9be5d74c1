// The cells of a data table: whether a time and a response make a point. A cell that
// holds no number must never become a point at 0 (pandas and other tools write "NaN" for a
// missing value; a damaged cell may read "1.5e" or "0x10"), so the readers keep such a
// point out and count it for the load's notes. Internal to src/io.
#pragma once

#include <string_view>

namespace delvorin::textscan {

// What one time cell and one response cell give.
enum class PointRead {
  Point,      // both cells hold numbers
  Absent,     // no point was written there: an empty cell, or a label in the time column
  NotNumber,  // a cell holds text that is not a number: the point is left out and counted
};

// The number a data cell holds: a decimal with "." or "," as separator, an optional sign
// and exponent ("-1,5e-3", "+.5"), and optionally unit letters after it ("12.5s", "3RU").
// False for anything else: "NaN", "inf", "-", "abc", "1.5e" (an exponent without digits),
// "0x10", "1.2.3", a number beyond the range of a double ("1e999"), an empty cell.
bool ReadDataNumber(std::string_view cell, double& value);

// A cell in the time column that starts with a word ("Start1", "Time", a second title
// row) is a label: its line is no data line. The words tools write for a missing number
// ("NaN", "inf", "NA", "null") are missing values, not labels.
bool IsLabelCell(std::string_view cell);

// The point of a time cell and a response cell, each cut to its own text (no blanks
// around it): Absent when the time cell is empty or a label, or when the response cell is
// empty; Point when both read with ReadDataNumber; NotNumber otherwise.
PointRead ReadPoint(std::string_view time, std::string_view response, double& x, double& y);

}  // namespace delvorin::textscan
