#include "io/method_fields.h"

#include <charconv>
#include <cstdint>

namespace delvorin {

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A leading "+" is taken as scanf takes it; from_chars does not.
std::string_view WithoutPlus(std::string_view text) {
  if (!text.empty() && text[0] == '+' && text.size() > 1 && text[1] != '-') text.remove_prefix(1);
  return text;
}

}  // namespace

std::string_view SkipSpace(std::string_view rest) {
  size_t i = 0;
  while (i < rest.size() && IsSpace(rest[i])) ++i;
  return rest.substr(i);
}

namespace {

// A number of type T at the start of rest (after white space and a "+"); rest moves past it.
template <typename T>
bool ReadNumberField(std::string_view& rest, T& value) {
  const std::string_view text = WithoutPlus(SkipSpace(rest));
  T v{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc()) return false;
  value = v;
  rest = text.substr(static_cast<size_t>(end - text.data()));
  return true;
}

}  // namespace

bool ReadIntField(std::string_view& rest, int& value) {
  return ReadNumberField(rest, value);
}

bool ReadRealField(std::string_view& rest, double& value) {
  return ReadNumberField(rest, value);
}

bool ReadWordField(std::string_view& rest, std::string_view& word) {
  const std::string_view text = SkipSpace(rest);
  size_t n = 0;
  while (n < text.size() && !IsSpace(text[n])) ++n;
  if (n == 0) return false;
  word = text.substr(0, n);
  rest = text.substr(n);
  return true;
}

}  // namespace delvorin
