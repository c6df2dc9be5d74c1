// One step of the pipeline. The driver runs the registered steps in stage order; a step
// that throws is reported by the driver with its own message and turned off through its
// control's handler, and the run goes on with the next stage.
#pragma once

#include <string_view>

namespace delvorin {

class Analysis;

class PipelineStep {
 public:
  virtual ~PipelineStep() = default;
  // Computes the step's slot (or returns at once when its switch is off). May throw.
  virtual void Run(Analysis& analysis) = 0;
  // Shown with the caption "Error" when Run throws.
  virtual std::string_view FailureMessage() const = 0;
  // Turns the stage off after a failure the way its control does (switch off, slot freed,
  // pipeline run again from the stage). Steps without a switch do nothing.
  virtual void TurnOff(Analysis& /*analysis*/) {}
};

}  // namespace delvorin
