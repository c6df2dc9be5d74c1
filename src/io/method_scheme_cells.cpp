// The Data page's injection table: written row by row with the hidden cells in parentheses
// (or " -" for a hidden "---"), read back cell by cell into the tables the "Rows:" and
// "Cols:" lines sized.
#include "io/method_scheme_cells.h"
#include "io/method_fields.h"

#include "core/analysis.h"
#include "io/method_numbers.h"
#include "io/method_parts.h"

namespace delvorin {

namespace {

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The cells of one row follow each other with a separator between them; the line of the
// next row, or a key line, starts at a line start.
class CellScanner {
 public:
  CellScanner(MethodText& text, int version)
      : text_(text), separator_(version >= 110 ? '\t' : ',') {}

  // The next cell text; false at the end of the text or when the line at hand is a
  // setting line (left to be read as one).
  bool Next(std::string_view& cell) {
    const std::string_view whole = text_.Whole();
    size_t p = text_.Position();
    if (p >= whole.size()) return false;
    const bool lineStart = p == 0 || whole[p - 1] == '\n';
    if (lineStart) {
      const size_t end = whole.find('\n', p);
      const std::string_view line = whole.substr(p, end == std::string_view::npos ? end : end - p);
      if (Contains(line, ":")) return false;
    }
    size_t e = p;
    while (e < whole.size() && !IsSeparator(whole[e])) ++e;
    cell = whole.substr(p, e - p);
    while (e < whole.size() && IsSeparator(whole[e])) ++e;
    text_.Seek(e);
    return true;
  }

 private:
  bool IsSeparator(char c) const { return c == separator_ || c == '\n' || c == '\r'; }

  MethodText& text_;
  char separator_;
};

// One cell of the file into the two injection tables.
void ReadSchemeCell(Analysis& a, int col, int row, std::string_view cell) {
  CellTable& conc = a.Page.Data.SchemeGrid;
  CellTable& analytes = a.Page.Compound.AnalyteSchemeGrid;
  conc.SetText(col, row, "");
  std::string text(cell);
  // An "x" is the no-concentration mark; a text with digits and an x ("3.5x") is a slip the
  // table shows as an error, and comes back as it was typed.
  const bool mark = Contains(text, "x") && text.find_first_of("0123456789") == std::string::npos;
  if (text == "-" || text == " -" || mark) text = " ---";
  if (Contains(text, "(")) {
    const size_t close = text.find(')');
    if (close == std::string::npos) return;
    conc.SetText(col, row, close >= 1 ? text.substr(1, close - 1) : std::string());
    conc.SetHidden(col, row, true);
    analytes.SetBlocked(col, row, true);
    return;
  }
  if (!conc.Contains(col, row)) return;
  conc.SetText(col, row, text.empty() ? std::string() : text.substr(1));
  if (Contains(conc.Text(col, row), "---")) {
    conc.SetHidden(col, row, true);
    analytes.SetBlocked(col, row, true);
  } else {
    analytes.SetText(col, row, "1");
  }
}

// A whole-number line value in [low, high]; false (and a problem noted) otherwise.
bool ReadCount(MethodReadState& s, std::string_view line, std::string_view v, int low, int high,
               int& n) {
  if (!ReadIntField(v, n)) {
    s.Problem(line, "no number");
    return false;
  }
  if (n < low || n > high) {
    s.Problem(line, "out of range");
    return false;
  }
  return true;
}

}  // namespace

void AppendSchemeCells(std::string& out, const Analysis& a) {
  const CellTable& grid = a.Page.Data.SchemeGrid;
  const int rows = a.Page.Data.RowUpDown.Position;
  const int cols = grid.ColCount() - 1;
  AppendF(out, "Rows: %d\n", rows);
  AppendF(out, "Cols: %d\n", cols);
  out += "Grid:\n";
  for (int row = 1; row <= rows; ++row) {
    for (int col = 1; col <= cols; ++col) {
      // A tab or line end inside a cell would shift every later cell.
      const std::string text = OneLineText(grid.Text(col, row));
      if (grid.Hidden(col, row) && Contains(text, "---"))
        out += " -";
      else if (grid.Hidden(col, row))
        out += "(" + text + ")";
      else
        out += " " + text;
      out += col < cols ? "\t" : "\n";
    }
  }
  out += "\n";
}

void ReadRowCountKey(MethodReadState& s, std::string_view line, std::string_view v) {
  UpDown& counter = s.a.Page.Data.RowUpDown;
  int n = 0;
  if (ReadCount(s, line, v, counter.Min, counter.Max, n)) counter.Position = n;
}

void ReadRowsKey(MethodReadState& s, std::string_view line, std::string_view v) {
  UpDown& counter = s.a.Page.Data.RowUpDown;
  int n = 0;
  if (!ReadCount(s, line, v, counter.Min, counter.Max, n)) return;
  counter.Position = n;
  s.rows = n;
  for (CellTable* table : {&s.a.Page.Data.SchemeGrid, &s.a.Page.Compound.AnalyteSchemeGrid})
    table->SetSize(table->ColCount(), n + 1);
}

void ReadColsKey(MethodReadState& s, std::string_view line, std::string_view v) {
  int m = 0;
  if (!ReadCount(s, line, v, 0, kMaxSchemeColumns, m)) return;
  s.cols = m;
  for (CellTable* table : {&s.a.Page.Data.SchemeGrid, &s.a.Page.Compound.AnalyteSchemeGrid})
    table->SetSize(m + 1, table->RowCount());
}

void ReadGridKey(MethodReadState& s, std::string_view line, std::string_view /*v*/) {
  s.gridRead = true;
  if (s.rows < 1 || s.cols < 1) return;
  CellScanner scanner(s.text, s.version);
  for (int row = 1; row <= s.rows; ++row) {
    for (int col = 1; col <= s.cols; ++col) {
      std::string_view cell;
      if (!scanner.Next(cell)) {
        s.Problem(line, "the injection table ends early");
        return;
      }
      ReadSchemeCell(s.a, col, row, cell);
    }
  }
}

}  // namespace delvorin
