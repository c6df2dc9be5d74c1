// The onset study of delvorin-coverage: how far the automatic injection times of the
// simulated runs fall from the true injection starts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace delvorin::coverage {

// Aligns `seeds` runs of every design named in `only` (all when empty) and prints per
// design the mean and sd of the onset error, in samples, of the reference curves, the
// blanks and each concentration. Returns the number of runs the analysis refused.
int PrintOnsetStudy(int seeds, uint64_t firstSeed, const std::vector<std::string>& only);

}  // namespace delvorin::coverage
