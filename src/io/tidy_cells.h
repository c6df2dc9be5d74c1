// The cells of one line of a long table, separated by commas (quoted or not, see
// comma_cells.h) or by tabs. Internal to src/io.
#pragma once

#include <cstddef>
#include <string_view>

#include "io/comma_cells.h"

namespace delvorin {

class TidyCells {
 public:
  TidyCells(std::string_view line, bool tabs) : line_(line), commas_(line), tabs_(tabs) {}

  // The next cell, without blanks or quotes around it; false when the line has no more.
  bool Next(std::string_view& cell) {
    if (!tabs_) return commas_.Next(cell);
    if (done_) return false;
    const size_t tab = line_.find('\t', pos_);
    done_ = tab == std::string_view::npos;
    const size_t end = done_ ? line_.size() : tab;
    cell = Unquoted(line_.substr(pos_, end - pos_));
    pos_ = done_ ? line_.size() : tab + 1;
    return true;
  }

 private:
  static std::string_view Unquoted(std::string_view s) {
    const size_t first = s.find_first_not_of(" \r");
    if (first == std::string_view::npos) return {};
    s = s.substr(first, s.find_last_not_of(" \r") - first + 1);
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return s;
  }

  std::string_view line_;
  CommaCells commas_;
  bool tabs_;
  size_t pos_ = 0;
  bool done_ = false;
};

}  // namespace delvorin
