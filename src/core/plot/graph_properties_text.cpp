/*
 * Writes a graph property record as text in two-letter "key:value" pairs and reads it back.
 * Writing emits the keys in a fixed order through Append, AppendInt and AppendText. Reading
 * alternates NextKey, which finds the next key, with a Cursor that takes its value and moves the
 * caller's position forward. Numbers are written with a point and read with either separator, and
 * string values have the characters that would end them early blanked. A field whose key is
 * absent, or whose value does not parse, keeps the value it had before.
 */
#include "core/plot/graph_properties_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>

namespace delvorin {

namespace {

// A real number with a point whatever the locale of the C library.
void Append(std::string& out, const char* format, double value) {
  // snprintf returns the length it would have written, so a longer result is cut to the 63
  // characters the buffer holds.
  char buffer[64];
  const int n = std::snprintf(buffer, sizeof buffer, format, value);
  // On an encoding error or empty output nothing is appended, not even the key, which is part of
  // the format string.
  if (n <= 0) return;
  std::string text(buffer, std::min(static_cast<size_t>(n), sizeof buffer - 1));
  // Under a locale with a decimal comma, 1.5 comes out as "ps:1,50", and this turns it into
  // "ps:1.50". The keys in the formats hold no comma, so only the number changes.
  for (char& c : text)
    if (c == ',') c = '.';
  out.append(text);
}

// Bools and the int8_t label mode arrive here as small whole numbers through the conversion to
// long.
void AppendInt(std::string& out, const char* key, long value, char end) {
  out.append(key).append(":").append(std::to_string(value)).push_back(end);
}

// A string value with the characters that would end it early replaced by blanks.
std::string Clean(std::string_view text, bool tabEnds) {
  // tabEnds is set for values that are read back up to a tab (the font name and the axis titles).
  // The other values are read up to a line end, so they keep their tabs.
  std::string s(text);
  for (char& c : s)
    if (c == '\n' || c == '\r' || (tabEnds && c == '\t')) c = ' ';
  return s;
}

void AppendText(std::string& out, const char* key, std::string_view text, bool tabEnds, char end) {
  out.append(key).append(":").append(Clean(text, tabEnds)).push_back(end);
}

// Reading: a cursor over the text.
struct Cursor {
  std::string_view text;
  // This is a reference to the caller's offset, so every read advances it; that is how
  // ReadGraphPropsText reports where the record ended.
  size_t& pos;

  bool AtEnd() const { return pos >= text.size(); }
  void SkipSpace() {
    while (!AtEnd() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
  }
  // A whole number as "%d" reads it; false (nothing consumed but white space) without digits.
  bool Int(long& value) {
    SkipSpace();
    size_t p = pos;
    // std::from_chars takes a minus sign but no plus sign, so a leading plus is stepped over here.
    if (p < text.size() && text[p] == '+') ++p;
    const char* first = text.data() + p;
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
    // On failure only the skipped white space stays consumed, and the field being read keeps its
    // value.
    if (ec != std::errc()) return false;
    pos = static_cast<size_t>(end - text.data());
    return true;
  }
  // A real number; either decimal separator.
  bool Real(double& value) {
    SkipSpace();
    std::string token;
    size_t p = pos;
    if (p < text.size() && text[p] == '+') ++p;
    // The token gathers every character a number could use, exponent signs included: the writer's
    // "%.4le" gives for example "1.5000e-01". Commas become points, and the token is capped at 64
    // characters.
    while (p < text.size() && token.size() < 64) {
      const char c = text[p];
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == ',' || c == '-' ||
            c == '+'))
        break;
      token.push_back(c == ',' ? '.' : c);
      ++p;
    }
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec != std::errc()) return false;
    // from_chars may stop before the end of the token, so pos backs off by the unparsed tail. For
    // "2.5abc" the token is six characters and three are parsed, so pos ends just after "2.5".
    pos = p - (token.size() - static_cast<size_t>(end - token.data()));
    return true;
  }
  // The characters up to stop (consumed, not returned), or to the end of the text; a
  // carriage return before a line feed belongs to no value.
  std::string Until(char stop) {
    // When there is no stop, find returns npos, and min turns that into the end of the text.
    const size_t at = std::min(text.find(stop, pos), text.size());
    std::string_view value = text.substr(pos, at - pos);
    if (stop == '\n' && !value.empty() && value.back() == '\r') value.remove_suffix(1);
    // Only a stop that was actually found is consumed; at the end, pos stays at the size of the
    // text.
    pos = at < text.size() ? at + 1 : at;
    return std::string(value);
  }
};

bool IsLineStart(std::string_view text, size_t p) {
  return p == 0 || text[p - 1] == '\n';
}

// The next key: the two characters before the next ":". False at the end of the text, or
// (position left at the line's start) when a line begins with a longer word before its ":".
bool NextKey(Cursor& c, std::string& key) {
  // wordStart tracks the start of the current word and is reset after each line feed, tab or
  // blank.
  size_t wordStart = c.pos;
  for (size_t p = c.pos; p < c.text.size(); ++p) {
    const char ch = c.text[p];
    if (ch == ':') {
      // A method file's setting line starts with an alphanumeric word of three or more characters
      // that begins with a letter. "en:" and the record's own keys are two characters long, so
      // they never match.
      if (IsLineStart(c.text, wordStart) && p - wordStart > 2 &&
          std::all_of(c.text.begin() + static_cast<long>(wordStart),
                      c.text.begin() + static_cast<long>(p),
                      [](char k) { return std::isalnum(static_cast<unsigned char>(k)); }) &&
          std::isalpha(static_cast<unsigned char>(c.text[wordStart]))) {
        c.pos = wordStart;
        return false;
      }
      // The key is the two characters before the ":", whatever comes before them. So a value left
      // unread, such as the "5" in "zz:5\tcf:", is passed over and "cf" is found. A ":" less than
      // two characters after pos gives a shorter key, which matches none.
      key = std::string(
          c.text.substr(p >= c.pos + 2 ? p - 2 : c.pos, p >= c.pos + 2 ? 2 : p - c.pos));
      c.pos = p + 1;
      return true;
    }
    if (ch == '\n' || ch == '\t' || ch == ' ') wordStart = p + 1;
  }
  // No ":" is left, so the text is used up and the record ends unfinished.
  c.pos = c.text.size();
  return false;
}

void ReadInt(Cursor& c, int& field) {
  long v = 0;
  // A value without digits leaves the field as it was.
  if (c.Int(v)) field = static_cast<int>(v);
}

void ReadBool(Cursor& c, bool& field) {
  long v = 0;
  // Any nonzero number reads as true.
  if (c.Int(v)) field = v != 0;
}

// ic: the count, its line end, then that many lines added to the inset lines.
void ReadInsetLines(Cursor& c, TGraphPropData& r) {
  long n = 0;
  if (!c.Int(n)) return;
  // The rest of the count line is dropped, so the inset lines start on the next line.
  c.Until('\n');
  // Lines are added to those the record already holds. If the text ends before the count is
  // reached, the loop stops there, and Until removes a carriage return before each line feed.
  for (long i = 0; i < n && !c.AtEnd(); ++i) r.InsetLines.push_back(c.Until('\n'));
}

}  // namespace

void WriteGraphPropsText(std::string& out, const TGraphPropData& r) {
  // The record is written as six lines: switches and widths up to "af", then the four ranges, the
  // font, the titles, the legend and point-label settings, and finally the inset settings ending
  // with the line count "ic".
  AppendInt(out, "cf", r.CompFcNum, '\t');
  AppendInt(out, "gt", r.Type, '\t');
  AppendInt(out, "aw", r.AxisWidth, '\t');
  AppendInt(out, "cw", r.CurveWidth, '\t');
  AppendInt(out, "mw", r.ModelWidth, '\t');
  AppendInt(out, "sc", r.ShowCurve, '\t');
  AppendInt(out, "sp", r.ShowPoints, '\t');
  Append(out, "ps:%.2f\t", static_cast<double>(r.PointScale));
  AppendInt(out, "ax", r.AutoScaleX, '\t');
  AppendInt(out, "ay", r.AutoScaleY, '\t');
  AppendInt(out, "lx", r.LogScale, '\t');
  AppendInt(out, "sz", r.ShowZeroLines, '\t');
  AppendInt(out, "af", r.AutoFont, '\n');
  // "%.4le" gives five significant digits in exponent form; for example, 0.15 is written as
  // "xn:1.5000e-01".
  Append(out, "xn:%.4le\t", r.XMin);
  Append(out, "xx:%.4le\t", r.XMax);
  Append(out, "yn:%.4le\t", r.YMin);
  Append(out, "yx:%.4le\n", r.YMax);
  AppendInt(out, "fr", r.Font.Charset, '\t');
  // The colour is written as a signed 32-bit value. Reading casts the long back to uint32_t, so -1
  // comes back as 0xFFFFFFFF.
  AppendInt(out, "fc", static_cast<int32_t>(r.Font.Colour), '\t');
  AppendInt(out, "fh", r.Font.Height, '\t');
  // The font name is read back up to a tab, so its tabs are blanked. The graph title and the
  // point-label template below are read up to a line end, so they keep their tabs.
  AppendText(out, "fn", r.Font.Name, true, '\t');
  AppendInt(out, "fp", r.Font.Pitch, '\t');
  AppendInt(out, "fz", r.Font.Size, '\n');
  AppendText(out, "xt", r.XTitle, true, '\t');
  AppendText(out, "yt", r.YTitle, true, '\t');
  AppendText(out, "pt", r.GraphTitle, false, '\n');
  AppendInt(out, "lt", r.LabelMode, '\t');
  AppendInt(out, "ll", r.LegendLeft, '\t');
  AppendInt(out, "tl", r.LegendTop, '\t');
  AppendInt(out, "bl", r.LegendBox, '\t');
  AppendInt(out, "pa", r.PointLabelAngle, '\t');
  AppendText(out, "pl", r.PointLabelFormat, false, '\n');
  AppendInt(out, "si", r.InsetFlags, '\t');
  AppendInt(out, "li", r.InsetLeft, '\t');
  AppendInt(out, "ti", r.InsetTop, '\t');
  AppendInt(out, "bi", r.InsetBox, '\t');
  AppendInt(out, "eb", r.ErrorBars, '\t');
  // Written only when used, so that a record of a graph without it reads as before.
  if (r.ColourBy != 0) AppendInt(out, "cb", r.ColourBy, '\t');
  AppendInt(out, "ic", static_cast<long>(r.InsetLines.size()), '\n');
  for (const std::string& line : r.InsetLines) out.append(Clean(line, false)).push_back('\n');
  // "en:" ends the record for the reader; the empty line after it is left for the caller.
  out.append("en:\n\n");
}

bool IsGraphPropsKey(std::string_view key) {
  // The keys ReadGraphPropsText reads one value for.
  static constexpr std::array<std::string_view, 38> kKeys = {
      "cf", "gt", "aw", "cw", "mw", "sc", "sp", "ps", "ax", "ay", "lx", "sz", "af",
      "xn", "xx", "yn", "yx", "fr", "fc", "fh", "fn", "fp", "fz", "xt", "yt", "pt",
      "lt", "ll", "tl", "bl", "pa", "pl", "si", "li", "ti", "bi", "eb", "cb"};
  // This is a linear search over the 38 keys.
  return std::find(kKeys.begin(), kKeys.end(), key) != kKeys.end();
}

bool ReadGraphPropsText(std::string_view text, size_t& position, TGraphPropData& r) {
  // An offset past the text is clamped, so NextKey finds nothing and the call returns false.
  position = std::min(position, text.size());
  Cursor c{text, position};
  std::string key;
  while (NextKey(c, key)) {
    long v = 0;
    double d = 0;
    // At this point, position lies just after "en:".
    if (key == "en") return true;
    if (key == "cf")
      ReadInt(c, r.CompFcNum);
    else if (key == "gt")
      ReadInt(c, r.Type);
    else if (key == "aw")
      ReadInt(c, r.AxisWidth);
    else if (key == "cw")
      ReadInt(c, r.CurveWidth);
    else if (key == "mw")
      ReadInt(c, r.ModelWidth);
    else if (key == "pa")
      ReadInt(c, r.PointLabelAngle);
    else if (key == "si")
      ReadInt(c, r.InsetFlags);
    else if (key == "eb")
      ReadInt(c, r.ErrorBars);
    else if (key == "cb")
      ReadInt(c, r.ColourBy);
    else if (key == "sc")
      ReadBool(c, r.ShowCurve);
    else if (key == "sp")
      ReadBool(c, r.ShowPoints);
    else if (key == "ax")
      ReadBool(c, r.AutoScaleX);
    else if (key == "ay")
      ReadBool(c, r.AutoScaleY);
    else if (key == "lx")
      ReadBool(c, r.LogScale);
    else if (key == "sz")
      ReadBool(c, r.ShowZeroLines);
    else if (key == "af")
      ReadBool(c, r.AutoFont);
    else if (key == "ll")
      ReadBool(c, r.LegendLeft);
    else if (key == "tl")
      ReadBool(c, r.LegendTop);
    else if (key == "bl")
      ReadBool(c, r.LegendBox);
    else if (key == "li")
      ReadBool(c, r.InsetLeft);
    else if (key == "ti")
      ReadBool(c, r.InsetTop);
    else if (key == "bi")
      ReadBool(c, r.InsetBox);
    else if (key == "lt") {
      if (c.Int(v)) r.LabelMode = static_cast<int8_t>(v);
    } else if (key == "ps") {
      if (c.Real(d)) r.PointScale = static_cast<float>(d);
    } else if (key == "xn") {
      if (c.Real(d)) r.XMin = d;
    } else if (key == "xx") {
      if (c.Real(d)) r.XMax = d;
    } else if (key == "yn") {
      if (c.Real(d)) r.YMin = d;
    } else if (key == "yx") {
      if (c.Real(d)) r.YMax = d;
    } else if (key == "fr") {
      // Charset and pitch pass through uint8_t, so the value read is taken modulo 256: for
      // example, 300 becomes 44.
      if (c.Int(v)) r.Font.Charset = static_cast<uint8_t>(v);
    } else if (key == "fp") {
      if (c.Int(v)) r.Font.Pitch = static_cast<uint8_t>(v);
    } else if (key == "fc") {
      if (c.Int(v)) r.Font.Colour = static_cast<uint32_t>(v);
    } else if (key == "fh")
      ReadInt(c, r.Font.Height);
    else if (key == "fz")
      ReadInt(c, r.Font.Size);
    else if (key == "fn")
      r.Font.Name = c.Until('\t');
    else if (key == "xt")
      r.XTitle = c.Until('\t');
    else if (key == "yt")
      r.YTitle = c.Until('\t');
    else if (key == "pt")
      r.GraphTitle = c.Until('\n');
    else if (key == "pl")
      r.PointLabelFormat = c.Until('\n');
    else if (key == "ic")
      ReadInsetLines(c, r);
    // Any other key: its value is passed over by the next key search.
  }
  // This is reached at the end of the text, or before a setting line that NextKey stopped at, with
  // position left at that line's start.
  return false;
}

}  // namespace delvorin
