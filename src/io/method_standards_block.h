// The solvent standards as a method file keeps them: a "Standards:" line with the number of
// standards of each of the five lists (the reference flow cell, then sample flow cells 1 to
// 4), followed by each list's values on a line of their own, a "*" after a rejected one.
// Both the method reader and the import of another file's standards read them here.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "core/solvent_standards.h"
#include "io/method_text.h"

namespace delvorin {

struct StandardsBlock {
  std::array<std::vector<Standard>, 5> Lists;
  int Rejected = 0;  // standards marked "*"
  bool Empty() const;
};

// Reads the counts of the "Standards:" value v and the standards that follow in s.text.
// Standards read here belong to no curve: their mark is kStandardFromFile, or
// kStandardRejected for a "*". The lines are read only as far as they hold standards: a
// line that is not one (a key line, a blank line) ends the block early and is put back.
// Nothing is allocated beyond the standards actually read, whatever the counts say. False
// (nothing read) when the value does not hold five counts.
bool ReadStandardsBlock(MethodReadState& s, std::string_view line, std::string_view v,
                        StandardsBlock& block);

}  // namespace delvorin
