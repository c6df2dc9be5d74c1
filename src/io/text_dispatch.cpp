#include "io/text_dispatch.h"

#include "io/text_readers.h"

namespace delvorin {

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
  auto result = [](bool read) { return read ? TextReadResult::Read : TextReadResult::Failed; };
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
      size_t position = 0;
      return result(ReadTitledPairs(text, position, context));
    }
    case ReaderKind::HeadedPairs:
      return result(ReadHeadedPairsText(text, context));
    case ReaderKind::BarePairs:
      return result(ReadBarePairsText(text, context));
    case ReaderKind::MethodFile:
    case ReaderKind::InstrumentResultFile:
    case ReaderKind::NumberedXmlFiles:
      break;
  }
  return TextReadResult::NotTextReader;
}

}  // namespace delvorin
