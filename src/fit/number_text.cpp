#include "fit/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <optional>
#include <system_error>

namespace delvorin {

namespace {

// ---------------------------------------------------------------------------------------
// Display patterns. A pattern text reads: "0" a digit always written, "#" a digit written
// only when it is not a trailing zero, "." the decimal separator, and an "e-0" suffix for
// the exponent form (mantissa with one integer digit; "e+0" also signs positive
// exponents). At least one integer digit is always written: the only pattern with an
// optional integer digit ("#.###") is used for amounts of 100 and more.

struct Pattern {
  int minDecimals = 0;
  int maxDecimals = 0;
  bool exponent = false;
  bool signedExponent = false;
};

constexpr Pattern MakePattern(std::string_view text) {
  Pattern p;
  std::size_t i = text.find('.');
  if (i == std::string_view::npos) return p;
  for (++i; i < text.size() && (text[i] == '0' || text[i] == '#'); ++i) {
    if (text[i] == '0') ++p.minDecimals;
    ++p.maxDecimals;
  }
  if (i < text.size() && text[i] == 'e') {
    p.exponent = true;
    p.signedExponent = i + 1 < text.size() && text[i + 1] == '+';
  }
  return p;
}

constexpr Pattern kExponentPattern = MakePattern("0.00#e-0");
constexpr Pattern kConcentrationExponentPattern = MakePattern("0.00e+0");

// A finite double as 15 significant decimal digits: d0.d1d2... x 10^exponent. Rounding
// on these digits rather than on the exact binary value makes a typed 2.675 show as 2.68,
// as the user wrote it, and keeps a carry (9.996 -> 10.00) in plain decimal arithmetic.
struct Digits {
  bool negative = false;
  std::string digits;  // most significant first; "0" for zero
  int exponent = 0;
};

Digits SignificantDigits(double value) {
  std::array<char, 64> text{};
  const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value,
                                       std::chars_format::scientific, 14);
  Digits x;
  if (ec != std::errc()) return Digits{false, "0", 0};
  const char* p = text.data();
  if (*p == '-') {
    x.negative = true;
    ++p;
  }
  for (; p < end && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') x.digits += *p;
  }
  if (p < end) ++p;  // 'e'
  bool negativeExponent = false;
  if (p < end && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
  std::from_chars(p, end, x.exponent);
  if (negativeExponent) x.exponent = -x.exponent;
  return x;
}

// floor(log10(|value|)) of the value as shown to 15 digits: 9.999999999999999e-10 counts
// as 1e-9, so float noise just below a power of ten cannot pick the lower range.
int Decade(double value) {
  return SignificantDigits(value).exponent;
}

char DigitAt(const Digits& x, int place) {
  const int index = x.exponent - place;
  if (index < 0 || index >= static_cast<int>(x.digits.size())) return '0';
  return x.digits[static_cast<std::size_t>(index)];
}

// Keeps the digits whose place value is at least 10^place, halves away from zero.
Digits RoundAtPlace(Digits x, int place) {
  int keep = x.exponent - place + 1;
  if (keep < 0) return Digits{x.negative, "0", 0};
  x.digits.insert(x.digits.begin(), '0');  // room for a carry out of the first digit
  ++x.exponent;
  ++keep;
  const auto kept = static_cast<std::size_t>(keep);
  if (kept < x.digits.size()) {
    bool carry = x.digits[kept] >= '5';
    x.digits.resize(kept);
    for (std::size_t i = kept; carry && i-- > 0;) {
      carry = x.digits[i] == '9';
      x.digits[i] = carry ? '0' : static_cast<char>(x.digits[i] + 1);
    }
  }
  const std::size_t first = x.digits.find_first_not_of('0');
  if (first == std::string::npos) return Digits{x.negative, "0", 0};
  x.digits.erase(0, first);
  x.exponent -= static_cast<int>(first);
  return x;
}

bool IsZero(const Digits& x) {
  return x.digits.find_first_not_of('0') == std::string::npos;
}

std::string NonFiniteText(double value) {
  if (std::isnan(value)) return "nan";
  return value > 0 ? "inf" : "-inf";
}

// Appends digits of the places first, first - 1, ..., down to -maxDecimals, dropping
// trailing zeros of the places below -minDecimals.
void AppendDigits(std::string& out, const Digits& x, int first, const Pattern& p, char sep) {
  int decimals = p.maxDecimals;
  while (decimals > p.minDecimals && DigitAt(x, first - decimals) == '0') --decimals;
  for (int place = first; place >= first - decimals; --place) {
    out += DigitAt(x, place);
    if (place == first && decimals > 0) out += sep;
  }
}

std::string FormatPattern(double value, const Pattern& p, char sep) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  const Digits x = SignificantDigits(value);
  std::string out;
  if (p.exponent) {
    const Digits r = RoundAtPlace(x, x.exponent - p.maxDecimals);
    if (r.negative && !IsZero(r)) out += '-';
    AppendDigits(out, r, r.exponent, p, sep);
    out += 'e';
    if (r.exponent < 0) {
      out += '-';
    } else if (p.signedExponent) {
      out += '+';
    }
    out += std::to_string(std::abs(r.exponent));
    return out;
  }
  const Digits r = RoundAtPlace(x, -p.maxDecimals);
  if (r.negative && !IsZero(r)) out += '-';
  for (int place = std::max(r.exponent, 0); place > 0; --place) out += DigitAt(r, place);
  AppendDigits(out, r, 0, p, sep);
  return out;
}

// ---------------------------------------------------------------------------------------
// value(sd) texts. These are built like printf("%.*f") in the C locale (correctly rounded,
// always "."), but without printf so that the user's locale cannot change them.

std::string Fixed(double x, int decimals) {
  // The widest texts asked for are 324 decimals of a 309-digit value and 632 decimals of a
  // one-digit mantissa (sd near the smallest subnormal, value near the largest double).
  std::array<char, 700> text{};
  const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), x,
                                       std::chars_format::fixed, std::max(decimals, 0));
  if (ec != std::errc()) return "?";  // not reached for the precisions above
  return std::string(text.data(), end);
}

// Nearest double to 10^k for k in [-300, 308], via the correctly rounded decimal reading.
double Pow10(int k) {
  std::array<char, 16> text{'1', 'e'};
  const auto written = std::to_chars(text.data() + 2, text.data() + text.size(), k);
  double x = 0;
  std::from_chars(text.data(), written.ptr, x);
  return x;
}

// x / 10^k and x * 10^k for k down to -324 (sd values near the smallest subnormal), where
// 10^k itself is no longer a normal double.
double DividePow10(double x, int k) {
  if (k >= -300) return x / Pow10(k);
  return (x * 1e300) / Pow10(k + 300);
}

double MultiplyPow10(double x, int k) {
  if (k >= -300) return x * Pow10(k);
  return x * Pow10(k + 300) * 1e-300;
}

// The value and sd rounded to the decimal place of the sd's single significant digit:
// sd = d * 10^k (d in 1..9), vr = the value rounded there (halves upward), sr = d * 10^k.
struct Uncertainty {
  double vr = 0;
  double sr = 0;
  int d = 0;
  int k = 0;
};

std::optional<Uncertainty> RoundToUncertainty(double sd, double value) {
  if (!(sd > 0) || !std::isfinite(sd) || !std::isfinite(value)) return std::nullopt;
  int k = static_cast<int>(std::floor(std::log10(sd)));
  double d = std::floor(DividePow10(sd, k) + 0.5);
  if (d >= 10) {
    d = 1;
    ++k;
  }
  d = std::clamp(d, 1.0, 9.0);
  // Beyond 2^52 the value has no digits at the sd's place: rounding leaves it as it is,
  // and dividing further could overflow.
  const double scaled = DividePow10(value, k);
  const double vr = std::fabs(scaled) < 0x1p52 ? MultiplyPow10(std::floor(scaled + 0.5), k) : value;
  const double sr = MultiplyPow10(d, k);
  // Rounding next to the top of the double range may overflow; show the bare value then.
  if (!std::isfinite(vr) || !std::isfinite(sr)) return std::nullopt;
  return Uncertainty{vr, sr, static_cast<int>(d), k};
}

// A value that rounds to zero, with the sd written out: 0(20) or 0(0.05).
std::string ZeroWithSd(const Uncertainty& u) {
  return "0(" + Fixed(u.sr, u.k > 0 ? 0 : -u.k) + ")";
}

// 1.23(4)e-7: the rounded value as mantissa and decimal exponent.
std::string ExponentWithSd(const Uncertainty& u) {
  const int l = Decade(u.vr);
  return Fixed(DividePow10(u.vr, l), std::max(0, l - u.k)) + "(" + std::to_string(u.d) + ")e" +
         std::to_string(l);
}

struct MolarPrefix {
  double multiplier = 1;
  int shift = 0;
  char letter = ' ';
};

// p, n, u or m for a positive amount from 1e-12 M to below 1 M; no prefix otherwise.
MolarPrefix PrefixFor(double amount) {
  if (!(amount > 0)) return {};
  const int decade = Decade(amount);
  if (decade >= 0 || decade < -12) return {};
  static constexpr std::array<MolarPrefix, 4> kPrefixes{
      {{1e12, 12, 'p'}, {1e9, 9, 'n'}, {1e6, 6, 'u'}, {1e3, 3, 'm'}}};
  return kPrefixes[static_cast<std::size_t>((decade + 12) / 3)];
}

bool IsNumberCharacter(char c) {
  return (c >= '0' && c <= '9') || c == 'e' || c == 'E' || c == '.' || c == ',' || c == '-' ||
         c == ' ';
}

}  // namespace

char LocaleDecimalSeparator() {
  const std::lconv* conv = std::localeconv();
  if (conv == nullptr || conv->decimal_point == nullptr) return '.';
  const char* point = conv->decimal_point;
  if (point[0] == '\0' || point[1] != '\0') return '.';
  return point[0];
}

std::string FormatWithPattern(double value, std::string_view pattern, char separator) {
  return FormatPattern(value, MakePattern(pattern), separator);
}

std::string FormatByMagnitude(double value, char separator) {
  if (value == 0) return "0.00";
  if (!std::isfinite(value)) return NonFiniteText(value);
  // The magnitude ranges 0.01 <= a < 0.1, 0.1 <= a < 1, ... are the decades -2, -1, ...
  switch (Decade(value)) {
    case -2:
      return FormatPattern(value, MakePattern("0.000##"), separator);
    case -1:
      return FormatPattern(value, MakePattern("0.000#"), separator);
    case 0:
      return FormatPattern(value, MakePattern("0.00#"), separator);
    case 1:
      return FormatPattern(value, MakePattern("0.00"), separator);
    case 2:
    case 3:
    case 4:
      return FormatPattern(value, MakePattern("0.0"), separator);
    default:
      return FormatPattern(value, kExponentPattern, separator);
  }
}

std::string FormatWithSd(double sd, double value, char separator) {
  const auto u = RoundToUncertainty(sd, value);
  if (!u) return FormatPattern(value, MakePattern("0.00"), separator);
  if (u->vr == 0) return "0(" + std::to_string(u->d) + "e" + std::to_string(u->k) + ")";
  if (u->k > 0) return Fixed(u->vr, 0) + "(" + Fixed(u->sr, 0) + ")";
  return Fixed(u->vr, -u->k) + "(" + std::to_string(u->d) + ")";
}

std::string FormatMolarWithSd(double sd, double value, char separator) {
  const auto u = RoundToUncertainty(sd, value);
  if (!u) return FormatByMagnitude(value, separator);
  if (u->vr == 0) return ZeroWithSd(*u);
  // The prefix follows the rounded value: 9.996e-7 with sd 5e-9 rounds to 1.000e-6 and is
  // written 1.000(5)uM, not 1000(5)nM. A negative value keeps the plain molar form.
  const MolarPrefix prefix = PrefixFor(u->vr);
  const double m = u->vr * prefix.multiplier;
  const int t = u->k + prefix.shift;
  const std::string unit = std::string(1, prefix.letter) + "M";
  if (t > 0) return Fixed(m, 0) + "(" + Fixed(u->sr * prefix.multiplier, 0) + ")" + unit;
  return Fixed(m, -t) + "(" + std::to_string(u->d) + ")" + unit;
}

std::string FormatExpWithSd(double sd, double value, char separator) {
  const auto u = RoundToUncertainty(sd, value);
  if (!u) return FormatByMagnitude(value, separator);
  if (u->vr == 0) return ZeroWithSd(*u);
  if (u->k > 0) return Fixed(u->vr, 0) + "(" + Fixed(u->sr, 0) + ")";
  return ExponentWithSd(*u);
}

std::string FormatCompactWithSd(double sd, double value, char separator) {
  const auto u = RoundToUncertainty(sd, value);
  if (!u) return FormatByMagnitude(value, separator);
  if (u->vr == 0) return "0(" + std::to_string(u->d) + "e" + std::to_string(u->k) + ")";
  std::string exponent = ExponentWithSd(*u);
  // A fixed-point text cannot show an sd of 10 or more with one digit in parentheses.
  if (u->k > 0) return exponent;
  std::string plain = Fixed(u->vr, -u->k) + "(" + std::to_string(u->d) + ")";
  return exponent.size() < plain.size() ? exponent : plain;
}

std::string FormatConcentration(double concentration, char separator) {
  if (concentration == kDmsoCode) return "dmso";
  if (concentration == kNoConcentrationCode) return "x";
  if (!std::isfinite(concentration)) return NonFiniteText(concentration);
  const double a = std::fabs(concentration);
  std::string text;
  if (a < 1e-20) {
    text = "0";
  } else if (const MolarPrefix prefix = PrefixFor(a); prefix.shift > 0) {
    const double s = a * prefix.multiplier;
    const int decade = Decade(s);
    const Pattern pattern = decade <= 0   ? MakePattern("0.00###")
                            : decade == 1 ? MakePattern("0.0###")
                                          : MakePattern("#.###");
    text = FormatPattern(s, pattern, separator) + prefix.letter + "M";
  } else if (Decade(a) >= 0) {
    text = FormatPattern(a, MakePattern("0.0"), separator) + "M";
  } else {
    text = FormatPattern(a, kConcentrationExponentPattern, separator) + "M";
  }
  return concentration < 0 ? ">" + text : text;
}

std::string FormatConcentrationExp(double concentration, char separator) {
  if (concentration == kDmsoCode) return "dmso";
  if (concentration == kNoConcentrationCode) return "x";
  if (!std::isfinite(concentration)) return NonFiniteText(concentration);
  const double a = std::fabs(concentration);
  const std::string text =
      a < 1e-20 ? "0" : FormatPattern(a, kConcentrationExponentPattern, separator);
  return concentration < 0 ? ">" + text : text;
}

double ParseNumber(std::string_view text, double defaultValue) {
  // Both separators are read as the decimal point, whatever the locale's is, so the
  // result does not depend on the locale and the conversion need not consult it.
  std::string kept;
  kept.reserve(text.size());
  bool inParentheses = false;
  for (const char c : text) {
    if (c == '(') {
      inParentheses = true;
    } else if (c == ')') {
      inParentheses = false;
    } else if (!inParentheses && IsNumberCharacter(c)) {
      kept += c == ',' ? '.' : c;
    }
  }
  const std::size_t first = kept.find_first_not_of(' ');
  if (first == std::string::npos) return defaultValue;
  const std::size_t last = kept.find(' ', first);
  const std::string_view number =
      std::string_view(kept).substr(first, last == std::string::npos ? last : last - first);
  double value = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // A partly read text (1.2.3, 5-3) or one outside the double range is unreadable.
  if (ec != std::errc() || end != number.data() + number.size()) return defaultValue;
  return value;
}

double ParseConcentration(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  const auto has = [](std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
  };
  if (has(lower, "---") || has(lower, "x")) return kNoConcentrationCode;
  if (has(lower, "d")) return kDmsoCode;
  double scale = 1;
  if (has(lower, "p")) {
    scale = 1e-12;
  } else if (has(lower, "n")) {
    scale = 1e-9;
  } else if (has(lower, "u") || has(text, "\xC2\xB5") || has(text, "\xCE\xBC")) {
    scale = 1e-6;  // also the micro sign and the Greek mu, as typed or pasted
  } else if (has(text, "m") || has(lower, "mm")) {
    // Our texts write the molar unit "M" after every amount (5.0M), so a single capital
    // M is the unit; milli is a lower-case m (5mM, 5 m) or a doubled MM.
    scale = 1e-3;
  }
  const double amount = ParseNumber(text, 0) * scale;
  // ">250nM" is how a negative amount ("greater than") is shown; read it back as such.
  return has(text, ">") ? -std::fabs(amount) : amount;
}

}  // namespace delvorin
