// The cells of one line of a comma-separated table, walked one at a time so that a line
// of any length costs no memory. Internal to src/io.
#pragma once

#include <cstddef>
#include <string_view>

namespace delvorin {

// Cells are separated by commas. A cell whose first character after blanks is a double
// quote runs to the closing quote, commas included ("1,5" is one cell; a doubled quote
// inside stands for a quote and is left doubled); text between the closing quote and the
// next comma is dropped. Blanks around a cell, and the quotes, are no part of it. A line
// ending in a comma has an empty last cell, as spreadsheet programs write it.
class CommaCells {
 public:
  explicit CommaCells(std::string_view line) : line_(line) {}
  // The next cell; false when the line has no more cells.
  bool Next(std::string_view& cell);

 private:
  std::string_view line_;
  size_t pos_ = 0;
  bool done_ = false;
};

// Number of cells of a line (an empty line has one, empty, cell).
size_t CountCommaCells(std::string_view line);

}  // namespace delvorin
