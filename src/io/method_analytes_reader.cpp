// Reads the analytes block of a method file: the count line ("Analytes:", or "Compounds:"
// in older files), one line per analyte ("1 250.0 Name\t17": number, weight, name and the
// colour word), then the Compound page's injection table, one line per table row.
#include <algorithm>
#include <string>

#include "core/analysis.h"
#include "core/load_services.h"
#include "fit/number_text.h"
#include "io/method_compound_text.h"
#include "io/method_fields.h"
#include "io/method_numbers.h"
#include "io/method_parts.h"

namespace delvorin {

namespace {

// As many analytes as the Number box takes.
constexpr int kMaxAnalytes = 10000;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// One analyte line taken apart. The name runs from the first character after the blanks
// that follow the weight up to the tab before the colour word, so an empty name stays
// empty.
struct AnalyteLine {
  std::string_view weight;
  std::string_view name;
  bool hasColour = false;
  bool colourRead = false;
  int colour = 0;
};

// "%d %[^ \t\n]": a number, a blank, then the weight. A count line that promises more rows
// than follow stops at the first line without this shape; rows of the injection table
// (cells separated by tabs or commas) never have it.
bool ParseAnalyteLine(std::string_view line, AnalyteLine& out) {
  int number = 0;
  if (!ReadIntField(line, number)) return false;
  if (line.empty() || line.front() != ' ') return false;
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  size_t i = 0;
  while (i < line.size() && !IsBlank(line[i])) ++i;
  if (i == 0) return false;
  out.weight = line.substr(0, i);
  while (i < line.size() && line[i] == ' ') ++i;
  const std::string_view rest = line.substr(i);
  const size_t tab = rest.find('\t');
  out.name = rest.substr(0, tab);
  out.hasColour = tab != std::string_view::npos;
  if (out.hasColour) {
    std::string_view word = rest.substr(tab + 1);
    out.colourRead = ReadIntField(word, out.colour);
  }
  return true;
}

// The number of lines from the text's position on that are analyte lines, up to `wanted`.
int AnalyteLinesAhead(MethodText& text, int wanted) {
  const size_t start = text.Position();
  int count = 0;
  std::string_view line;
  AnalyteLine parsed;
  while (count < wanted && text.NextLine(line) && ParseAnalyteLine(line, parsed)) ++count;
  text.Seek(start);
  return count;
}

// The weight as the table shows it: the number read back, in the shortest text that holds
// it, with the locale's decimal separator.
std::string WeightCell(std::string_view weight) {
  std::string text = RoundTripText(ParseNumber(weight, 0.0));
  const char separator = LocaleDecimalSeparator();
  for (char& c : text)
    if (c == '.') c = separator;
  return text;
}

void SetColourModes(CompoundPage& page, int bits) {
  page.AnalyteColourMode = 0;
  if (bits == kByAnalyteBits)
    page.AnalyteColourMode = 1;
  else if (bits == kByConcentrationBits)
    page.AnalyteColourMode = 2;
  else if (bits != 0)
    page.LigandColourMode = 1;
  // Colours by analyte or concentration leave no room for colours by flow cell.
  if (page.AnalyteColourMode != 0) page.LigandColourMode = 0;
  page.LigandColorButtonEnabled = page.AnalyteColourMode == 0;
  // The colour cells of the concentration mode show its gradient, which the colour word
  // keeps only in its mode bits.
  if (page.AnalyteColourMode == 2) {
    for (int row = 1; row <= page.AnalyteCount(); ++row)
      if (page.CompoundGrid.Text(kCompoundColour, row) == "0")
        page.CompoundGrid.SetText(kCompoundColour, row, std::to_string(kByConcentrationBits));
  }
}

// Reads the analyte lines into rows 1..count; returns the colour mode bits of the last row
// that had a colour word.
int ReadAnalyteRows(MethodReadState& s, int count, int lines) {
  CellTable& grid = s.a.Page.Compound.CompoundGrid;
  int bits = 0;
  std::string_view line;
  for (int i = 1; i <= lines && s.text.NextLine(line); ++i) {
    if (i > count) continue;  // beyond what the table takes
    AnalyteLine row;
    ParseAnalyteLine(line, row);  // counted as an analyte line, so it parses
    grid.SetText(0, i, std::to_string(i));
    grid.SetText(kCompoundWeight, i, WeightCell(row.weight));
    grid.SetText(kCompoundName, i, std::string(row.name));
    std::string colour = "1";
    if (row.hasColour && row.colourRead) {
      colour = std::to_string(row.colour & kColourNumberBits);
      bits = row.colour & kColourModeBits;
    } else if (row.hasColour) {
      s.Problem(line, "no colour number");
    }
    grid.SetText(kCompoundColour, i, std::move(colour));
  }
  return bits;
}

// The Compound page's injection table: s.rows lines of s.cols cells. A "-" cell is
// blocked; every other cell of an injection that is not hidden takes its text.
void ReadAnalyteSchemeCells(MethodReadState& s) {
  if (s.rows < 1 || s.cols < 1) return;
  CellTable& cells = s.a.Page.Compound.AnalyteSchemeGrid;
  const CellTable& scheme = s.a.Page.Data.SchemeGrid;
  const bool older = s.version < 110;
  const char separator = older ? ',' : '\t';
  for (int row = 1; row <= s.rows; ++row) {
    const size_t before = s.text.Position();
    std::string_view line;
    if (!s.text.NextLine(line)) {
      s.Problem("", "analyte injection table ends early");
      return;
    }
    // A setting line or the blank line after the table: the table ended early.
    if (line.empty() || line.find(':') != std::string_view::npos) {
      s.Problem(line, "analyte injection table ends early");
      s.text.Seek(before);
      return;
    }
    size_t start = 0;
    for (int col = 1; col <= s.cols && start <= line.size(); ++col) {
      const size_t end = std::min(line.find(separator, start), line.size());
      std::string_view text = line.substr(start, end - start);
      start = end + 1;
      // Older files put a blank before every cell.
      if (older && !text.empty() && text.front() == ' ') text.remove_prefix(1);
      if (!cells.Contains(col, row)) continue;
      if (text == "-") {
        cells.SetBlocked(col, row, true);
        continue;
      }
      if (scheme.Hidden(col, row)) continue;
      cells.SetText(col, row, std::string(text));
    }
  }
}

}  // namespace

void ReadAnalytesKey(MethodReadState& s, std::string_view line, std::string_view v) {
  int wanted = 0;
  if (!ReadIntField(v, wanted) || wanted < 1) {
    s.Problem(line, "no analyte count");
    return;
  }
  // Never more rows than the lines that follow hold.
  const int lines = AnalyteLinesAhead(s.text, wanted);
  if (lines < wanted) s.Problem(line, "fewer analyte lines follow");
  if (lines < 1) return;
  const int count = std::min(lines, kMaxAnalytes);
  if (count < lines) s.Problem(line, "more analytes than the table takes");

  CompoundPage& page = s.a.Page.Compound;
  page.NumCompoundBox.Text = std::to_string(count);
  page.CompoundUpDown.Position = count;
  page.CompoundGrid.SetSize(page.CompoundGrid.ColCount(), count + 1);
  const int bits = ReadAnalyteRows(s, count, lines);
  SetColourModes(page, bits);

  RefillAnalyteList(s.a);
  ListBox& list = s.a.AnalyteListBox;
  if (s.selectedAnalyte >= 0 && s.selectedAnalyte < static_cast<int>(list.Items.size()))
    list.ItemIndex = s.selectedAnalyte;

  ReadAnalyteSchemeCells(s);
}

}  // namespace delvorin
