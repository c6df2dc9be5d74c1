// The injection steps of a single-cycle curve: several injections of rising concentration
// in one cycle, without regeneration between them, each followed by buffer until the next
// (the last by the cycle's long dissociation). A curve without steps has one injection, its
// record's start, end and concentration.
#pragma once

#include <array>
#include <cstdint>

namespace delvorin {

// The most steps one curve may carry.
inline constexpr int kMaxSteps = 20;

struct InjectionStep {
  double Start = 0;          // s
  double End = 0;            // s
  double Concentration = 0;  // M; NaN where a file gives the step but not its concentration
};

struct StepSchedule {
  int32_t Count = 0;  // 0: no steps, the curve has one injection
  std::array<InjectionStep, kMaxSteps> Steps{};
  // One bulk jump per step (the record's jump blocks of the steps, StepJumpBlock); else the
  // record's one jump during every step.
  bool JumpPerStep = false;

  bool Empty() const { return Count <= 0; }
};

}  // namespace delvorin
