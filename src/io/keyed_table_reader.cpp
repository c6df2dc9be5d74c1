// Keyed tables: a version line, set-up rows keyed by their first four characters, a
// "Time" title row, then the data. One layout has X/Y pairs, the other a time column and
// a column per channel for each curve.
#include <algorithm>
#include <vector>

#include "io/text_readers.h"
#include "io/text_scan.h"
#include "io/value_row.h"

namespace delvorin {
namespace {

using namespace textscan;

struct KeyedLayout {
  int64_t curves = 0;
  int64_t lines = 0;
  size_t dataStart = 0;
  std::vector<double> concentrations;
  double flowRate = 0;
};

int64_t PairCurves(std::string_view rest) {
  return PairedColumns(rest);
}

// "Time1\tData1\tSimulation1\tTime2...": a curve starts at every tab followed by "T".
int64_t ChannelCurves(std::string_view rest) {
  int64_t tabsBeforeT = 0;
  for (size_t i = 0; i + 1 < rest.size(); ++i) tabsBeforeT += rest[i] == '\t' && rest[i + 1] == 'T';
  return tabsBeforeT + 1;
}

struct KeyError {
  std::string_view key;
  std::string_view message;
};
constexpr KeyError kKeyedRows[] = {{"Conc", "Error in concs"},
                                   {"Star", "Error in start time"},
                                   {"Stop", "Error in stop time"},
                                   {"RInd", "Error in ref ind"},
                                   {"Flow", "Error in flow"}};

// Reads everything up to the data, so that a bad set-up row is refused before StageRaw
// is touched.
bool ReadLayout(std::string_view text, int64_t (*countCurves)(std::string_view),
                ReadContext& context, KeyedLayout& layout) {
  Lines lines(text);
  Line line;
  if (!lines.Next(line) || !line.terminated) {
    return Refuse(context, kUnreadableFormat, kFileReadError);
  }
  const size_t setUpStart = lines.Position();
  // The title row is the first that starts with "Time"; the set-up rows lie before it.
  bool titleFound = false;
  size_t setUpEnd = setUpStart;
  while (lines.Next(line)) {
    if (line.text.substr(0, 4) == "Time") {
      titleFound = true;
      break;
    }
    setUpEnd = lines.Position();
  }
  if (!titleFound || !line.terminated) return Refuse(context, kUnreadableFormat, kFileReadError);
  const std::string_view titleRest = line.text.substr(4);
  layout.dataStart = lines.Position();
  layout.curves = countCurves(titleRest);
  if (layout.curves < 0) return Refuse(context, kUnreadableFormat, kFileReadError);
  layout.lines = static_cast<int64_t>(CountLineFeeds(text, layout.dataStart));
  if (layout.curves < 1 || layout.lines < 2) return Refuse(context, kPoorlyFormatted, kLoadError);
  if (!FitsPointBudget(layout.curves, layout.lines, text.size())) {
    return Refuse(context, kUnreadableFormat, kFileReadError);
  }

  const int n = static_cast<int>(layout.curves);
  layout.concentrations.assign(static_cast<size_t>(n), 0.0);
  Lines setUp(text.substr(0, setUpEnd), setUpStart);
  while (setUp.Next(line)) {
    const std::string_view key = line.text.substr(0, 4);
    const std::string_view rest = line.text.substr(std::min<size_t>(4, line.text.size()));
    for (const KeyError& row : kKeyedRows) {
      if (key != row.key) continue;
      bool scanned = false;
      if (key == "Conc") {
        scanned = ReadValueRow(rest, n, layout.concentrations);
      } else if (key == "Flow") {
        scanned = ReadValueRow(rest, 1, std::span(&layout.flowRate, 1));
      } else {
        scanned = ReadValueRow(rest, n, {});
      }
      if (!scanned) return Refuse(context, row.message, kFileReadError);
    }
  }
  return true;
}

bool StartKeyedTable(std::string_view& text, int64_t (*countCurves)(std::string_view),
                     ReadContext& context, KeyedLayout& layout) {
  if (!PrepareText(text, context)) return false;
  if (!ReadLayout(text, countCurves, context, layout)) return false;
  if (!AllocateTable(layout.curves, layout.lines, text.size(), context)) return false;
  CurveInfo& info = context.Store.Info();
  for (size_t c = 0; c < layout.concentrations.size(); ++c) {
    info.FlowCell[c] = 1;
    info.Injection[c] = static_cast<int>(c) + 1;
    info.Concentration[c] = layout.concentrations[c];
  }
  // A flow rate of 0 is no flow rate; the setting keeps what it had.
  if (layout.flowRate != 0 && context.SetFlowRate) context.SetFlowRate(layout.flowRate);
  return true;
}

// The next tab-separated field of a line; ended is set when it was the line's last.
std::string_view NextField(std::string_view line, size_t& pos, bool& ended) {
  const size_t tab = line.find('\t', pos);
  ended = tab == std::string_view::npos;
  const size_t end = ended ? line.size() : tab;
  const std::string_view field = line.substr(pos, end - pos);
  pos = ended ? line.size() : end + 1;
  return field;
}

// The number at the start of a field, as "%[^ \t\n]" finds it; empty when the field is
// empty or starts with a blank.
std::string_view LeadingToken(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && !IsCellStop(field[i])) ++i;
  return field.substr(0, i);
}

bool ReadChannelLines(Lines& lines, int64_t count, int mask, ReadContext& context) {
  StageBuffer& raw = context.Store.Raw();
  const int readBit = mask & -mask;
  ProgressMeter meter(context.Ui, count);
  Line line;
  for (int64_t i = 0; i < count && lines.Next(line); ++i) {
    size_t pos = 0;
    bool ended = false;
    for (int c = 0; c < raw.CurveCount && !ended; ++c) {
      const std::string_view time = NextField(line.text, pos, ended);
      if (time.size() + 1 > kMaxCellCharacters) {
        return Refuse(context, kUnreadableFormat, kFileReadError);
      }
      if (ended) break;
      const std::string_view timeToken = LeadingToken(time);
      int32_t& points = raw.PointCount[static_cast<size_t>(c)];
      for (int bit = 1; bit <= 4 && !ended; bit <<= 1) {
        if ((mask & bit) == 0) continue;
        const std::string_view field = NextField(line.text, pos, ended);
        if (field.size() + 1 > kMaxCellCharacters) {
          return Refuse(context, kUnreadableFormat, kFileReadError);
        }
        if (bit != readBit) continue;
        double x = 0;
        double y = 0;
        const PointRead read = ReadPoint(timeToken, LeadingToken(field), x, y);
        if (read == PointRead::NotNumber) context.Notes.NotNumber(c);
        if (read != PointRead::Point || points >= raw.Capacity) continue;
        raw.X(c)[static_cast<size_t>(points)] = x;
        raw.Y(c)[static_cast<size_t>(points)] = y;
        ++points;
      }
    }
    meter.After(i);
  }
  return true;
}

}  // namespace

bool ReadKeyedTableText(std::string_view text, ReadContext& context) {
  KeyedLayout layout;
  if (!StartKeyedTable(text, &PairCurves, context, layout)) return false;
  Lines data(text, layout.dataStart);
  StageBuffer& raw = context.Store.Raw();
  return ReadPairLines(data, layout.lines, raw, raw.CurveCount, context);
}

bool ReadMultiChannelTableText(std::string_view text, int channelMask, ReadContext& context) {
  // Only channels 1, 2 and 4 exist; a mask without any of them names nothing to read.
  const int mask = channelMask & 7;
  if (mask == 0) return Refuse(context, kUnreadableFormat, kFileReadError);
  KeyedLayout layout;
  if (!StartKeyedTable(text, &ChannelCurves, context, layout)) return false;
  Lines data(text, layout.dataStart);
  return ReadChannelLines(data, layout.lines, mask, context);
}

bool ReadKeyedTable(const std::string& path, ReadContext& context) {
  const auto text = LoadFile(path, context);
  return text && ReadKeyedTableText(*text, context);
}

bool ReadMultiChannelTable(const std::string& path, int channelMask, ReadContext& context) {
  const auto text = LoadFile(path, context);
  return text && ReadMultiChannelTableText(*text, channelMask, context);
}

}  // namespace delvorin
