// The batch command's Host: every message is kept for the report and printed to the error
// stream as it is shown; questions are answered No; there is no timer and no window.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/host.h"

namespace delvorin {

struct ShownMessage {
  std::string caption;
  std::string text;
  Icon icon = Icon::None;
};

class BatchHost final : public Host {
 public:
  explicit BatchHost(std::ostream& err) : err_(err) {}

  void Message(std::string_view text, std::string_view caption, Icon icon) override;
  bool Ask(std::string_view text, std::string_view caption) override;
  void Progress(int) override {}
  bool ProcessEvents() override { return true; }
  void StartDelayTimer(int) override {}
  void StopDelayTimer() override {}
  void SetBusyPointer(int) override {}
  void UnbindGraphs() override {}
  void RefreshActivePage() override {}

  std::vector<ShownMessage> messages;

 private:
  std::ostream& err_;
};

}  // namespace delvorin
