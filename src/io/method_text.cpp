/*
 * Walks a method file's text line by line and holds the small parsers its setting lines share.
 * NextLine and Seek keep one position and one line count that agree, so a reader may jump back or
 * ahead and still report the right line number. The helpers take the text before the 0x1A byte,
 * the version from the header, the value after the colon, and a two-field split whose separator
 * depends on that version. Problem notes each unreadable line under the number MethodText last
 * counted.
 */
#include "io/method_text.h"

#include "io/method_fields.h"

#include <algorithm>

namespace delvorin {

MethodText::MethodText(std::string_view text) : text_(text) {}

bool MethodText::NextLine(std::string_view& line) {
  if (AtEnd()) return false;
  const size_t feed = text_.find('\n', position_);
  const size_t end = feed == std::string_view::npos ? text_.size() : feed;
  line = text_.substr(position_, end - position_);
  // A "\r\n" line end leaves no "\r" in the line.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  position_ = feed == std::string_view::npos ? text_.size() : feed + 1;
  // Seek must undo a count no line feed backs: for "a\nb", reading both lines gives 2, and Seek(0)
  // takes 1 for the flag and 1 for the feed, giving 0.
  unterminatedLast_ = feed == std::string_view::npos;
  ++line_;
  return true;
}

void MethodText::Seek(size_t position) {
  // Lines are counted over the stretch passed only, so that a reader that puts lines back
  // again and again stays linear in the size of the text.
  position = std::min(position, text_.size());
  const auto newlines = [&](size_t from, size_t to) {
    return static_cast<int>(std::count(text_.begin() + static_cast<long>(from),
                                       text_.begin() + static_cast<long>(to), '\n'));
  };
  // A last line without a line end was counted by NextLine, not by its line feed.
  if (unterminatedLast_) --line_;
  unterminatedLast_ = false;
  if (position >= position_)
    line_ += newlines(position_, position);
  else
    line_ -= newlines(position, position_);
  position_ = position;
}

std::string_view MethodTextPart(std::string_view file) {
  const size_t end = file.find('\x1a');
  return end == std::string_view::npos ? file : file.substr(0, end);
}

int MethodVersionOf(std::string_view header) {
  // Position 12 is the last digit read; a non-digit there counts as 0.
  if (header.size() < 13) return 0;
  auto digit = [&](size_t i) {
    const char c = header[i];
    return c >= '0' && c <= '9' ? c - '0' : 0;
  };
  return 100 * digit(9) + 10 * digit(11) + digit(12);
}

std::string_view MethodValue(std::string_view line) {
  const size_t colon = line.find(':');
  // The character after the colon is skipped unchecked; "Key:" gives "" and "Key: 5" gives "5".
  if (colon == std::string_view::npos || colon + 2 > line.size()) return {};
  return line.substr(colon + 2);
}

bool SplitFields(std::string_view value, int version, std::string_view& first,
                 std::string_view& rest) {
  const std::string_view separator =
      version >= 110 ? std::string_view("\t") : std::string_view(", ");
  const size_t at = value.find(separator);
  if (at == std::string_view::npos) return false;
  first = value.substr(0, at);
  rest = value.substr(at + separator.size());
  return true;
}

void MethodReadState::Problem(std::string_view line, std::string_view why) {
  // The number is that of the last line NextLine returned, so this must come before the reader
  // moves on.
  std::string entry = "line " + std::to_string(text.LineNumber()) + ": ";
  entry.append(line.substr(0, 80));
  if (!why.empty()) entry.append(" (").append(why).append(")");
  problems.push_back(std::move(entry));
}

bool MethodReadState::ReadCount(std::string_view line, std::string_view v, int& n) {
  if (ReadIntField(v, n) && n >= 0) return true;
  Problem(line, "no count");
  return false;
}

}  // namespace delvorin
