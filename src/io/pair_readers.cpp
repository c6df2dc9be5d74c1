// The plain pair tables: bare, headed and two-cell. They differ only in where the column
// count is taken and in what they tell about the curves.
#include "io/text_readers.h"
#include "io/text_scan.h"

namespace delvorin {
namespace {

using namespace textscan;

enum class PairLayout { Bare, Headed, TwoCell };

bool ReadPairTable(std::string_view text, PairLayout layout, ReadContext& context) {
  text = WithoutByteOrderMark(text);
  Lines lines(text);
  Line first;
  // A NUL byte anywhere makes the file binary; the first line's refusals read the same.
  if (!lines.Next(first) || !first.terminated || HoldsNulByte(first.text)) {
    return Refuse(context, kUnreadableFormat, kFileReadError);
  }
  // The "_Data" title's first character is no part of the columns.
  std::string_view counted = first.text;
  if (layout == PairLayout::TwoCell) counted.remove_prefix(counted.empty() ? 0 : 1);
  const int64_t n = PairedColumns(counted);
  if (n < 0) return Refuse(context, kUnreadableFormat, kFileReadError);
  // A bare table's first line is data; the others start on line 2.
  const size_t dataStart = layout == PairLayout::Bare ? 0 : lines.Position();
  const TextCensus census = TakeCensus(text, dataStart, PairLinesMiddle(text, dataStart));
  if (census.holdsNul) return Refuse(context, kUnreadableFormat, kFileReadError);
  const auto lineCount = static_cast<int64_t>(census.lineFeeds);
  if (!AllocateTable(n, lineCount, text.size(), context)) return false;

  StageBuffer& raw = context.Store.Raw();
  CurveInfo& info = context.Store.Info();
  for (int c = 0; c < raw.CurveCount; ++c) {
    const auto i = static_cast<size_t>(c);
    if (layout == PairLayout::TwoCell) {
      info.FlowCell[i] = c % 2 == 0 ? 1 : 2;
      info.Injection[i] = c / 2 + 1;
    } else {
      info.FlowCell[i] = 1;  // these tables say nothing of flow cells: one flow cell
      info.Injection[i] = c + 1;
    }
  }
  Lines data(text, dataStart);
  return ReadPairLines(data, lineCount, raw, raw.CurveCount, context, &census);
}

bool ReadPairFile(const std::string& path, PairLayout layout, ReadContext& context) {
  const auto text = LoadFile(path, context);
  return text && ReadPairTable(*text, layout, context);
}

}  // namespace

bool ReadBarePairsText(std::string_view text, ReadContext& context) {
  return ReadPairTable(text, PairLayout::Bare, context);
}
bool ReadHeadedPairsText(std::string_view text, ReadContext& context) {
  return ReadPairTable(text, PairLayout::Headed, context);
}
bool ReadTwoCellPairsText(std::string_view text, ReadContext& context) {
  return ReadPairTable(text, PairLayout::TwoCell, context);
}
bool ReadBarePairs(const std::string& path, ReadContext& context) {
  return ReadPairFile(path, PairLayout::Bare, context);
}
bool ReadHeadedPairs(const std::string& path, ReadContext& context) {
  return ReadPairFile(path, PairLayout::Headed, context);
}
bool ReadTwoCellPairs(const std::string& path, ReadContext& context) {
  return ReadPairFile(path, PairLayout::TwoCell, context);
}

}  // namespace delvorin
