// A Host for tests: keeps every message with its caption and icon, answers questions from a
// queue, and records the timer so a test can fire it.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/host.h"

namespace delvorin::testing {

struct RecordedMessage {
  std::string text;
  std::string caption;
  Icon icon = Icon::None;
};

class RecordingHost : public Host {
 public:
  void Message(std::string_view text, std::string_view caption, Icon icon) override;
  bool Ask(std::string_view text, std::string_view caption) override;
  void Progress(int step) override { progress.push_back(step); }
  bool ProcessEvents() override {
    ++processEventsCalls;
    return !stopRequested;
  }
  void StartDelayTimer(int ms) override {
    timerRunning = true;
    timerInterval = ms;
    ++timerStarts;
  }
  void StopDelayTimer() override { timerRunning = false; }
  void SetBusyPointer(int stage) override { pointers.push_back(stage); }
  void UnbindGraphs() override { ++unbindCalls; }
  void RefreshActivePage() override { ++refreshCalls; }
  void NoteRecentPath(std::string_view path) override { recentPaths.emplace_back(path); }
  void ProgressVisible(bool shown) override { progressShown = shown; }
  bool ShowsPageGraphs() const override { return showsPageGraphs; }

  // Number of messages with this text.
  int Count(std::string_view text) const;

  std::vector<RecordedMessage> messages;
  std::vector<std::string> questions;
  std::deque<bool> answers;  // popped by Ask; No when empty
  std::vector<int> progress;
  std::vector<int> pointers;
  int processEventsCalls = 0;
  bool stopRequested = false;
  bool timerRunning = false;
  int timerInterval = 0;
  int timerStarts = 0;
  int unbindCalls = 0;
  int refreshCalls = 0;
  std::vector<std::string> recentPaths;
  bool progressShown = false;
  bool showsPageGraphs = true;  // false: a host without graphs, as the batch command's
};

}  // namespace delvorin::testing
