// The fit lines of the method file: the affinity blocks, then the kinetics lines, then the
// choices of the pages that show the fits' intervals.
#include "core/analysis.h"
#include "io/method_fields.h"
#include "io/method_fit_groups.h"
#include "io/method_numbers.h"
#include "io/method_parts.h"

namespace delvorin {

void WriteFitLines(std::string& out, const Analysis& a) {
  WriteAffinityBlocks(out, a);
  WriteKineticsLines(out, a);
  WriteStepLines(out, a);
  // The "95 % CI" choices of the two pages, only when one is ticked: a method that shows
  // no intervals saves as it always has.
  const bool kinetics = a.Page.Kinetics.ShowIntervals;
  const bool affinity = a.Page.Affinity.ShowIntervals;
  if (kinetics || affinity) AppendF(out, "CiShown: %d %d\n\n", kinetics ? 1 : 0, affinity ? 1 : 0);
}

void ReadCiShownKey(MethodReadState& s, std::string_view line, std::string_view v) {
  ReadSwitchLine(s, line, v, {&s.a.Page.Kinetics.ShowIntervals, &s.a.Page.Affinity.ShowIntervals},
                 "needs two switches");
}

}  // namespace delvorin
