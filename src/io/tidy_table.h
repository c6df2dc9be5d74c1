// Long ("tidy") tables, as analysis scripts and spreadsheets write them: one row per sample,
// cells separated by commas (or by tabs when the title line has a tab), and a title line
// that names the columns. The columns are found by their titles, whatever their order:
//   - the time in s ("time", "t") and the response ("signal", "response", "ru", "y"),
//     which the table must have;
//   - optionally the analyte concentration (a title with a word starting "conc"; the unit
//     from the title: "micromolar"/"µM"/"uM", "nanomolar"/"nM", "picomolar"/"pM",
//     "millimolar"/"mM", else M), the cycle ("cycle", "curve", "sensor") and the flow cell
//     ("fc", "flow cell", "channel").
// Rows of one flow cell and cycle make one curve while their time runs on (the rows of
// several flow cells may interleave); a new curve starts where the time goes back, or at a
// flow cell or cycle not met before. A cycle that opens with a rising concentration right
// after buffer on the same continuous time axis is the next injection of a single-cycle
// curve, not a curve of its own (tools number the injections of such a run as cycles). Along one curve, each stretch of constant
// non-zero concentration is an injection; a curve with several gets them as its FileSteps,
// and its concentration is the highest one (that of a constant column otherwise).
// The reader keeps the contract of the other text readers (text_readers.h): a table whose
// title line names no time or no response column is refused with "Unreadable format".
#pragma once

#include <string>
#include <string_view>

#include "io/read_context.h"

namespace delvorin {

// The columns a title line names (-1: none) and the unit of its concentration column.
struct TidyHeader {
  int Time = -1;
  int Response = -1;
  int Concentration = -1;
  int Cycle = -1;
  int FlowCell = -1;
  int TimeTitles = 0;  // titles that name a time (pair tables repeat it for every curve)
  double MolarPerUnit = 1;
  bool Tabs = false;
};

TidyHeader ReadTidyHeader(std::string_view titleLine);

// True when a first line can only be the title line of a long table: one time title, a
// response title, and besides them a concentration, cycle or flow cell title. Any other
// title line stays with the pair readers (a time and a response title alone make one pair).
bool LooksLikeTidyHeader(std::string_view firstLine);

// The most curves a long table may give; more can only come from a damaged file.
inline constexpr int kMaxTidyCurves = 10000;

bool ReadTidyTable(const std::string& path, ReadContext& context);
bool ReadTidyTableText(std::string_view text, ReadContext& context);

}  // namespace delvorin
