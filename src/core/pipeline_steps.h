// The steps every analysis starts with: the colouring of the loaded curves, the cut stage,
// and for stages 2..12 a step that computes nothing until its stage is registered.
#pragma once

#include <string_view>

#include "core/pipeline_step.h"

namespace delvorin {

// Failure message of a stage's step, shown with the caption "Error".
std::string_view StageFailureMessage(int k);

class ColourStep final : public PipelineStep {
 public:
  void Run(Analysis& analysis) override;
  std::string_view FailureMessage() const override { return StageFailureMessage(0); }
};

class CutStep final : public PipelineStep {
 public:
  void Run(Analysis& analysis) override;
  std::string_view FailureMessage() const override { return StageFailureMessage(1); }
};

// Holds the place of a stage whose computation is not part of the program yet: its slot
// stays empty, so later stages read past it.
class EmptyStep final : public PipelineStep {
 public:
  explicit EmptyStep(int k) : k_(k) {}
  void Run(Analysis&) override {}
  std::string_view FailureMessage() const override { return StageFailureMessage(k_); }

 private:
  int k_;
};

}  // namespace delvorin
