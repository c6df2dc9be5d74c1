// Pair tables whose titles name flow cell and cycle, "081208a Fc=2 - 5_X\t081208a Fc=2 -
// 5_Y", as our own export writes them.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>

#include "io/text_readers.h"
#include "io/text_scan.h"

namespace delvorin {
namespace {

using namespace textscan;

// A title without a readable cycle number still needs a key of its own.
constexpr int64_t kNoCycle = std::numeric_limits<int64_t>::min();

int64_t CycleAt(std::string_view title, size_t i) {
  while (i < title.size() && (title[i] == ' ' || title[i] == '\t')) ++i;
  if (i < title.size() && title[i] == '+') ++i;
  int64_t cycle = 0;
  const char* first = title.data() + i;
  const auto [end, ec] = std::from_chars(first, title.data() + title.size(), cycle);
  return ec == std::errc() && end != first ? cycle : kNoCycle;
}

// Flow cells and injections from the titles. Each curve's two titles hold an "=" each; the
// flow-cell digit and cycle follow the second. Curves whose titles do not have that form
// (exports that write "Fc 2-1; Cy 4") become injections of their own on flow cell 1, as the
// curves of tables that name no flow cell do; a digit the program has no flow cell for
// (0, 5 to 9, a letter) gives flow cell 0, which no per-flow-cell step takes.
void ReadTitles(std::string_view title, CurveInfo& info, int n) {
  std::unordered_map<int64_t, int> injectionOfCycle;
  int injections = 0;
  size_t pos = 0;
  bool titlesRemain = true;
  for (int c = 0; c < n; ++c) {
    const auto i = static_cast<size_t>(c);
    size_t second = std::string_view::npos;
    if (titlesRemain) {
      const size_t first = title.find('=', pos);
      if (first != std::string_view::npos) second = title.find('=', first + 1);
      titlesRemain = second != std::string_view::npos && second + 1 < title.size();
    }
    if (!titlesRemain) {
      info.FlowCell[i] = 1;
      info.Injection[i] = ++injections;
      continue;
    }
    const char cell = title[second + 1];
    // Only the flow cells the program has; anything else belongs to none.
    info.FlowCell[i] = cell >= '1' && cell <= '4' ? cell - '0' : 0;
    pos = std::min(title.size(), second + 4);  // past the digit and the " -" after it
    const auto [it, added] = injectionOfCycle.try_emplace(CycleAt(title, pos), injections + 1);
    if (added) ++injections;
    info.Injection[i] = it->second;
  }
}

// Each curve's title in the file: its X column's title without the "_X" the exporters add
// ("081208a Fc=2 - 5_X" gives "081208a Fc=2 - 5"), else its Y column's; curves past the
// titles keep none.
void KeepCurveTitles(std::string_view title, CurveInfo& info, int n) {
  info.SourceTitle.resize(static_cast<size_t>(n));
  size_t pos = 0;
  const auto nextCell = [&]() {
    const size_t tab = std::min(title.find('\t', pos), title.size());
    std::string_view cell = title.substr(pos, tab - pos);
    pos = std::min(tab + 1, title.size() + 1);
    while (!cell.empty() && (cell.back() == ' ' || cell.back() == '\r')) cell.remove_suffix(1);
    return cell;
  };
  for (int c = 0; c < n && pos <= title.size(); ++c) {
    std::string_view x = nextCell();
    const std::string_view y = pos <= title.size() ? nextCell() : std::string_view();
    if (x.size() > 2 && (x.ends_with("_X") || x.ends_with("_x"))) x.remove_suffix(2);
    info.SourceTitle[static_cast<size_t>(c)] = std::string(x.empty() ? y : x);
  }
}

}  // namespace

bool ReadTitledPairs(std::string_view text, size_t& position, ReadContext& context) {
  if (position > text.size()) return Refuse(context, kUnreadableFormat, kFileReadError);
  if (position == 0 && WithoutByteOrderMark(text).size() != text.size()) position = 3;
  Lines lines(text, position);
  Line title;
  // A NUL byte anywhere makes the file binary; the title's refusals read the same.
  if (!lines.Next(title) || !title.terminated || HoldsNulByte(title.text)) {
    return Refuse(context, kUnreadableFormat, kFileReadError);
  }
  const int64_t n = PairedColumns(title.text);
  if (n < 0) return Refuse(context, kUnreadableFormat, kFileReadError);
  const size_t dataStart = lines.Position();
  const TextCensus census = TakeCensus(text, dataStart, PairLinesMiddle(text, dataStart));
  if (census.holdsNul) return Refuse(context, kUnreadableFormat, kFileReadError);
  const auto lineCount = static_cast<int64_t>(census.lineFeeds);
  if (!AllocateTable(n, lineCount, text.size() - position, context)) return false;

  StageBuffer& raw = context.Store.Raw();
  ReadTitles(title.text, context.Store.Info(), raw.CurveCount);
  KeepCurveTitles(title.text, context.Store.Info(), raw.CurveCount);
  const bool read = ReadPairLines(lines, lineCount, raw, raw.CurveCount, context, &census);
  position = lines.Position();
  return read;
}

bool ReadTitledPairs(const std::string& path, ReadContext& context) {
  const auto text = LoadFile(path, context);
  if (!text) return false;
  size_t position = 0;
  return ReadTitledPairs(*text, position, context);
}

}  // namespace delvorin
