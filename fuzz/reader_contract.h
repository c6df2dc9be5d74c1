// What every reader fuzz target checks of the host: the loading bar stays within 0..10, and
// the messages (and the refused allocations the window reports as one) are counted so that
// a target can check that a refusal says exactly one thing and a success nothing. A broken
// rule aborts, which libFuzzer reports with the input that broke it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/curve_store.h"
#include "core/host.h"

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

}  // namespace delvorin::fuzzing
