/*
 * Counts each line's tabs against the title line's: every data line up to the closing empty line
 * must hold as many, and the table must end with that empty line.
 */
#include "io/embedded_table_check.h"

#include <algorithm>

#include "io/text_scan.h"

namespace delvorin {

std::string_view EmbeddedTableDamage(std::string_view text, size_t position) {
  using textscan::Line;
  textscan::Lines lines(text, std::min(position, text.size()));
  Line title;
  // A missing or cut title line is the table reader's own refusal.
  if (!lines.Next(title) || !title.terminated) return {};
  const auto columns = std::count(title.text.begin(), title.text.end(), '\t');
  Line line;
  while (lines.Next(line)) {
    if (!line.terminated) return kEmbeddedDataEndEarly;
    // Only an empty line makes the table whole.
    if (line.text.empty()) return {};
    if (std::count(line.text.begin(), line.text.end(), '\t') != columns)
      return kEmbeddedLineColumns;
  }
  return kEmbeddedDataEndEarly;
}

}  // namespace delvorin
