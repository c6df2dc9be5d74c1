// Version 3 tables: three lines of set-up, a title line, a concentration row with a label
// and a value for each curve, then X/Y pairs.
#include <vector>

#include "io/text_readers.h"
#include "io/text_scan.h"

namespace delvorin {
namespace {

using namespace textscan;

std::string_view NextToken(std::string_view row, size_t& i) {
  while (i < row.size() && (row[i] == ' ' || row[i] == '\t')) ++i;
  const size_t start = i;
  while (i < row.size() && !IsCellStop(row[i])) ++i;
  return row.substr(start, i - start);
}

// One "label value" per curve. Labels stand in the X columns and values in the Y columns,
// so a label may follow a tab as well as a blank.
bool ReadConcentrationRow(std::string_view row, std::vector<double>& concentrations) {
  size_t i = 0;
  for (double& concentration : concentrations) {
    if (NextToken(row, i).empty()) return false;
    const std::string_view value = NextToken(row, i);
    if (value.empty()) return false;
    concentration = FastNumber(value);
  }
  return true;
}

}  // namespace

bool ReadVersion3TableText(std::string_view text, ReadContext& context) {
  if (!PrepareText(text, context)) return false;
  Lines lines(text);
  Line line;
  for (int k = 0; k < 4; ++k) {
    if (!lines.Next(line) || !line.terminated) {
      return Refuse(context, kUnreadableFormat, kFileReadError);
    }
  }
  // The title line's first character is no part of the columns.
  if (line.text.empty()) return Refuse(context, kUnreadableFormat, kFileReadError);
  const int64_t n = PairedColumns(line.text.substr(1));
  if (n < 0) return Refuse(context, kUnreadableFormat, kFileReadError);
  // The concentration row is counted with the data lines and gives no points.
  const auto lineCount = static_cast<int64_t>(CountLineFeeds(text, lines.Position()));
  if (n < 1 || lineCount < 2) return Refuse(context, kPoorlyFormatted, kLoadError);
  if (!FitsPointBudget(n, lineCount, text.size())) {
    return Refuse(context, kUnreadableFormat, kFileReadError);
  }
  std::vector<double> concentrations(static_cast<size_t>(n), 0.0);
  if (!lines.Next(line) || !ReadConcentrationRow(line.text, concentrations)) {
    return Refuse(context, kUnreadableFormat, kFileReadError);
  }
  if (!AllocateTable(n, lineCount, text.size(), context)) return false;

  StageBuffer& raw = context.Store.Raw();
  CurveInfo& info = context.Store.Info();
  for (size_t c = 0; c < static_cast<size_t>(raw.CurveCount); ++c) {
    info.FlowCell[c] = 1;
    info.Injection[c] = static_cast<int>(c) + 1;
    info.Concentration[c] = concentrations[c];
  }
  return ReadPairLines(lines, lineCount - 1, raw, raw.CurveCount, context);
}

bool ReadVersion3Table(const std::string& path, ReadContext& context) {
  const auto text = LoadFile(path, context);
  return text && ReadVersion3TableText(*text, context);
}

}  // namespace delvorin
