// What a chop does around the curves: the injection tables' cells follow the new injection
// numbers, the time windows are checked against the new time range, and the cut times are
// read and written as the batch command's control text.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "core/analysis.h"
#include "core/dialogs/chop.h"
#include "core/load_services.h"
#include "core/scheme.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

struct SchemeEntry {
  std::string text;
  uint32_t flags = 0;
};

// The entries of one table, cell by cell in injection order, each written back into the
// table laid out with `rows` data rows.
void WriteEntries(CellTable& table, const std::vector<SchemeEntry>& entries, int rows) {
  // The column count is the entry count divided by rows, rounded up, so a partly filled last
  // column still gets its own column. For example, 7 entries in 3 rows give (7 + 2) / 3 = 3
  // columns. The table gains one more column and row for its header column and row, and rows must
  // be at least 1.
  const int cols = static_cast<int>((entries.size() + static_cast<size_t>(rows) - 1) /
                                    static_cast<size_t>(rows));
  table.SetSize(cols + 1, rows + 1);
  for (int col = 1; col <= cols; ++col)
    for (int row = 1; row <= rows; ++row) {
      // Every data cell is blanked first, so cells past the last entry in the last column end up
      // empty instead of keeping old text or marks.
      table.SetText(col, row, std::string());
      table.SetFlags(col, row, 0);
    }
  for (size_t i = 0; i < entries.size(); ++i) {
    // Entry i goes to the cell of injection i + 1, so the list's order becomes the injection
    // numbering.
    const CellPos cell = InjectionCell(static_cast<int>(i) + 1, rows);
    table.SetText(cell.col, cell.row, entries[i].text);
    table.SetFlags(cell.col, cell.row, entries[i].flags);
  }
}

}  // namespace

// Walks the Data page's table column by column and, within a column, row by row, skipping the
// header row and column. A selected cell is copied n + 1 times in a row and any other cell once,
// and the analyte table's cell at the same place is copied alongside it. For example, with n = 2 a
// selected B2 followed by B3 gives B2, B2, B2, B3, so everything after B2 moves down by two
// injections. Both tables are then rewritten from these lists.
void RepeatSchemeCells(Analysis& a, int n) {
  CellTable& conc = a.Page.Data.SchemeGrid;
  CellTable& analytes = a.Page.Compound.AnalyteSchemeGrid;
  std::vector<SchemeEntry> concEntries;
  std::vector<SchemeEntry> analyteEntries;
  for (int col = 1; col < conc.ColCount(); ++col) {
    for (int row = 1; row < conc.RowCount(); ++row) {
      const SchemeEntry c{conc.Text(col, row), conc.Flags(col, row)};
      const SchemeEntry s{analytes.Text(col, row), analytes.Flags(col, row)};
      const int copies = conc.Selected(col, row) ? n + 1 : 1;
      for (int k = 0; k < copies; ++k) {
        concEntries.push_back(c);
        analyteEntries.push_back(s);
      }
    }
  }
  // With no data cells at all, both tables are left as they are.
  if (concEntries.empty()) return;
  // Both tables are laid out with the Rows counter's row count, so copies that run past the bottom
  // of a column wrap into the next column.
  const int rows = a.Page.Data.Rows();
  WriteEntries(conc, concEntries, rows);
  WriteEntries(analytes, analyteEntries, rows);
}

// The range is taken from the raw stage after the chop, so it is the pieces' own shifted time
// span. For example, a crop window of 50 to 450 s against a new range of 0 to 300 s has its stop
// outside, so both of its boxes are cleared.
void RefitTimeWindowsAfterChop(Analysis& a) {
  const std::pair<double, double> range = a.Store.StageTimeRange(StageRaw);
  const double first = range.first;
  const double last = range.second;
  auto outside = [first, last](double t) { return t < first || t > last; };
  Pages& p = a.Page;
  struct Window {
    int stage;
    EditBox* start;
    EditBox* stop;
  };
  const Window windows[] = {{StageZero, &p.Zero.StartZeroBox, &p.Zero.StopZeroBox},
                            {StageCrop, &p.Crop.StartCropBox, &p.Crop.StopCropBox},
                            {StageAlign, &p.Align.StartAlignBox, &p.Align.StopAlignBox},
                            {StageSolvent, &p.Dmso.StartDMSOBox, &p.Dmso.StopDMSOBox},
                            {StageBound, &p.Bound.StartBoundBox, &p.Bound.StopBoundBox}};
  for (const Window& w : windows) {
    // Each end is read with the matching data edge as ParseNumber's fallback. The window is
    // dropped when either end lies outside [first, last].
    const double start = ParseNumber(w.start->Text, first);
    const double stop = ParseNumber(w.stop->Text, last);
    if (!outside(start) && !outside(stop)) continue;
    w.start->Text.clear();
    w.stop->Text.clear();
    // The default window that replaces it follows the data until the user sets one again.
    a.WindowSetByUser[static_cast<size_t>(w.stage)] = false;
    a.HeldWindows[static_cast<size_t>(w.stage)] = HeldWindow{};
  }
  // These two single times are only cleared; no user flag or held window belongs to them.
  for (EditBox* box : {&p.Dmso.InjEndBox, &p.Kinetics.EndKinBox})
    if (outside(ParseNumber(box->Text, first))) box->Text.clear();
  // Runs after all the clearing, so the default windows are built against the new range.
  DefaultTimeWindows(a);
}

// Splits the text at every comma or semicolon and trims only spaces from each part. Every part
// must read entirely as one finite number. For example, "100, 250.5" gives 100 and 250.5, while
// "", "100," and "100;;250" each contain an empty part and return false.
bool ParseChopCuts(const std::string& text, std::vector<double>& cuts) {
  std::vector<double> read;
  size_t at = 0;
  // The test uses <= so that text ending in a separator still yields a final empty part, which is
  // then refused. After the last part, at becomes text.size() + 1 and the loop ends.
  while (at <= text.size()) {
    size_t end = text.find_first_of(",;", at);
    if (end == std::string::npos) end = text.size();
    std::string_view part(text.data() + at, end - at);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    double t = 0.0;
    const auto [stop, ec] = std::from_chars(part.data(), part.data() + part.size(), t);
    // from_chars must consume the whole part, so "100s" fails. The isfinite test refuses "inf" and
    // "nan", which from_chars accepts.
    if (part.empty() || ec != std::errc() || stop != part.data() + part.size() || !std::isfinite(t))
      return false;
    read.push_back(t);
    at = end + 1;
  }
  // The times are sorted, so "250,100" becomes 100, 250; duplicate times are kept.
  std::sort(read.begin(), read.end());
  // The caller's vector is replaced only on success; on false it keeps its old cuts.
  cuts = std::move(read);
  return true;
}

// Joins the shortest round-trip form of each time with commas and no spaces, so ParseChopCuts
// reads the text back to the same values. For example, {100, 250.5} becomes "100,250.5". A value
// that to_chars cannot write adds nothing after its comma.
std::string ChopCutsText(const std::vector<double>& cuts) {
  std::string text;
  for (double t : cuts) {
    if (!text.empty()) text += ',';
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, t);
    text.append(buffer, ec == std::errc() ? end : buffer);
  }
  return text;
}

}  // namespace delvorin
