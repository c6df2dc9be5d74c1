// The Kinetics page's "Single cycle" (SingleCycleCheck): the chosen flow cell's curves carry
// several injection steps. Checking it with no steps set yet fills them as Detect does; the
// alignment is run again, since single-cycle curves are aligned on their first step.
#pragma once

#include "core/control_registry.h"

namespace delvorin {

class Analysis;

void SingleCycleCheckClick(Analysis& a);

// The steps of the flow cells checked by a script, found now (the kinetics stage calls it
// first, its input being aligned as the script's settings ask).
void DetectPendingSteps(Analysis& a);

// The check by name: its value is the chosen flow cell's setting, whatever the page last
// showed.
ControlEntry SingleCycleCheckControl();

}  // namespace delvorin
