#include "io/value_row.h"

#include "io/text_scan.h"

namespace delvorin {

bool ReadValueRow(std::string_view row, int n, std::span<double> target) {
  size_t i = row.find('\t');
  if (i == std::string_view::npos) return true;
  ++i;
  for (int k = 0; k < n; ++k) {
    // Exporters close every cell with a tab, so a row may end in separators (and blanks)
    // after its last value, or before it when it holds fewer values than curves.
    if (row.find_first_not_of(" \t", i) == std::string_view::npos) return true;
    if (textscan::IsCellStop(row[i])) return false;
    const size_t start = i;
    while (i < row.size() && !textscan::IsCellStop(row[i])) ++i;
    if (static_cast<size_t>(k) < target.size()) {
      const double v = textscan::FastNumber(row.substr(start, i - start));
      if (v != 0) target[static_cast<size_t>(k)] = v;
    }
    const size_t tab = row.find('\t', i);
    if (tab == std::string_view::npos) return true;
    i = tab + 1;
  }
  return true;
}

}  // namespace delvorin
