// The kinetics stage (slot 11): copies of the processed sensorgrams ordered by flow cell and
// analyte, each curve's concentration in its record, and the default fit set-up.
#pragma once

#include <memory>
#include <string_view>

namespace delvorin {

class Analysis;
class PipelineStep;

std::unique_ptr<PipelineStep> MakeKineticsStep();

// The stage itself. Throws when the slot cannot be prepared.
void RunKineticsStage(Analysis& a);

// Turns the kinetic analysis off for every flow cell (after a failure of the stage).
void TurnKineticsOff(Analysis& a);

inline constexpr std::string_view kKineticsFailureMessage =
    "An error occurred while updating the Kinetics.\nThe Kinetics function has been turned off.";

}  // namespace delvorin
