// Pieces shared by the text table readers: the messages, loading, line walking, column
// counting, the pair scan and the number conversion. Internal to src/io.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/curve_store.h"
#include "io/data_cell.h"
#include "io/exact_decimal.h"
#include "io/file_text.h"
#include "io/read_context.h"

namespace delvorin::textscan {

inline constexpr std::string_view kCouldNotOpen = "Could not open data file";
inline constexpr std::string_view kUnreadableFormat = "Unreadable format";
inline constexpr std::string_view kPoorlyFormatted = "Poorly formated file";
inline constexpr std::string_view kFileReadError = "File Read Error";
inline constexpr std::string_view kLoadError = "Load Error";

// Larger text files cannot hold data that fit the curve store anyway.
inline constexpr size_t kMaxTextBytes = size_t{1} << 30;
// A pair (or a field) together with the tab or line feed that ends it must fit in this
// many characters; longer cells are not numbers written by any instrument.
inline constexpr size_t kMaxCellCharacters = 79;

// Shows the message when the context allows it; always false, so a reader can return it.
bool Refuse(ReadContext& context, std::string_view text, std::string_view caption);

// The file's bytes, or nothing (and "Could not open data file") when it cannot be read.
std::optional<FileText> LoadFile(const std::string& path, ReadContext& context);
// The text without a UTF-8 byte-order mark.
std::string_view WithoutByteOrderMark(std::string_view text);
// A text table never holds a NUL byte; binary files and UTF-16 text do.
bool LooksBinary(std::string_view text);
// LooksBinary for a short text, such as one line.
inline bool HoldsNulByte(std::string_view text) {
  return text.find('\0') != std::string_view::npos;
}

struct Line {
  std::string_view text;    // without the line feed and a carriage return before it
  bool terminated = false;  // ended by a line feed (false only for the last line)
};

class Lines {
 public:
  explicit Lines(std::string_view text, size_t position = 0) : text_(text), pos_(position) {}
  bool Next(Line& line);
  size_t Position() const { return pos_; }
  std::string_view Text() const { return text_; }

 private:
  std::string_view text_;
  size_t pos_;
};

size_t CountLineFeeds(std::string_view text, size_t from);

inline constexpr size_t kNoCut = std::string_view::npos;

// The first line of text that starts at or after byte at, when at lies past from and that
// line is not the text's end: where a table's lines from from on can be cut in two. kNoCut
// otherwise.
size_t LineStartFrom(std::string_view text, size_t from, size_t at);

// Where ReadPairLines cuts the lines of a long table in two: the first line that starts at or
// after the middle of the bytes from from to the text's end.
inline size_t PairLinesMiddle(std::string_view text, size_t from) {
  return from < text.size() ? from + (text.size() - from) / 2 : from;
}

// What a reader needs to know of a table's lines before it reads them, found in one pass
// over them: whether they hold a NUL byte (no text table does), their line feeds, and those
// before the cut at LineStartFrom(text, from, at), so that a read in two ranges need not
// count them again.
struct TextCensus {
  size_t from = 0;  // the lines start here
  bool holdsNul = false;
  size_t lineFeeds = 0;
  size_t cut = kNoCut;
  size_t lineFeedsBeforeCut = 0;  // from from up to cut; 0 without a cut
};
TextCensus TakeCensus(std::string_view text, size_t from, size_t at);

// Number of X/Y pairs of a title (or first data) line: the tabs and the line end must pair
// up the columns. One trailing tab after the last cell, as several exporters write, is
// allowed. -1 when the columns do not pair up.
int64_t PairedColumns(std::string_view line);

// True when curves x capacity points may be allocated for a text of this size. Refuses
// counts that do not fit the store, and tables whose point tables would be out of all
// proportion to the file (a short hostile file must not claim gigabytes).
bool FitsPointBudget(int64_t curves, int64_t capacity, size_t textBytes);

// ParseNumber(token, 0) without an allocation for the plain numbers that fill data files.
double FastNumber(std::string_view token);

inline bool IsCellStop(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A time cell starts with a digit, a sign or a decimal separator. One that starts with a
// word is a label (a set-up row such as "Start1\t360", a second title row) and gives no
// point, where the lenient number parse would make a time of 0 or of the label's digits.
inline bool StartsLikeNumber(std::string_view cell) {
  if (cell.empty()) return false;
  const char c = cell[0];
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == ',';
}

// One pair "X<blank or tab>Y" or "X<tab>Y:flag" (flag a decimal integer), as ReadPoint
// (data_cell.h) reads its two cells: Absent for an empty X or Y or a label for X;
// NotNumber when a cell is not a number (ReadDataNumber) or a colon has no flag after it.
PointRead ReadPair(std::string_view pair, double& x, double& y, int32_t& flag);
// ReadPair gave a point.
inline bool ScanPair(std::string_view pair, double& x, double& y, int32_t& flag) {
  return ReadPair(pair, x, y, flag) == PointRead::Point;
}

// Moves the loading bar to 10 i / total after line i, only when its value changes.
class ProgressMeter {
 public:
  ProgressMeter(Host& host, int64_t total) : host_(host), total_(total) {}
  void After(int64_t i);

 private:
  Host& host_;
  int64_t total_;
  int last_ = 0;
};

// Strips the byte-order mark; false (with "Unreadable format") for a binary file.
bool PrepareText(std::string_view& text, ReadContext& context);

// The common start of a table read once its structure is known: "Poorly formated file"
// for fewer than 1 curve or 2 lines, "Unreadable format" for counts beyond any real table,
// then StageRaw freed and allocated with curves x lines. False when any step fails.
bool AllocateTable(int64_t curves, int64_t lines, size_t textBytes, ReadContext& context);

// Reads up to count lines from lines with the pair scan into the n curves of raw. False
// (with "Unreadable format") when a pair is too long; the points before that pair stay, and
// lines is left after the line that held it. A long table is read in two ranges of lines at
// once (see ReadPairLinesSplitAt) when the machine has a second core.
// A census taken with at = PairLinesMiddle(lines.Text(), lines.Position()) spares the count
// of the first range's lines.
bool ReadPairLines(Lines& lines, int64_t count, StageBuffer& raw, int n, ReadContext& context,
                   const TextCensus* census = nullptr);

// ReadPairLines with the lines cut in two at the first line that starts at or after byte
// splitAt of lines.Text(): a second thread reads the lines from there into the rows of raw
// past the points the first range can give, the calling thread reads the first range, and
// the second range's points are then moved down behind the first's. The result (points,
// flags, counts, lines' position, the refusal and the loading bar's steps) is that of
// reading the lines in order; only the calling thread talks to the host. Reads in order
// when the cut leaves either range empty or a curve's row could not hold both ranges.
bool ReadPairLinesSplitAt(Lines& lines, int64_t count, StageBuffer& raw, int n,
                          ReadContext& context, size_t splitAt);

}  // namespace delvorin::textscan
