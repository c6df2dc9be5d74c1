// The events of a store a reader fills beside the analysis: of all that happens to it only
// a refused allocation is told to the user (and only when messages are shown).
#pragma once

#include "core/curve_store.h"
#include "core/host.h"

namespace delvorin {

class IncomingStoreEvents final : public StoreEvents {
 public:
  explicit IncomingStoreEvents(Host& host, bool showMessages = true)
      : host_(host), show_(showMessages) {}
  void BadAllocation() override {
    if (show_) host_.Message(kBadAllocationMessage, "Warning", Icon::Warning);
  }
  void RawAllocated() override {}
  void BeforeFree() override {}
  void RawFreed() override {}
  void StagesFreed(int) override {}

 private:
  Host& host_;
  bool show_;
};

}  // namespace delvorin
