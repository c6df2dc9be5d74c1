/*
 * ReadTextTable switches on the reader kind and runs the matching text reader on the whole text.
 * Every reader's true or false then passes through Checked, which turns a read that succeeded but
 * stored no point into a refusal with "Unreadable format". The method file, instrument result and
 * numbered XML kinds fall out of the switch to NotTextReader, and IsTextTable answers false for
 * exactly those three.
 */
#include "io/text_dispatch.h"

#include <algorithm>

#include "io/comma_tables.h"
#include "io/text_readers.h"
#include "io/text_scan.h"
#include "io/tidy_table.h"

namespace delvorin {

namespace {

// A table whose lines gave no point at all (a title line over empty or unreadable lines)
// holds nothing to analyse.
bool HoldsAnyPoint(const CurveStore& store) {
  // PointCount holds one count per curve of the raw stage, so a stage with no curves also gives
  // false.
  const std::vector<int32_t>& counts = store.Raw().PointCount;
  return std::any_of(counts.begin(), counts.end(), [](int32_t n) { return n > 0; });
}

TextReadResult Checked(bool read, ReadContext& context) {
  // A reader's own false is passed on as it is, with no second message.
  if (!read) return TextReadResult::Failed;
  if (!HoldsAnyPoint(context.Store)) {
    textscan::Refuse(context, textscan::kUnreadableFormat, textscan::kFileReadError);
    return TextReadResult::Failed;
  }
  return TextReadResult::Read;
}

}  // namespace

// The three false cases must stay in step with the last cases of ReadTextTable's switch.
bool IsTextTable(ReaderKind kind) {
  switch (kind) {
    case ReaderKind::MethodFile:
    case ReaderKind::InstrumentResultFile:
    case ReaderKind::NumberedXmlFiles:
      return false;
    default:
      return true;
  }
}

TextReadResult ReadTextTable(const ReaderChoice& choice, std::string_view text,
                             ReadContext& context) {
  auto result = [&context](bool read) { return Checked(read, context); };
  switch (choice.kind) {
    case ReaderKind::Version3Table:
      return result(ReadVersion3TableText(text, context));
    case ReaderKind::KeyedTable:
      return result(ReadKeyedTableText(text, context));
    case ReaderKind::MultiChannelTable:
      return result(ReadMultiChannelTableText(text, choice.channelMask, context));
    case ReaderKind::RoiBlocks:
      return result(ReadRoiBlocksText(text, context));
    case ReaderKind::TwoCellPairs:
      return result(ReadTwoCellPairsText(text, context));
    case ReaderKind::TitledPairs: {
      // The title line is taken from the text's first byte, and the position the reader ends at is
      // not used here.
      size_t position = 0;
      return result(ReadTitledPairs(text, position, context));
    }
    case ReaderKind::HeadedPairs:
      return result(ReadHeadedPairsText(text, context));
    case ReaderKind::BarePairs:
      return result(ReadBarePairsText(text, context));
    case ReaderKind::CommaTitledPairs:
      return result(ReadCommaTitledPairsText(text, context));
    case ReaderKind::CommaHeadedPairs:
      return result(ReadCommaHeadedPairsText(text, context));
    case ReaderKind::TidyTable:
      return result(ReadTidyTableText(text, context));
    case ReaderKind::MethodFile:
    case ReaderKind::InstrumentResultFile:
    case ReaderKind::NumberedXmlFiles:
      // These kinds break out of the switch rather than return, so they reach NotTextReader below.
      break;
  }
  return TextReadResult::NotTextReader;
}

}  // namespace delvorin
