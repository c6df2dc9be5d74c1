// Reading a method file: the text part held in memory and walked line by line, and the
// state one read carries from line to line (the file's version, whether data came with the
// method, the scheme size read so far, the lines that could not be read).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_file_stamp.h"

namespace delvorin {

class Analysis;

// The text of a method file up to its end-of-text byte (0x1A), or all of it when there is
// none. Lines end with "\n"; a "\r" before it belongs to no value.
class MethodText {
 public:
  explicit MethodText(std::string_view text);

  // The next line without its line end; false at the end of the text. Counts lines.
  bool NextLine(std::string_view& line);
  bool AtEnd() const { return position_ >= text_.size(); }
  // Character-level access for the blocks that are scanned across line ends.
  size_t Position() const { return position_; }
  void Seek(size_t position);
  std::string_view Whole() const { return text_; }
  std::string_view Rest() const { return text_.substr(position_); }
  // The number (from 1) of the line last returned by NextLine.
  int LineNumber() const { return line_; }

 private:
  std::string_view text_;
  size_t position_ = 0;
  int line_ = 0;
  bool unterminatedLast_ = false;  // the line last read ended with the text, not a line feed
};

// A text as one field of a line: tabs, line ends and the end-of-text byte would cut the
// line or the file short, so each becomes a blank.
inline std::string OneLineText(std::string_view text) {
  std::string line(text);
  for (char& c : line)
    if (c == '\t' || c == '\n' || c == '\r' || c == '\x1a') c = ' ';
  return line;
}

// The part of the text that ends at the first 0x1A byte.
std::string_view MethodTextPart(std::string_view file);

// MethodVersion from the header line: 100*d1 + 10*d2 + d3 with the digits at positions 9,
// 11 and 12 ("Delvorin 2.00 ..." gives 200). 0 when the line is too short.
int MethodVersionOf(std::string_view header);

// The value of a setting line: the text two characters after its first ":" ("" when the
// line ends before that).
std::string_view MethodValue(std::string_view line);

// A value's two (or three) fields: separated by a tab in files of version 110 and above,
// by ", " in older ones. False when the value has fewer fields.
bool SplitFields(std::string_view value, int version, std::string_view& first,
                 std::string_view& rest);

// What one reading of a method file carries from line to line.
struct MethodReadState {
  Analysis& a;
  MethodText& text;
  int version = 200;
  bool associated = false;  // "Load associated data"
  bool dataLoaded = false;  // the method brought its data (from inside or a named file)
  int rows = -1;            // "Rows:" and "Cols:" read so far (-1 when not read)
  int cols = -1;
  bool gridRead = false;
  bool hidAny = false;
  int rejectedRead = 0;  // rejected standards read under "Standards:", for "Rejected:"
  // Lines that could not be read, "line N: text (why)"; their settings keep their start
  // values. Told to the user once at the end of the read.
  std::vector<std::string> problems{};
  std::string path{};  // the method file: relative data-file names are found beside it
  // "SelAnalyte:" read (-1 when not): the analyte lines that follow refill the selector,
  // which then takes this choice again.
  int selectedAnalyte = -1;
  int kineticCurve = -1;  // the loaded curve of the kinetic parameter lines last read
  // "File size:" and "File checksum:" of the data file the method names, when read.
  DataFileStamp namedStamp{};
  bool namedSizeRead = false;
  bool namedChecksumRead = false;
  // "ConcUnit:" read: the mass unit of the injection table's concentrations (empty: molar).
  std::string concentrationUnit{};
  // "AutoWindow: DMSO" read: the solvent window follows the data although the lines of
  // its boxes were read (they mark it as the user's).
  bool solventWindowAutomatic = false;

  void Problem(std::string_view line, std::string_view why);
  // The count at the start of a block's value; a missing or negative one is noted and
  // gives false.
  bool ReadCount(std::string_view line, std::string_view v, int& n);
};

}  // namespace delvorin
