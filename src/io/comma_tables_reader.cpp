// The comma-separated titled and headed pair tables. The structure checks, the allocation
// and the messages are those of the tab-separated readers; only the cells are found
// differently.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include "fit/number_text.h"
#include "io/comma_cells.h"
#include "io/comma_tables.h"
#include "io/text_scan.h"

namespace delvorin {
namespace {

using namespace textscan;

enum class CommaLayout { Titled, Headed };

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A cell that holds a number: an optional sign, then a digit, or a decimal separator and a
// digit. Empty cells, "NaN", "-" and words give no point.
bool HoldsNumber(std::string_view cell) {
  size_t i = cell.empty() || (cell[0] != '-' && cell[0] != '+') ? 0 : 1;
  if (i < cell.size() && (cell[i] == '.' || cell[i] == ',')) ++i;
  return i < cell.size() && IsDigit(cell[i]);
}

// Pairs of a title line: the cells must pair up; one empty cell after the last pair (a
// trailing comma) is allowed. -1 when they do not pair up.
int64_t PairedCells(std::string_view line) {
  const auto cells = static_cast<int64_t>(CountCommaCells(line));
  if (cells % 2 == 0) return cells / 2;
  const size_t last = line.find_last_not_of(' ');
  if (last != std::string_view::npos && line[last] == ',') return cells / 2;
  return -1;
}

// The data lines after the title: every line feed ends one, and a last line without one
// counts when it holds anything.
int64_t CountDataLines(std::string_view text, size_t from) {
  auto count = static_cast<int64_t>(CountLineFeeds(text, from));
  const size_t lastFeed = text.rfind('\n');
  const size_t tail = lastFeed == std::string_view::npos ? from : lastFeed + 1;
  if (tail >= from && tail < text.size()) {
    const std::string_view rest = text.substr(tail);
    if (rest.find_first_not_of(" \r") != std::string_view::npos) ++count;
  }
  return count;
}

// A decimal integer of at most nine digits at i, after blanks; i moves past it.
bool ReadInteger(std::string_view s, size_t& i, int64_t& value) {
  while (i < s.size() && s[i] == ' ') ++i;
  size_t end = i;
  while (end < s.size() && IsDigit(s[end]) && end - i < 10) ++end;
  if (end == i || end - i > 9) return false;
  std::from_chars(s.data() + i, s.data() + end, value);
  i = end;
  return true;
}

// A dash between blanks at i; i moves past it.
bool ReadDash(std::string_view s, size_t& i) {
  size_t j = i;
  while (j < s.size() && s[j] == ' ') ++j;
  if (j >= s.size() || s[j] != '-') return false;
  i = j + 1;
  return true;
}

// "...=<cell>-<cycle>..." or "...=<cell>-<reference>-<cycle>...", blanks allowed around
// the dashes. The reference flow cell says the curve was referenced already; the curve
// belongs to its measuring flow cell.
bool ReadCellAndCycle(std::string_view title, int64_t& cell, int64_t& cycle) {
  const size_t equals = title.find('=');
  if (equals == std::string_view::npos) return false;
  size_t i = equals + 1;
  if (!ReadInteger(title, i, cell) || !ReadDash(title, i) || !ReadInteger(title, i, cycle))
    return false;
  size_t j = i;
  int64_t third = 0;
  if (ReadDash(title, j) && ReadInteger(title, j, third)) cycle = third;
  return true;
}

// Flow cells and injections from the titles, curve by curve (the response title first,
// then the time title).
void ReadTitles(std::string_view titleLine, CurveInfo& info, int n) {
  std::unordered_map<int64_t, int> injectionOfCycle;
  int injections = 0;
  CommaCells cells(titleLine);
  for (int c = 0; c < n; ++c) {
    const auto i = static_cast<size_t>(c);
    std::string_view xTitle, yTitle;
    cells.Next(xTitle);
    cells.Next(yTitle);
    int64_t cell = 0;
    int64_t cycle = 0;
    if (!ReadCellAndCycle(yTitle, cell, cycle) && !ReadCellAndCycle(xTitle, cell, cycle)) {
      info.FlowCell[i] = 1;
      info.Injection[i] = ++injections;
      continue;
    }
    // Only the flow cells the program has; any other number belongs to none.
    info.FlowCell[i] = cell >= 1 && cell <= 4 ? static_cast<int>(cell) : 0;
    const auto [it, added] = injectionOfCycle.try_emplace(cycle, injections + 1);
    if (added) ++injections;
    info.Injection[i] = it->second;
  }
}

void ReadHeadings(std::string_view titleLine, CurveInfo& info, int n) {
  CommaCells cells(titleLine);
  for (int c = 0; c < n; ++c) {
    const auto i = static_cast<size_t>(c);
    std::string_view xTitle, yTitle;
    cells.Next(xTitle);
    cells.Next(yTitle);
    info.FlowCell[i] = 1;  // these tables say nothing of flow cells: one flow cell
    info.Injection[i] = c + 1;
    info.Concentration[i] = ConcentrationOfTitle(yTitle);
  }
}

// Reads up to count lines into the n curves; false (with "Unreadable format") when a cell
// of a pair is longer than any number an instrument writes.
bool ReadCommaLines(Lines& lines, int64_t count, StageBuffer& raw, ReadContext& context) {
  ProgressMeter meter(context.Ui, count);
  Line line;
  for (int64_t i = 0; i < count && lines.Next(line); ++i) {
    CommaCells cells(line.text);
    for (int c = 0; c < raw.CurveCount; ++c) {
      std::string_view x, y;
      if (!cells.Next(x) || !cells.Next(y)) break;
      if (x.size() >= kMaxCellCharacters || y.size() >= kMaxCellCharacters) {
        return Refuse(context, kUnreadableFormat, kFileReadError);
      }
      int32_t& points = raw.PointCount[static_cast<size_t>(c)];
      double xValue = 0;
      double yValue = 0;
      const PointRead read = ReadPoint(x, y, xValue, yValue);
      if (read == PointRead::NotNumber) context.Notes.NotNumber(c);
      if (read != PointRead::Point || points >= raw.Capacity) continue;
      const auto j = static_cast<size_t>(points);
      raw.X(c)[j] = xValue;
      raw.Y(c)[j] = yValue;
      raw.PointFlags(c)[j] = 0;
      ++points;
    }
    meter.After(i);
  }
  return true;
}

bool ReadCommaTable(std::string_view text, CommaLayout layout, ReadContext& context) {
  if (!PrepareText(text, context)) return false;
  Lines lines(text);
  Line title;
  if (!lines.Next(title) || !title.terminated) {
    return Refuse(context, kUnreadableFormat, kFileReadError);
  }
  const int64_t n = PairedCells(title.text);
  if (n < 0) return Refuse(context, kUnreadableFormat, kFileReadError);
  const int64_t lineCount = CountDataLines(text, lines.Position());
  if (!AllocateTable(n, lineCount, text.size(), context)) return false;

  StageBuffer& raw = context.Store.Raw();
  if (layout == CommaLayout::Titled) {
    ReadTitles(title.text, context.Store.Info(), raw.CurveCount);
  } else {
    ReadHeadings(title.text, context.Store.Info(), raw.CurveCount);
  }
  return ReadCommaLines(lines, lineCount, raw, context);
}

bool ReadCommaFile(const std::string& path, CommaLayout layout, ReadContext& context) {
  const auto text = LoadFile(path, context);
  return text && ReadCommaTable(*text, layout, context);
}

}  // namespace

double ConcentrationOfTitle(std::string_view title) {
  // The amount: digits with at most one decimal point, no exponent.
  size_t end = 0;
  bool point = false;
  while (end < title.size() && (IsDigit(title[end]) || (title[end] == '.' && !point))) {
    point = point || title[end] == '.';
    ++end;
  }
  if (end == 0 || !HoldsNumber(title.substr(0, end))) return 0;
  std::string_view unit = title.substr(end);
  while (!unit.empty() && unit.front() == ' ') unit.remove_prefix(1);
  // A molar unit, or none (taken as nM); anything else names no concentration.
  static constexpr std::string_view kPrefixes[][2] = {
      {"", "n"},          {"nM", "n"},        {"pM", "p"}, {"uM", "u"},
      {"\xC2\xB5M", "u"}, {"\xCE\xBCM", "u"}, {"mM", "m"}, {"M", "M"}};
  for (const auto& [written, prefix] : kPrefixes) {
    if (unit != written) continue;
    const double amount =
        ParseConcentration(std::string(title.substr(0, end)) + std::string(prefix));
    return std::isfinite(amount) && amount > 0 ? amount : 0;
  }
  return 0;
}

bool ReadCommaTitledPairsText(std::string_view text, ReadContext& context) {
  return ReadCommaTable(text, CommaLayout::Titled, context);
}
bool ReadCommaHeadedPairsText(std::string_view text, ReadContext& context) {
  return ReadCommaTable(text, CommaLayout::Headed, context);
}
bool ReadCommaTitledPairs(const std::string& path, ReadContext& context) {
  return ReadCommaFile(path, CommaLayout::Titled, context);
}
bool ReadCommaHeadedPairs(const std::string& path, ReadContext& context) {
  return ReadCommaFile(path, CommaLayout::Headed, context);
}

}  // namespace delvorin
