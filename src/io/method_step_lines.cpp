// The step lines of the method file, written only for a flow cell set single cycle (so a
// method without steps saves as before): "Steps: FC BITS N" and N rows of start, end and
// concentration text, then for "Separate" one "CurveSteps: FC CURVE N ..." line per curve
// with rows of its own. The times are exact texts; a concentration text is one word, its
// blanks and percent signs written as %20 and %25 (a lone % stands for an empty text).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/analysis.h"
#include "io/method_fields.h"
#include "io/method_fit_groups.h"
#include "io/method_numbers.h"
#include "io/method_parts.h"
#include "io/method_text.h"

namespace delvorin {

namespace {

// Bits of the option word of a "Steps:" line.
constexpr int kForAllBit = 0x01;
constexpr int kJumpPerStepBit = 0x02;
constexpr int kCheckConcentrationsBit = 0x04;

int CurveCount(const Analysis& a) {
  return a.Store.Raw().CurveCount;
}

std::string EncodedText(const std::string& text) {
  if (text.empty()) return "%";
  std::string out;
  for (const char ch : text) {
    const auto u = static_cast<unsigned char>(ch);
    if (u <= ' ' || ch == '%') {
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", u);
      out += code;
    } else {
      out += ch;
    }
  }
  return out;
}

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

bool DecodedText(std::string_view word, std::string& text) {
  text.clear();
  if (word == "%") return true;
  for (size_t i = 0; i < word.size(); ++i) {
    if (word[i] != '%') {
      text += word[i];
      continue;
    }
    if (i + 2 >= word.size()) return false;
    const int hi = HexDigit(word[i + 1]), lo = HexDigit(word[i + 2]);
    if (hi < 0 || lo < 0) return false;
    text += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

void AppendRows(std::string& out, const std::vector<StepRow>& rows) {
  const size_t n = std::min(rows.size(), static_cast<size_t>(kMaxSteps));
  AppendF(out, " %zu", n);
  for (size_t i = 0; i < n; ++i)
    AppendF(out, " %s %s %s", RoundTripText(rows[i].Start).c_str(),
            RoundTripText(rows[i].End).c_str(), EncodedText(rows[i].Concentration).c_str());
}

// N rows from the rest of a line; false (nothing read) when they are not all there.
bool ReadRows(std::string_view& rest, std::vector<StepRow>& rows) {
  int n = 0;
  if (!ReadIntField(rest, n) || n < 0 || n > kMaxSteps) return false;
  rows.clear();
  for (int i = 0; i < n; ++i) {
    StepRow row;
    std::string_view word;
    if (!ReadRealField(rest, row.Start) || !ReadRealField(rest, row.End) ||
        !ReadWordField(rest, word) || !DecodedText(word, row.Concentration))
      return false;
    rows.push_back(std::move(row));
  }
  return true;
}

}  // namespace

void WriteStepLines(std::string& out, const Analysis& a) {
  for (int fc = 1; fc <= 4; ++fc) {
    const FlowCellSteps& steps = a.Page.Kinetics.Settings(fc).Steps;
    if (!steps.SingleCycle) continue;
    const int bits = (steps.ForAll ? kForAllBit : 0) | (steps.JumpPerStep ? kJumpPerStepBit : 0) |
                     (steps.CheckConcentrations ? kCheckConcentrationsBit : 0);
    AppendF(out, "Steps: %d %d", fc, bits);
    AppendRows(out, steps.Rows);
    out += "\n\n";
    for (const auto& [curve, rows] : steps.CurveRows) {
      if (steps.ForAll || curve < 0 || curve >= CurveCount(a)) continue;
      AppendF(out, "CurveSteps: %d %d", fc, curve);
      AppendRows(out, rows);
      out += "\n\n";
    }
  }
}

void ReadStepsKey(MethodReadState& s, std::string_view line, std::string_view v) {
  int fc = 0, bits = 0;
  std::vector<StepRow> rows;
  std::string_view rest = v;
  if (!ReadIntField(rest, fc) || !ReadIntField(rest, bits) || !ReadRows(rest, rows)) {
    s.Problem(line, "needs flow cell, options and the steps");
    return;
  }
  if (fc < 1 || fc > 4) {
    s.Problem(line, "no such flow cell");
    return;
  }
  FlowCellSteps& steps = s.a.Page.Kinetics.Settings(fc).Steps;
  steps.SingleCycle = true;
  steps.ForAll = (bits & kForAllBit) != 0;
  steps.JumpPerStep = (bits & kJumpPerStepBit) != 0;
  steps.CheckConcentrations = (bits & kCheckConcentrationsBit) != 0;
  steps.Rows = std::move(rows);
}

void ReadCurveStepsKey(MethodReadState& s, std::string_view line, std::string_view v) {
  int fc = 0, curve = -1;
  std::vector<StepRow> rows;
  std::string_view rest = v;
  if (!ReadIntField(rest, fc) || !ReadIntField(rest, curve) || !ReadRows(rest, rows)) {
    s.Problem(line, "needs flow cell, curve and the steps");
    return;
  }
  if (fc < 1 || fc > 4) {
    s.Problem(line, "no such flow cell");
    return;
  }
  // The rows of a curve belong to the data the method brought.
  if (!s.dataLoaded || curve < 0 || curve >= CurveCount(s.a)) return;
  s.a.Page.Kinetics.Settings(fc).Steps.CurveRows[curve] = std::move(rows);
}

}  // namespace delvorin
