// The value scanner of the keyed set-up rows ("Conc1\t1e-7\t2e-7", "Flow\t30").
#pragma once

#include <span>
#include <string_view>

namespace delvorin {

// row is the row's text after its four key characters, without its line end. Reads up to
// n values, the first after the first tab, each after the next tab. A value v that is not
// 0 is stored as target[k]; a 0 or unreadable number leaves target[k] as it was; an empty
// target reads and checks only. False when a cell within the row is empty or starts with
// a blank; a row that ends early, or ends in blanks and tabs, is complete.
bool ReadValueRow(std::string_view row, int n, std::span<double> target);

}  // namespace delvorin
