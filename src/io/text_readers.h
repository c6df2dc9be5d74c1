// The readers of tab-separated sensorgram tables. The loader picks one from the file's
// first line; every reader
//   - checks the file's structure first and, if it is unusable, shows its message (only
//     when ShowMessages is set) and returns false with StageRaw untouched;
//   - otherwise frees every slot, allocates StageRaw with the counted curves and lines,
//     stores the points in file order and fills FlowCell, Injection and Concentration;
//   - returns false (keeping what it has stored) if a damaged line stops it half way;
//   - gives no point for a cell that is not a number ("NaN", "-", "1.5e"; see data_cell.h)
//     and counts it per curve in context.Notes, for the loader to tell.
// Times are in seconds, responses as written. Text files may start with a UTF-8 byte-order
// mark and may end their lines with CR LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "io/read_context.h"

namespace delvorin {

// X/Y column pairs without a title line; curves get injections 1, 2, ... and no flow cell.
bool ReadBarePairs(const std::string& path, ReadContext& context);
bool ReadBarePairsText(std::string_view text, ReadContext& context);

// One title line, then X/Y column pairs; as ReadBarePairs otherwise.
bool ReadHeadedPairs(const std::string& path, ReadContext& context);
bool ReadHeadedPairsText(std::string_view text, ReadContext& context);

// A title line whose titles read "<date>a Fc=<cell> - <cycle>_X", then X/Y pairs. Flow
// cell from the title; injection = rank of the cycle number in order of first appearance.
bool ReadTitledPairs(const std::string& path, ReadContext& context);
// The same on text that holds the title line at position; every line after it to the end
// of the text is data. On return position is just after the last line read.
bool ReadTitledPairs(std::string_view text, size_t& position, ReadContext& context);

// A "_Data" title line, then X/Y pairs alternating between flow cells 1 and 2.
bool ReadTwoCellPairs(const std::string& path, ReadContext& context);
bool ReadTwoCellPairsText(std::string_view text, ReadContext& context);

// Three lines, a title line, a concentration row ("label value" per curve), X/Y pairs.
bool ReadVersion3Table(const std::string& path, ReadContext& context);
bool ReadVersion3TableText(std::string_view text, ReadContext& context);

// A version line, keyed rows ("Conc", "Star", "Stop", "RInd", "Flow"), a "Time" title
// row, then X/Y pairs. Calls context.SetFlowRate with the "Flow" value.
bool ReadKeyedTable(const std::string& path, ReadContext& context);
bool ReadKeyedTableText(std::string_view text, ReadContext& context);

// The keyed layout with a time column and one column per channel of channelMask (bits 1,
// 2, 4) for each curve; the channel of the lowest set bit is read as the response.
bool ReadMultiChannelTable(const std::string& path, int channelMask, ReadContext& context);
bool ReadMultiChannelTableText(std::string_view text, int channelMask, ReadContext& context);

// Blocks of a "Time\tROI..." title and rows of a time in minutes and one value per ROI
// column; block b gives flow cell b, ROI column m injection m.
bool ReadRoiBlocks(const std::string& path, ReadContext& context);
bool ReadRoiBlocksText(std::string_view text, ReadContext& context);

}  // namespace delvorin
