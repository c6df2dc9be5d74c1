// The fit lines of the method file: the affinity blocks, then the kinetics lines.
#include "core/analysis.h"
#include "io/method_fit_groups.h"
#include "io/method_parts.h"

namespace delvorin {

void WriteFitLines(std::string& out, const Analysis& a) {
  WriteAffinityBlocks(out, a);
  WriteKineticsLines(out, a);
}

}  // namespace delvorin
