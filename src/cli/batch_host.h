// The batch command's Host: every message is kept for the report and printed to the error
// stream as it is shown; questions are answered No; there is no timer and no window.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/host.h"

namespace delvorin {

struct ShownMessage {
  std::string caption;
  std::string text;
  Icon icon = Icon::None;
};

class BatchHost final : public QuietHost {
 public:
  // prefix goes before every message printed (the data file, when one run reads several).
  explicit BatchHost(std::ostream& err, std::string prefix = {})
      : err_(err), prefix_(std::move(prefix)) {}

  void Message(std::string_view text, std::string_view caption, Icon icon) override;
  bool Ask(std::string_view text, std::string_view caption) override;
  // No page is ever shown: the Kinetics page leaves its residual graph's curves uncomputed.
  bool ShowsPageGraphs() const override { return false; }

  const std::string& Prefix() const { return prefix_; }

  std::vector<ShownMessage> messages;

 private:
  std::ostream& err_;
  std::string prefix_;
};

}  // namespace delvorin
