/*
 * Builds, once on first call, a static table of parameter descriptions for the step jump blocks.
 * Each entry is a consecutive block from BlockStep Jump2 on, in step order, described as a kept
 * response in RU.
 */
#include "fit/step_jumps.h"

#include <array>

#include "fit/fit_param.h"

namespace delvorin {

std::span<const ModelParameter> StepJumpParameters() {
  static const std::array<ModelParameter, kStepJumpBlocks> parameters = [] {
    std::array<ModelParameter, kStepJumpBlocks> p{};
    for (int i = 0; i < kStepJumpBlocks; ++i) {
      // Blocks are consecutive, so entry i describes block BlockStepJump2 + i.
      const int block = BlockStepJump2 + i;
      p[static_cast<size_t>(i)] = {block, BlockShortName(block), "", "", "", "RU", KindResponse,
                                   false, FitDefault::Keep};
    }
    return p;
  }();
  return parameters;
}

}  // namespace delvorin
