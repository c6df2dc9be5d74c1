#include "fit/number_check.h"

#include <cstddef>
#include <string>

#include "fit/number_text.h"

namespace delvorin {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A reading position in a text, with the few steps the number grammar needs.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}
  size_t Pos() const { return pos_; }
  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  bool Eat(char c) {
    if (AtEnd() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  bool EatAny(std::string_view set) {
    if (AtEnd() || set.find(text_[pos_]) == std::string_view::npos) return false;
    ++pos_;
    return true;
  }
  // A word without regard to case.
  bool EatWord(std::string_view word) {
    if (text_.size() - pos_ < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
      if (Lower(text_[pos_ + i]) != word[i]) return false;
    }
    pos_ += word.size();
    return true;
  }
  size_t Digits() {
    const size_t start = pos_;
    while (IsDigit(Peek())) ++pos_;
    return pos_ - start;
  }
  void SkipSpaces() {
    while (Peek() == ' ' || Peek() == '\t') ++pos_;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// Digits with at most one decimal separator, at least one digit.
bool Mantissa(Cursor& c) {
  size_t digits = c.Digits();
  if (c.EatAny(".,")) digits += c.Digits();
  return digits > 0;
}

// An exponent when one starts here; false for a started one without digits ("5e").
bool Exponent(Cursor& c) {
  if (!c.EatAny("eE")) return true;
  c.EatAny("+-");
  return c.Digits() > 0;
}

// "(2)", "(5e-2)", "(0.000000005)": an uncertainty when one starts here.
bool Uncertainty(Cursor& c) {
  if (!c.Eat('(')) return true;
  return Mantissa(c) && Exponent(c) && c.Eat(')');
}

bool Number(Cursor& c) {
  c.EatAny("+-");
  if (c.EatWord("nan") || c.EatWord("inf")) return true;
  if (!Mantissa(c)) return false;
  const bool sdFirst = c.Peek() == '(';
  if (!Uncertainty(c) || !Exponent(c)) return false;
  return sdFirst || Uncertainty(c);
}

// A metric prefix (p, n, u, the micro sign or the Greek mu, m) and then the molar unit,
// both optional, in either case: "n", "nM", "uM", "\xC2\xB5M", "M", "mM", "MM"; or a mass
// per volume of a run whose files state their amounts so: "\xC2\xB5g/ml", "ng/ml", "g/l".
void Unit(Cursor& c) {
  if (!c.EatAny("pPnNuUmM") && !c.EatWord("\xC2\xB5")) c.EatWord("\xCE\xBC");
  if (c.EatWord("g/ml") || c.EatWord("g/l")) return;
  c.EatAny("mM");
}

bool ContainsWord(std::string_view text, std::string_view word) {
  std::string lower(text);
  for (char& ch : lower) ch = Lower(ch);
  return lower.find(word) != std::string::npos;
}

// A code word: no digits, and the letters of one of the codes.
bool IsCodeWord(std::string_view text) {
  for (const char ch : text) {
    if (IsDigit(ch)) return false;
  }
  return ContainsWord(text, "---") || ContainsWord(text, "x") || ContainsWord(text, "d");
}

}  // namespace

bool IsNumberText(std::string_view text) {
  Cursor c(Trim(text));
  return Number(c) && c.AtEnd();
}

bool IsConcentrationText(std::string_view text) {
  text = Trim(text);
  if (text.empty() || ContainsWord(text, "dmso") || IsCodeWord(text)) return true;
  Cursor c(text);
  const bool greater = c.Eat('>');
  c.SkipSpaces();
  const size_t start = c.Pos();
  if (!Number(c)) return false;
  const std::string_view number = text.substr(start, c.Pos() - start);
  if (number.find_first_of("0123456789") == std::string_view::npos) return false;  // "inf"
  c.SkipSpaces();
  const size_t unitStart = c.Pos();
  Unit(c);
  const bool unit = c.Pos() != unitStart;
  c.SkipSpaces();
  if (!c.AtEnd()) return false;
  if (number.front() != '-') return true;
  // A negative amount is written "greater than" (">250nM"); typed with a minus it is a
  // slip, unless it is one of the codes as a number.
  const double value = ParseNumber(number, 1.0);
  return !greater && !unit && (value == kDmsoCode || value == kNoConcentrationCode || value == 0.0);
}

bool IsWeightText(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return true;
  Cursor c(text);
  if (c.Peek() == '-' || !Number(c)) return false;
  c.SkipSpaces();
  if (!c.EatWord("da")) c.EatWord("g/mol");
  c.SkipSpaces();
  return c.AtEnd();
}

}  // namespace delvorin
