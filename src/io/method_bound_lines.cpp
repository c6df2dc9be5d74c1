// The Bound page's lines of the method file: the window and the table of bound responses,
// whose "X" marks the curves the user left out of the affinity analysis, and the
// "Each step" choice of single-cycle runs.
#include <algorithm>
#include <charconv>
#include <string>

#include "core/analysis.h"
#include "core/flags.h"
#include "core/pages/compound_handlers.h"
#include "io/method_file.h"
#include "io/method_numbers.h"
#include "io/method_parts.h"

namespace delvorin {

namespace {

void WriteBoundTable(std::string& out, const Analysis& a) {
  const StageBuffer& bound = a.Store.Slot(StageBound);
  if (!bound.Allocated() || bound.CurveCount == 0) return;
  const StageBuffer& raw = a.Store.Raw();
  const CurveInfo& info = a.Store.Info();
  out += "Point\tInj\tFc\tName\tConc\tResponse\tExclude\n";
  for (int c = 0; c < bound.CurveCount; ++c) {
    const auto r = static_cast<size_t>(bound.RawCurve[static_cast<size_t>(c)]);
    const int injection = info.Injection[r];
    AppendF(out, "%d\t%d\t%d\t%s\t%s\t%s", c + 1, injection, info.FlowCell[r],
            AnalyteNameOfInjection(a, injection).c_str(), ExpText(bound.X(c)[0], 3).c_str(),
            FixedText(bound.Y(c)[0], 3).c_str());
    if ((raw.CurveFlags[r] & CurveExcluded) != 0) out += "\tX";
    out += "\n";
  }
  out += "\n";
}

// A whole number at text[i], then the separators after it (tabs, blanks, commas).
bool NextWholeNumber(std::string_view text, size_t& i, int& n) {
  const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), n);
  if (ec != std::errc()) return false;
  i = static_cast<size_t>(end - text.data());
  while (i < text.size() && (text[i] == '\t' || text[i] == ' ' || text[i] == ',')) ++i;
  return true;
}

// A row of the table begins with its point number, injection and flow cell.
bool ReadBoundRow(std::string_view row, int& injection, int& flowCell) {
  size_t i = 0;
  int point = 0;
  return NextWholeNumber(row, i, point) && NextWholeNumber(row, i, injection) &&
         NextWholeNumber(row, i, flowCell);
}

void ExcludeCurve(Analysis& a, int injection, int flowCell) {
  StageBuffer& raw = a.Store.Raw();
  const CurveInfo& info = a.Store.Info();
  const size_t curves =
      std::min({static_cast<size_t>(std::max(raw.CurveCount, 0)), raw.CurveFlags.size(),
                info.FlowCell.size(), info.Injection.size()});
  for (size_t r = 0; r < curves; ++r) {
    if (info.FlowCell[r] == flowCell && info.Injection[r] == injection) {
      raw.CurveFlags[r] |= CurveExcluded;
      return;
    }
  }
}

// The table up to the line that ends it (shorter than two characters). A line that is no
// row of it ends it too and is read again as a key line.
void ReadBoundTable(MethodReadState& s) {
  std::string_view row;
  for (;;) {
    const size_t before = s.text.Position();
    if (!s.text.NextLine(row) || row.size() < 2) return;
    if (row.substr(0, 5) == "Point") continue;
    int injection = 0;
    int flowCell = 0;
    if (!ReadBoundRow(row, injection, flowCell)) {
      s.text.Seek(before);
      s.Problem(row, "not a row of the bound table");
      return;
    }
    if (s.dataLoaded && row.back() == 'X') ExcludeCurve(s.a, injection, flowCell);
  }
}

}  // namespace

void WriteBoundLines(std::string& out, const Analysis& a) {
  const BoundPage& page = a.Page.Bound;
  // Written only when on, so that files of runs without steps stay as they were.
  if (page.BoundPerStepCheck.Checked) out += "BoundEachStep: 1\n";
  // "Calc" stays ticked while a run finds no sample; the next run looks again.
  if (!a.Switch.Bound && !page.BoundCheck.Checked) return;
  AppendF(out, "Bound: %s\t%s\n", page.StartBoundBox.Text.c_str(), page.StopBoundBox.Text.c_str());
  WriteBoundTable(out, a);
}

void ReadBoundKey(MethodReadState& s, std::string_view line, std::string_view v) {
  if (line.substr(0, 13) == "BoundEachStep") {
    s.a.Page.Bound.BoundPerStepCheck.Checked = v.substr(0, 1) != "0";
    return;
  }
  std::string_view start;
  std::string_view stop;
  if (SplitFields(v, s.version, start, stop)) {
    BoundPage& page = s.a.Page.Bound;
    page.StartBoundBox.Text = std::string(start);
    page.StopBoundBox.Text = std::string(stop);
    page.BoundCheck.Checked = true;
    s.a.Switch.Bound = true;
    s.a.WindowSetByUser[StageBound] = true;
  } else {
    s.Problem(line, "start and stop expected");
  }
  ReadBoundTable(s);
}

}  // namespace delvorin
