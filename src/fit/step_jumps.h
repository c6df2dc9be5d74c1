// The bulk jumps of a single-cycle curve with one jump per injection step: the first step's
// is the curve's jump (BlockJump), the later steps' their own blocks (StepJumpBlock). Each
// belongs to its curve and is added as it is by a fit step, as the jump is.
#pragma once

#include <span>

#include "fit/model_description.h"

namespace delvorin {

// The jumps of the steps after the first as parameters, in step order.
std::span<const ModelParameter> StepJumpParameters();

}  // namespace delvorin
