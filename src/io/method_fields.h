// Fields of a method file value read as "%d", "%lf" and "%s" read them: white space before
// a field is passed over, and a field that is missing or does not begin with a number
// reads as false (the value is left as it was). Each call moves rest past what it read.
#pragma once

#include <cstddef>
#include <string_view>

namespace delvorin {

bool ReadIntField(std::string_view& rest, int& value);
// A decimal or exponent number with a point ("nan" and "inf" included), as "%lf" reads
// it.
bool ReadRealField(std::string_view& rest, double& value);
// A word up to the next white space; false when only white space is left.
bool ReadWordField(std::string_view& rest, std::string_view& word);
// Every field of values in turn; false at the first that is missing.
template <size_t N>
bool ReadRealFields(std::string_view& rest, double (&values)[N]) {
  for (double& v : values)
    if (!ReadRealField(rest, v)) return false;
  return true;
}
template <size_t N>
bool ReadIntFields(std::string_view& rest, int (&values)[N]) {
  for (int& v : values)
    if (!ReadIntField(rest, v)) return false;
  return true;
}
// rest without the white space at its start.
std::string_view SkipSpace(std::string_view rest);

}  // namespace delvorin
