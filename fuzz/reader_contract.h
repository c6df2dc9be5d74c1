// What every reader fuzz target checks of the host: the loading bar stays within 0..10, and
// the messages (and the refused allocations the window reports as one) are counted so that
// a target can check that a refusal says exactly one thing and a success nothing. A broken
// rule aborts, which libFuzzer reports with the input that broke it.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/curve_store.h"
#include "core/host.h"
#include "io/load_notes.h"
#include "io/read_context.h"

namespace delvorin::fuzzing {

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "reader contract broken: %s\n", what);
  std::abort();
}

class CountingHost : public QuietHost, public StoreEvents {
 public:
  // note: a message that is a remark beside the read rather than its outcome (counted
  // apart in notes); empty for none.
  explicit CountingHost(std::string_view note = {}) : note_(note) {}

  void Message(std::string_view text, std::string_view, Icon) override {
    if (!note_.empty() && text == note_) {
      ++notes;
    } else {
      ++messages;
    }
  }
  void Progress(int step) override {
    if (step < 0 || step > 10) Fail("progress step out of range");
  }
  // The window shows "Bad allocation request" for a refused allocation.
  void BadAllocation() override { ++messages; }
  void RawAllocated() override {}
  void BeforeFree() override {}
  void RawFreed() override {}
  void StagesFreed(int) override {}

  int messages = 0;
  int notes = 0;

 private:
  std::string_view note_;
};

// The injection steps a file gives a curve: none, or from two up to kMaxSteps, each a
// finite time span with a concentration that is an amount or not known (NaN).
inline void CheckSteps(const StepSchedule& schedule) {
  if (schedule.Count < 0 || schedule.Count == 1 || schedule.Count > kMaxSteps)
    Fail("a step count that is no single cycle");
  for (int k = 0; k < schedule.Count; ++k) {
    const InjectionStep& step = schedule.Steps[static_cast<size_t>(k)];
    if (!std::isfinite(step.Start) || !std::isfinite(step.End) || step.End < step.Start)
      Fail("a step that is no time span");
    if (step.Concentration < 0 || std::isinf(step.Concentration))
      Fail("a step concentration that is no amount");
  }
}

// What a reader leaves in StageRaw, whether it succeeded or stopped half way.
inline void CheckStore(const CurveStore& store) {
  const StageBuffer& raw = store.Raw();
  const CurveInfo& info = store.Info();
  if (!raw.Allocated()) return;
  if (raw.CurveCount < 1 || raw.Capacity < 1) Fail("an empty table allocated");
  const auto n = static_cast<size_t>(raw.CurveCount);
  if (raw.PointCount.size() != n || info.FlowCell.size() != n || info.Injection.size() != n ||
      info.Concentration.size() != n || info.FileSteps.size() != n) {
    Fail("curve tables of different lengths");
  }
  for (int c = 0; c < raw.CurveCount; ++c) {
    const int32_t points = raw.PointCount[static_cast<size_t>(c)];
    if (points < 0 || points > raw.Capacity) Fail("point count beyond capacity");
    if (info.Injection[static_cast<size_t>(c)] < 1) Fail("injection below 1");
    const int flowCell = info.FlowCell[static_cast<size_t>(c)];
    if (flowCell < 0 || flowCell > 4) Fail("a flow cell the program has not");
    if (!std::isfinite(info.Concentration[static_cast<size_t>(c)]))
      Fail("a concentration that is not a finite number");
    CheckSteps(info.FileSteps[static_cast<size_t>(c)]);
    for (int32_t j = 0; j < points; ++j) {
      if (!std::isfinite(raw.X(c)[static_cast<size_t>(j)]) ||
          !std::isfinite(raw.Y(c)[static_cast<size_t>(j)])) {
        Fail("a point that is not a finite number");
      }
    }
  }
}

// A read says nothing and leaves curves; a refusal says exactly one thing, and nothing with
// ShowMessages off.
inline void CheckOutcome(bool read, const CountingHost& host, const CurveStore& store,
                         bool showMessages) {
  if (read) {
    if (host.messages != 0) Fail("a message on success");
    if (!store.Raw().Allocated()) Fail("success without curves");
  } else if (host.messages != (showMessages ? 1 : 0)) {
    Fail(showMessages ? "a refusal without exactly one message"
                      : "a message with ShowMessages off");
  }
}

// What a read left out is told of curves it has, and in a message that can be made.
inline void CheckNotes(const LoadNotes& notes, const CurveStore& store) {
  if (notes.notNumbers.size() > static_cast<size_t>(store.Raw().CurveCount))
    Fail("points left out of a curve the table has not");
  for (const int64_t n : notes.notNumbers)
    if (n < 0) Fail("a negative count of points left out");
  if (notes.Empty() != LoadNotesText(notes, "fuzz").empty())
    Fail("notes without a message, or a message without notes");
}

}  // namespace delvorin::fuzzing
