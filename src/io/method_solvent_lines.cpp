// The Dmso page's lines of the method file: the correction's window and type, the file the
// standards came from, the standards themselves and the curves the user rejected.
#include <charconv>
#include <string>
#include <vector>

#include "core/analysis.h"
#include "core/flags.h"
#include "io/method_file.h"
#include "io/method_numbers.h"
#include "io/method_parts.h"
#include "io/method_standards_block.h"

namespace delvorin {

namespace {

bool StandardsFromFile(const Analysis& a) {
  return a.Page.Dmso.DMSOGroup.ItemIndex == 3;
}

// The loaded curve of a standard taken from the data, or -1.
int CurveOfStandard(const Analysis& a, const Standard& standard) {
  const int curve = standard.CurveMark;
  return curve >= 0 && curve < a.Store.Raw().CurveCount ? curve : -1;
}

bool IsExcludedByUser(const Analysis& a, const Standard& standard) {
  const int curve = CurveOfStandard(a, standard);
  return curve >= 0 &&
         (a.Store.Raw().CurveFlags[static_cast<size_t>(curve)] & StandardExcluded) != 0;
}

bool IsRejected(const Analysis& a, const Standard& standard) {
  return standard.CurveMark == kStandardRejected || IsExcludedByUser(a, standard);
}

// Items of a list: each followed by a tab, the last by a line end.
void AppendList(std::string& out, const std::vector<std::string>& items) {
  for (size_t i = 0; i < items.size(); ++i) {
    out += items[i];
    out += i + 1 < items.size() ? '\t' : '\n';
  }
}

void WriteStandards(std::string& out, const Analysis& a) {
  const SolventStandards& st = a.Standards;
  AppendF(out, "Standards: ");
  std::vector<std::string> counts;
  for (const std::vector<Standard>& list : st.Lists) counts.push_back(std::to_string(list.size()));
  AppendList(out, counts);
  for (const std::vector<Standard>& list : st.Lists) {
    std::vector<std::string> values;
    for (const Standard& standard : list)
      values.push_back(FixedText(standard.Value, 4) + (IsRejected(a, standard) ? "*" : ""));
    AppendList(out, values);
  }
  if (StandardsFromFile(a)) return;
  std::vector<std::string> rejected;
  for (const std::vector<Standard>& list : st.Lists)
    for (const Standard& standard : list)
      if (IsExcludedByUser(a, standard)) rejected.push_back(std::to_string(standard.CurveMark));
  if (rejected.empty()) return;
  out += "Rejected:\n";
  AppendList(out, rejected);
}

// The whole numbers of a line (blanks and tabs between them); false when anything else is
// on it or it is empty.
bool WholeNumbersOf(std::string_view line, std::vector<long long>& numbers) {
  numbers.clear();
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    long long n = 0;
    const auto [end, ec] = std::from_chars(line.data() + i, line.data() + line.size(), n);
    if (ec != std::errc()) return false;
    numbers.push_back(n);
    i = static_cast<size_t>(end - line.data());
    if (i < line.size() && line[i] != ' ' && line[i] != '\t') return false;
  }
  return !numbers.empty();
}

}  // namespace

void WriteSolventLines(std::string& out, const Analysis& a) {
  if (!a.Switch.Solvent) return;
  const DmsoPage& page = a.Page.Dmso;
  // Standards from a file keep the fit order the file gave them; the line says which.
  const bool linear =
      page.DMSOGroup.ItemIndex == 1 || (StandardsFromFile(a) && a.Standards.FitOrder == 1);
  AppendF(out, "DMSO: %s\t%s\t%s\n", page.StartDMSOBox.Text.c_str(), page.StopDMSOBox.Text.c_str(),
          linear ? "linear" : "poly2");
  if (StandardsFromFile(a)) AppendF(out, "DMSOSource: %s\n", page.DMSOFileBox.Text.c_str());
  WriteStandards(out, a);
  out += "\n";
}

void ReadDmsoSourceKey(MethodReadState& s, std::string_view /*line*/, std::string_view v) {
  DmsoPage& page = s.a.Page.Dmso;
  page.DMSOFileBox.Text = std::string(v);
  page.DMSOFileBox.Enabled = true;
  page.DMSOGroup.ItemIndex = 3;
  s.a.Switch.Solvent = true;
}

void ReadDmsoKey(MethodReadState& s, std::string_view line, std::string_view v) {
  std::string_view start;
  std::string_view rest;
  std::string_view stop;
  std::string_view type;
  if (!SplitFields(v, s.version, start, rest) || !SplitFields(rest, s.version, stop, type)) {
    s.Problem(line, "start, stop and type expected");
    return;
  }
  Analysis& a = s.a;
  DmsoPage& page = a.Page.Dmso;
  page.StartDMSOBox.Text = std::string(start);
  page.StopDMSOBox.Text = std::string(stop);
  a.Standards.FitOrder = !type.empty() && type[0] == 'l' ? 1 : 2;
  // A "DMSOSource:" line read before this one has chosen the standards of a file; the type
  // then only says how they are fitted.
  if (page.DMSOGroup.ItemIndex != 3) {
    page.DMSOGroup.ItemIndex = a.Standards.FitOrder;
    page.DMSOFileBox.Enabled = false;
  }
  a.Switch.Solvent = true;
  a.WindowSetByUser[StageSolvent] = true;
}

void ReadStandardsKey(MethodReadState& s, std::string_view line, std::string_view v) {
  StandardsBlock block;
  if (!ReadStandardsBlock(s, line, v, block)) return;
  s.rejectedRead = block.Rejected;
  // Standards of the data are taken again from the data by the next run (the curves the
  // user rejected come back with "Rejected:"); those of a file exist only here, so they
  // are kept even when the method comes without its data.
  if (!s.dataLoaded && !StandardsFromFile(s.a)) return;
  for (size_t slot = 0; slot < block.Lists.size(); ++slot) {
    std::vector<Standard>& list = s.a.Standards.Lists[slot];
    list.insert(list.end(), block.Lists[slot].begin(), block.Lists[slot].end());
  }
}

void ReadRejectedKey(MethodReadState& s, std::string_view line, std::string_view /*v*/) {
  // The curve numbers follow on lines of their own, one for each standard read with a "*".
  int taken = 0;
  bool tooMany = false;
  std::vector<long long> numbers;
  do {
    const size_t before = s.text.Position();
    std::string_view l;
    if (!s.text.NextLine(l)) break;
    if (!WholeNumbersOf(l, numbers)) {
      s.text.Seek(before);
      break;
    }
    StageBuffer& raw = s.a.Store.Raw();
    for (long long n : numbers) {
      if (taken == s.rejectedRead) {
        tooMany = true;
        break;
      }
      ++taken;
      if (s.dataLoaded && n >= 0 && n < raw.CurveCount &&
          static_cast<size_t>(n) < raw.CurveFlags.size())
        raw.CurveFlags[static_cast<size_t>(n)] |= StandardExcluded;
    }
  } while (taken < s.rejectedRead);
  if (tooMany) s.Problem(line, "more rejected curves than rejected standards");
  if (taken < s.rejectedRead) s.Problem(line, "fewer rejected curves than rejected standards");
}

}  // namespace delvorin
