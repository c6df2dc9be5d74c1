// Reading a whole text file and walking its lines the way exports from Windows instruments
// need: a UTF-8 byte-order mark at the start is skipped, and a carriage return before a
// line feed (or alone at the end of the file) is no part of the line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace delvorin {

// The whole file, or nothing when it cannot be opened or is larger than maxBytes.
std::optional<std::string> ReadTextFile(const std::string& path, size_t maxBytes);

class LineCursor {
 public:
  explicit LineCursor(std::string_view text);
  // The next line without its line end; false at the end of the text.
  bool Next(std::string_view& line);
  // Number of lines returned so far.
  size_t LineNumber() const { return lineNumber_; }
  // Bytes of the text not yet read.
  size_t Remaining() const { return text_.size() - pos_; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  size_t lineNumber_ = 0;
};

}  // namespace delvorin
