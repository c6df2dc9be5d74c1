#include "io/comma_cells.h"

namespace delvorin {

namespace {

std::string_view Trimmed(std::string_view s) {
  // Blanks, and a carriage return that a line end of an older Mac or a damaged file left.
  constexpr std::string_view kBlank = " \t\r";
  const size_t first = s.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlank) - first + 1);
}

}  // namespace

bool CommaCells::Next(std::string_view& cell) {
  if (done_) return false;
  size_t i = pos_;
  while (i < line_.size() && (line_[i] == ' ' || line_[i] == '\t')) ++i;
  if (i < line_.size() && line_[i] == '"') {
    const size_t start = i + 1;
    size_t close = start;
    // A doubled quote is a quote inside the cell.
    while (true) {
      close = line_.find('"', close);
      if (close == std::string_view::npos || close + 1 >= line_.size() || line_[close + 1] != '"')
        break;
      close += 2;
    }
    // An unclosed quote runs to the end of the line.
    const size_t end = close == std::string_view::npos ? line_.size() : close;
    cell = Trimmed(line_.substr(start, end - start));
    const size_t comma = end < line_.size() ? line_.find(',', end) : std::string_view::npos;
    done_ = comma == std::string_view::npos;
    pos_ = done_ ? line_.size() : comma + 1;
    return true;
  }
  const size_t comma = line_.find(',', pos_);
  done_ = comma == std::string_view::npos;
  const size_t end = done_ ? line_.size() : comma;
  cell = Trimmed(line_.substr(pos_, end - pos_));
  pos_ = done_ ? line_.size() : comma + 1;
  return true;
}

size_t CountCommaCells(std::string_view line) {
  CommaCells cells(line);
  std::string_view cell;
  size_t n = 0;
  while (cells.Next(cell)) ++n;
  return n;
}

}  // namespace delvorin
