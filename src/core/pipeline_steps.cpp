/*
 * Holds the failure message of each stage, indexed by stage number from colouring (0) to results,
 * and runs the first two steps: colouring the loaded curves and the cut stage. The steps take
 * their messages from this table through StageFailureMessage.
 */
#include "core/pipeline_steps.h"

#include <array>

#include "core/analysis.h"
#include "core/cut_stage.h"

namespace delvorin {

namespace {

// Stages whose step is turned off after a failure say so. The colouring, cutting, kinetics and
// results messages only report the error.
constexpr std::array<std::string_view, kLastStage + 1> kFailureMessages = {
    "An error occurred while colouring the data",
    "An error occurred while cutting the data",
    "An error occurred while Zeroing the data.\nThe Zero function has been turned off.",
    "An error occurred while Cropping the data.\nThe Crop function has been turned off.",
    "An error occurred while Aligning the data.\nThe Align function has been turned off.",
    "An error occurred while Referencing the data.\nThe Reference function has been turned "
    "off.",
    "An error occurred while DMSO correcting the data.\nThe DMSO function has been turned "
    "off.",
    "An error occurred while Blank correcting the data.\nThe Blank function has been turned "
    "off.",
    "An error occurred while Scaling the data.\nThe Scale function has been turned off.",
    "An error occurred while calculating the amount bound.\nThe Bound function has been "
    "turned off.",
    "An error occurred while calculating the fit.\nThe Affinity function has been turned off.",
    "An error occurred while preparing the kinetics data",
    "An error occurred while preparing the results",
};

}  // namespace

std::string_view StageFailureMessage(int k) {
  // A stage number outside the table gives an empty message.
  if (k < 0 || k > kLastStage) return {};
  return kFailureMessages[static_cast<size_t>(k)];
}

void ColourStep::Run(Analysis& analysis) {
  ColourCurves(analysis.Store, analysis.Colours());
}

void CutStep::Run(Analysis& analysis) {
  // The cut reads the despike switch from the tool settings.
  CutStage(analysis.Store, analysis.Tools.DespikeChecked);
}

}  // namespace delvorin
