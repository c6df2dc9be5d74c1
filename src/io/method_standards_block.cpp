#include "io/method_standards_block.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "fit/number_text.h"

namespace delvorin {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The words of a line, split at blanks and tabs.
std::vector<std::string_view> WordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// One standard as written: its value, then "*" when rejected. Older files follow each
// value with ", " instead of a tab, so a comma at the end of the word is a separator.
bool ParseStandardWord(std::string_view word, Standard& standard) {
  if (!word.empty() && word.back() == ',') word.remove_suffix(1);
  bool rejected = false;
  if (!word.empty() && word.back() == '*') {
    rejected = true;
    word.remove_suffix(1);
  }
  const double value = ParseNumber(word, std::numeric_limits<double>::quiet_NaN());
  if (std::isnan(value)) return false;
  standard = Standard{value, -1, -1, rejected ? kStandardRejected : kStandardFromFile};
  return true;
}

// A line of standards: at least one word, every word a standard, no key.
bool IsStandardsLine(std::string_view line, std::vector<std::string_view>& words) {
  if (line.find(':') != std::string_view::npos) return false;
  words = WordsOf(line);
  if (words.empty()) return false;
  Standard ignored;
  for (std::string_view w : words)
    if (!ParseStandardWord(w, ignored)) return false;
  return true;
}

// The five counts, separated by blanks, tabs or commas.
bool ReadCounts(std::string_view v, std::array<long long, 5>& counts) {
  size_t i = 0;
  for (long long& count : counts) {
    while (i < v.size() && (IsBlank(v[i]) || v[i] == ',')) ++i;
    const auto [end, ec] = std::from_chars(v.data() + i, v.data() + v.size(), count);
    if (ec != std::errc() || count < 0) return false;
    i = static_cast<size_t>(end - v.data());
  }
  return true;
}

}  // namespace

bool StandardsBlock::Empty() const {
  for (const std::vector<Standard>& list : Lists)
    if (!list.empty()) return false;
  return true;
}

bool ReadStandardsBlock(MethodReadState& s, std::string_view line, std::string_view v,
                        StandardsBlock& block) {
  block = StandardsBlock{};
  std::array<long long, 5> counts{};
  if (!ReadCounts(v, counts)) {
    s.Problem(line, "five counts of standards expected");
    return false;
  }
  std::vector<std::string_view> words;
  size_t next = 0;
  // The next standard's word from the lines that follow; false when the block has ended.
  auto nextWord = [&](std::string_view& word) {
    while (next >= words.size()) {
      const size_t before = s.text.Position();
      std::string_view l;
      if (!s.text.NextLine(l)) return false;
      if (!IsStandardsLine(l, words)) {
        s.text.Seek(before);
        words.clear();
        return false;
      }
      next = 0;
    }
    word = words[next++];
    return true;
  };
  for (size_t slot = 0; slot < counts.size(); ++slot) {
    for (long long i = 0; i < counts[slot]; ++i) {
      std::string_view word;
      if (!nextWord(word)) {
        s.Problem(line, "fewer standards than counted");
        return true;
      }
      Standard standard;
      ParseStandardWord(word, standard);
      if (standard.CurveMark == kStandardRejected) ++block.Rejected;
      block.Lists[slot].push_back(standard);
    }
  }
  if (next < words.size()) s.Problem(line, "more standards than counted");
  return true;
}

}  // namespace delvorin
