// The long table reader: a first walk over the rows finds the curves, their sizes and their
// injections, a second stores the points.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

#include "io/text_scan.h"
#include "io/tidy_cells.h"
#include "io/tidy_curves.h"
#include "io/tidy_table.h"

namespace delvorin {
namespace {

using namespace textscan;

// The cells of a row that the table's columns name (empty for the columns it lacks).
struct Row {
  std::string_view time, response, concentration, cycle, flowCell;
};

void CellsOf(std::string_view line, const TidyHeader& h, Row& row) {
  row = Row{};
  TidyCells cells(line, h.Tabs);
  std::string_view cell;
  const int last = std::max({h.Time, h.Response, h.Concentration, h.Cycle, h.FlowCell});
  for (int i = 0; i <= last && cells.Next(cell); ++i) {
    if (i == h.Time) row.time = cell;
    if (i == h.Response) row.response = cell;
    if (i == h.Concentration) row.concentration = cell;
    if (i == h.Cycle) row.cycle = cell;
    if (i == h.FlowCell) row.flowCell = cell;
  }
}

double ConcentrationOf(const Row& row, const TidyHeader& h) {
  double value = 0;
  if (!ReadDataNumber(row.concentration, value)) return std::numeric_limits<double>::quiet_NaN();
  return value * h.MolarPerUnit;
}

// The flow cell a cell names: its first number ("2", "Fc2", "FC 2-1"), when the program
// has that flow cell; 0 (none) otherwise.
int FlowCellOf(std::string_view cell) {
  const size_t first = cell.find_first_of("0123456789");
  if (first == std::string_view::npos) return 0;
  int value = 0;
  const auto [end, error] = std::from_chars(cell.data() + first, cell.data() + cell.size(), value);
  (void)end;
  return error == std::errc() && value >= 1 && value <= 4 ? value : 0;
}

// What one walk over the rows does with each row that has a time.
enum class Walk { Count, Store };

// Walks the data rows; false when they make too many curves. Storing, it writes the points
// into raw and counts the cells that are not numbers.
bool WalkRows(std::string_view text, size_t from, const TidyHeader& h, Walk walk,
              TidyCurves& curves, ReadContext& context, int64_t& rows) {
  Lines lines(text, from);
  Line line;
  Row row;
  StageBuffer& raw = context.Store.Raw();
  ProgressMeter meter(context.Ui, std::max<int64_t>(rows, 1));
  int64_t i = 0;
  for (; lines.Next(line); ++i) {
    if (walk == Walk::Store) meter.After(i);
    CellsOf(line.text, h, row);
    const int current = std::max(0, curves.Last());
    double t = 0;
    if (row.time.empty() || IsLabelCell(row.time)) continue;
    if (!ReadDataNumber(row.time, t)) {
      if (walk == Walk::Store) context.Notes.NotNumber(current);
      continue;
    }
    const int c = curves.Place(t, ConcentrationOf(row, h), row.cycle, row.flowCell);
    if (c < 0) return false;
    double y = 0;
    if (row.response.empty()) continue;
    if (!ReadDataNumber(row.response, y)) {
      if (walk == Walk::Store) context.Notes.NotNumber(c);
      continue;
    }
    TidyCurve& curve = curves.Curves()[static_cast<size_t>(c)];
    if (walk == Walk::Store) {
      int32_t& points = raw.PointCount[static_cast<size_t>(c)];
      if (points >= raw.Capacity) continue;
      const auto j = static_cast<size_t>(points++);
      raw.X(c)[j] = t;
      raw.Y(c)[j] = y;
      raw.PointFlags(c)[j] = 0;
    } else {
      ++curve.Points;
    }
  }
  rows = i;
  curves.Finish();
  return true;
}

// Flow cells, injections, concentrations and steps of the curves found. Curves of the same
// cycle (or, without a cycle column, the same place on their flow cell) share an injection.
void FillInfo(const TidyCurves& curves, const TidyHeader& h, ReadContext& context) {
  CurveInfo& info = context.Store.Info();
  // The injection the table records: the first one that ends before its curve does (the
  // first step of a single cycle). A constant concentration column records none.
  for (const TidyCurve& curve : curves.Curves()) {
    if (!curve.FirstInjectionEnds) continue;
    if (context.SetInjection)
      context.SetInjection(curve.FirstInjection.Start, curve.FirstInjection.End);
    break;
  }
  std::unordered_map<std::string, int> injectionOf;
  std::unordered_map<std::string, int> placeOnFlowCell;
  for (size_t c = 0; c < curves.Curves().size(); ++c) {
    const TidyCurve& curve = curves.Curves()[c];
    info.FlowCell[c] = h.FlowCell < 0 ? 1 : FlowCellOf(curve.FlowCell);
    const std::string key =
        h.Cycle >= 0 ? curve.Cycle : std::to_string(++placeOnFlowCell[curve.FlowCell]);
    const auto [it, added] = injectionOf.try_emplace(key, static_cast<int>(injectionOf.size()) + 1);
    info.Injection[c] = it->second;
    info.Concentration[c] = std::isfinite(curve.TopConcentration) ? curve.TopConcentration : 0;
    info.FileSteps[c] = curve.Steps;
    if (curve.Injections > kMaxSteps) {
      context.Notes.leftOut.push_back("curve " + std::to_string(c + 1) + ": " +
                                      std::to_string(curve.Injections) +
                                      " injections, more than one curve can hold; read as one");
    }
  }
}

}  // namespace

bool ReadTidyTableText(std::string_view text, ReadContext& context) {
  if (!PrepareText(text, context)) return false;
  Lines lines(text);
  Line title;
  if (!lines.Next(title)) return Refuse(context, kUnreadableFormat, kFileReadError);
  const TidyHeader h = ReadTidyHeader(title.text);
  if (h.Time < 0 || h.Response < 0) return Refuse(context, kUnreadableFormat, kFileReadError);

  TidyCurves counted;
  int64_t rows = 0;
  if (!WalkRows(text, lines.Position(), h, Walk::Count, counted, context, rows)) {
    return Refuse(context, kUnreadableFormat, kFileReadError);
  }
  int64_t capacity = 2;
  for (const TidyCurve& curve : counted.Curves()) capacity = std::max(capacity, curve.Points);
  const auto n = static_cast<int64_t>(counted.Curves().size());
  if (!AllocateTable(n, capacity, text.size(), context)) return false;
  FillInfo(counted, h, context);
  TidyCurves stored;
  return WalkRows(text, lines.Position(), h, Walk::Store, stored, context, rows);
}

bool ReadTidyTable(const std::string& path, ReadContext& context) {
  const auto text = LoadFile(path, context);
  return text && ReadTidyTableText(*text, context);
}

}  // namespace delvorin
