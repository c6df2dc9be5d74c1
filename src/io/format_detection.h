// Which reader understands a data file, decided from its first line alone.
#pragma once

#include <string_view>

namespace delvorin {

enum class ReaderKind {
  MethodFile,            // "Delvorin..." header
  Version3Table,         // `ReadVersion3Table`
  KeyedTable,            // `ReadKeyedTable`
  MultiChannelTable,     // `ReadMultiChannelTable`, with a channel mask
  InstrumentResultFile,  // compound-document signature
  NumberedXmlFiles,      // UTF-8 byte-order mark and "<?xml"
  RoiBlocks,             // "Beta 2"
  TwoCellPairs,          // "_Data"
  TitledPairs,           // "Fc" or "FC" anywhere
  HeadedPairs,           // some other letter than an exponent
  CommaTitledPairs,      // as TitledPairs, but cells separated by commas (no tab)
  CommaHeadedPairs,      // as HeadedPairs, but cells separated by commas (no tab)
  TidyTable,             // a title line naming time, response and columns of a long table
  BarePairs,             // numbers only
};

struct ReaderChoice {
  ReaderKind kind = ReaderKind::BarePairs;
  int channelMask = 0;  // MultiChannelTable only: bits 1, 2 and 4 for the channels
};

// firstLine: the bytes before the first line feed (a carriage return stays part of it, as
// the tests below only look at fixed positions and letters).
ReaderChoice ChooseReader(std::string_view firstLine);

// The reader's name for a choice ("ReadTitledPairs", ...).
const char* ReaderName(ReaderKind kind);

}  // namespace delvorin
