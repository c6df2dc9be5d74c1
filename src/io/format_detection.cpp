#include "io/format_detection.h"

#include "io/tidy_table.h"

namespace delvorin {

namespace {

// A position beyond the end of the line never matches.
bool At(std::string_view t, size_t i, char c) {
  return i < t.size() && t[i] == c;
}

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

int SetBitCount(int d) {
  return ((d & 1) != 0) + ((d & 2) != 0) + ((d & 4) != 0);
}

}  // namespace

ReaderChoice ChooseReader(std::string_view t) {
  if (t.substr(0, 8) == "Delvorin") return {ReaderKind::MethodFile};
  if (At(t, 0, 'V') && At(t, 8, '3') && !At(t, 6, '.')) return {ReaderKind::Version3Table};
  if (At(t, 0, 'V') && At(t, 5, '3') && At(t, 7, '2')) return {ReaderKind::KeyedTable};
  if (At(t, 0, 'V') && At(t, 5, '3') && (At(t, 7, '3') || At(t, 7, '4'))) {
    const int d = t.size() > 8 ? t[8] - '0' : -1;
    if (d >= 1 && d <= 7 && SetBitCount(d) >= 2) return {ReaderKind::MultiChannelTable, d};
    return {ReaderKind::KeyedTable};
  }
  if (t.substr(0, 8) == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
    return {ReaderKind::InstrumentResultFile};
  // Newer exports of the same series leave out the byte-order mark.
  if (t.substr(0, 8) == "\xEF\xBB\xBF<?xml" || t.substr(0, 5) == "<?xml")
    return {ReaderKind::NumberedXmlFiles};
  if (t.substr(0, 6) == "Beta 2") return {ReaderKind::RoiBlocks};
  if (t.substr(0, 5) == "_Data") return {ReaderKind::TwoCellPairs};
  // Before the pair tables: a long table may name a flow cell column "FC".
  if (LooksLikeTidyHeader(t)) return {ReaderKind::TidyTable};
  // A title line with commas and no tab cannot pair its columns by tabs: it is the comma
  // form of the same table.
  const bool commas =
      t.find('\t') == std::string_view::npos && t.find(',') != std::string_view::npos;
  if (t.find("Fc") != std::string_view::npos || t.find("FC") != std::string_view::npos)
    return {commas ? ReaderKind::CommaTitledPairs : ReaderKind::TitledPairs};
  for (char c : t)
    if (IsLetter(c) && c != 'E' && c != 'e')
      return {commas ? ReaderKind::CommaHeadedPairs : ReaderKind::HeadedPairs};
  return {ReaderKind::BarePairs};
}

const char* ReaderName(ReaderKind kind) {
  switch (kind) {
    case ReaderKind::MethodFile:
      return "ReadMethodFile";
    case ReaderKind::Version3Table:
      return "ReadVersion3Table";
    case ReaderKind::KeyedTable:
      return "ReadKeyedTable";
    case ReaderKind::MultiChannelTable:
      return "ReadMultiChannelTable";
    case ReaderKind::InstrumentResultFile:
      return "ReadInstrumentResultFile";
    case ReaderKind::NumberedXmlFiles:
      return "ReadNumberedXmlFiles";
    case ReaderKind::RoiBlocks:
      return "ReadRoiBlocks";
    case ReaderKind::TwoCellPairs:
      return "ReadTwoCellPairs";
    case ReaderKind::TitledPairs:
      return "ReadTitledPairs";
    case ReaderKind::HeadedPairs:
      return "ReadHeadedPairs";
    case ReaderKind::BarePairs:
      return "ReadBarePairs";
    case ReaderKind::CommaTitledPairs:
      return "ReadCommaTitledPairs";
    case ReaderKind::CommaHeadedPairs:
      return "ReadCommaHeadedPairs";
    case ReaderKind::TidyTable:
      return "ReadTidyTable";
  }
  return "";
}

}  // namespace delvorin
