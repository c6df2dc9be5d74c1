// The messages a data reader shows, as the loader passes them on: a reader knows only that
// the bytes before it do not fit its layout ("Unreadable format"); the loader knows which
// file that was and which kinds of file the program reads, and says both, so that the user
// can tell a wrong file from a damaged one.
#pragma once

#include <string>
#include <string_view>

#include "core/host.h"

namespace delvorin {

// "Unreadable format", the file's name (without its folder), and the kinds of file the
// program reads.
std::string UnreadableFormatMessage(std::string_view path);

// A Host that passes everything to the window's host, with "Unreadable format" told as
// UnreadableFormatMessage(path).
class ReaderMessages final : public Host {
 public:
  ReaderMessages(Host& host, std::string path) : host_(host), path_(std::move(path)) {}

  void Message(std::string_view text, std::string_view caption, Icon icon) override;
  bool Ask(std::string_view text, std::string_view caption) override {
    return host_.Ask(text, caption);
  }
  void Progress(int step) override { host_.Progress(step); }
  bool ProcessEvents() override { return host_.ProcessEvents(); }
  void StartDelayTimer(int ms) override { host_.StartDelayTimer(ms); }
  void StopDelayTimer() override { host_.StopDelayTimer(); }
  void SetBusyPointer(int stage) override { host_.SetBusyPointer(stage); }
  void UnbindGraphs() override { host_.UnbindGraphs(); }
  void RefreshActivePage() override { host_.RefreshActivePage(); }
  void ToolStateChanged() override { host_.ToolStateChanged(); }
  void ControlsChanged() override { host_.ControlsChanged(); }
  void ShowPage(int page) override { host_.ShowPage(page); }
  void FocusToolBar() override { host_.FocusToolBar(); }
  void RepaintGraphs() override { host_.RepaintGraphs(); }
  void ClearGraphFlags() override { host_.ClearGraphFlags(); }
  void ProgressVisible(bool shown) override { host_.ProgressVisible(shown); }
  void NoteRecentPath(std::string_view path) override { host_.NoteRecentPath(path); }
  std::optional<std::string> ChooseOpenFile(std::string_view caption, std::string_view typeName,
                                            std::string_view pattern,
                                            std::string_view presetName) override {
    return host_.ChooseOpenFile(caption, typeName, pattern, presetName);
  }

 private:
  Host& host_;
  std::string path_;
};

}  // namespace delvorin
