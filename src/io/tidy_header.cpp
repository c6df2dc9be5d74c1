// The title line of a long table: which column holds what, found by the words of the
// titles ("Analyte_concentration_micromolar_constant", "Time (s)", "Flow cell").
#include <string>
#include <vector>

#include "io/tidy_cells.h"
#include "io/tidy_table.h"

namespace delvorin {
namespace {

enum class Column { Other, Time, Response, Concentration, Cycle, FlowCell };

bool IsWordByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || u >= 0x80;
}

// Folds ASCII letters only; non-ASCII bytes pass through unchanged, so "µM" becomes the bytes that
// MolarPerUnit compares with "µm".
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The title's words in lower case: runs of letters, digits and non-ASCII bytes (so that
// "µM" stays one word).
std::vector<std::string> WordsOf(std::string_view title) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : title) {
    if (IsWordByte(c)) {
      word += Lower(c);
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

bool OneOf(const std::string& word, std::initializer_list<std::string_view> names) {
  for (const std::string_view name : names)
    if (word == name) return true;
  return false;
}

// The first word decides time, response, cycle or flow cell before any "conc" word is looked for,
// so "Time conc" is a time column. "Analyte_concentration_micromolar_constant" splits at the
// underscores into four words, and "concentration" makes it a concentration column.
Column KindOf(const std::vector<std::string>& words) {
  if (words.empty()) return Column::Other;
  const std::string& first = words.front();
  if (OneOf(first, {"time", "t"})) return Column::Time;
  if (OneOf(first, {"signal", "response", "ru", "y"})) return Column::Response;
  if (OneOf(first, {"cycle", "curve", "sensor"})) return Column::Cycle;
  if (OneOf(first, {"fc", "flowcell", "channel"})) return Column::FlowCell;
  if (first == "flow" && words.size() > 1 && words[1] == "cell") return Column::FlowCell;
  for (const std::string& word : words)
    if (word.rfind("conc", 0) == 0) return Column::Concentration;
  return Column::Other;
}

// The molar amount of one unit of a concentration column, from its title's words.
double MolarPerUnit(const std::vector<std::string>& words) {
  // The first word that names a unit wins: "Conc (nM)" gives words "conc" and "nm", so 1e-9. A
  // title with no unit word reads as M.
  for (const std::string& w : words) {
    if (OneOf(w, {"micromolar", "um", "\xC2\xB5m", "\xCE\xBCm"})) return 1e-6;
    if (OneOf(w, {"nanomolar", "nm"})) return 1e-9;
    if (OneOf(w, {"picomolar", "pm"})) return 1e-12;
    if (OneOf(w, {"millimolar", "mm"})) return 1e-3;
  }
  return 1;
}

// Only the first column of each kind is kept; later titles of the same kind are ignored.
void Take(int& column, int index) {
  if (column < 0) column = index;
}

}  // namespace

TidyHeader ReadTidyHeader(std::string_view titleLine) {
  TidyHeader header;
  // One tab anywhere in the title line makes every line of the table tab-separated.
  header.Tabs = titleLine.find('\t') != std::string_view::npos;
  TidyCells cells(titleLine, header.Tabs);
  std::string_view title;
  for (int index = 0; cells.Next(title); ++index) {
    const std::vector<std::string> words = WordsOf(title);
    switch (KindOf(words)) {
      case Column::Time:
        // Every time title is counted, not only the first kept, so that a pair table with repeated
        // time titles can be told apart.
        ++header.TimeTitles;
        Take(header.Time, index);
        break;
      case Column::Response:
        Take(header.Response, index);
        break;
      case Column::Concentration:
        // The unit comes only from the first concentration title, the same column that Take keeps.
        if (header.Concentration < 0) header.MolarPerUnit = MolarPerUnit(words);
        Take(header.Concentration, index);
        break;
      case Column::Cycle:
        Take(header.Cycle, index);
        break;
      case Column::FlowCell:
        Take(header.FlowCell, index);
        break;
      case Column::Other:
        break;
    }
  }
  return header;
}

bool LooksLikeTidyHeader(std::string_view firstLine) {
  // A leading UTF-8 byte order mark would otherwise become part of the first title's words.
  if (firstLine.substr(0, 3) == "\xEF\xBB\xBF") firstLine.remove_prefix(3);
  const TidyHeader h = ReadTidyHeader(firstLine);
  // The test needs exactly one time title and a response title, plus at least one concentration,
  // cycle or flow cell title.
  if (h.TimeTitles != 1 || h.Response < 0) return false;
  return h.Concentration >= 0 || h.Cycle >= 0 || h.FlowCell >= 0;
}

}  // namespace delvorin
