// The core's only way to reach the user. The window implements it with message boxes, a
// progress bar and a timer; tests and the batch command record or print what it is asked.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace delvorin {

enum class Icon { None, Information, Warning, Error, Question };

class Host {
 public:
  virtual ~Host() = default;
  // A message box with an OK button.
  virtual void Message(std::string_view text, std::string_view caption, Icon icon) = 0;
  // A Yes/No question; true for Yes.
  virtual bool Ask(std::string_view text, std::string_view caption) = 0;
  // The loading progress bar, 0..10.
  virtual void Progress(int step) = 0;
  // Lets the window handle its pending events once; false when the user asked to stop.
  virtual bool ProcessEvents() = 0;
  // The pipeline's single delay timer. Starting it again restarts the interval.
  virtual void StartDelayTimer(int ms) = 0;
  virtual void StopDelayTimer() = 0;
  // The busy pointer of a stage (2..12) while it computes; 0 restores the default pointer.
  virtual void SetBusyPointer(int stage) = 0;
  // Every graph and table drops its pointers into the curve store (a slot is about to go).
  virtual void UnbindGraphs() = 0;
  // The active page binds its graphs and tables to the new slot arrays.
  virtual void RefreshActivePage() = 0;
  // Tool bar states (enabled, checked) changed.
  virtual void ToolStateChanged() {}
  // The page models changed under the window (a reset, a load): every control is shown
  // again from them, and the active page is the analysis' ActivePage.
  virtual void ControlsChanged() {}
  // The page control shows page (a PageId as int) and, when its page changed, tells the
  // analysis through PageControlChange, as a click on the tab does once the change was
  // allowed. A host without a page control does nothing: the analysis changes page itself.
  virtual void ShowPage(int /*page*/) {}
  // The keyboard focus moves to the tool bar, which ends an edit in progress.
  virtual void FocusToolBar() {}
  // Curves changed their emphasis or colour: the graphs draw again.
  virtual void RepaintGraphs() {}
  // Every graph forgets the point flags (labels, selection) it keeps of its own.
  virtual void ClearGraphFlags() {}
  // Whether the pages' graphs are ever shown. A host without them (the batch command) lets
  // the pages leave out what only their graphs read, such as the kinetic fit's residuals.
  virtual bool ShowsPageGraphs() const { return true; }
  // The loading window with its bar at 0 (shown) or gone.
  virtual void ProgressVisible(bool /*shown*/) {}
  // A data or method file was opened: it goes to the top of the recent lists.
  virtual void NoteRecentPath(std::string_view /*path*/) {}
  // An open dialog with one file type (typeName, pattern such as "*.dlv") showing
  // presetName; the chosen path, or nothing when the user cancels (or there is no window).
  virtual std::optional<std::string> ChooseOpenFile(std::string_view /*caption*/,
                                                    std::string_view /*typeName*/,
                                                    std::string_view /*pattern*/,
                                                    std::string_view /*presetName*/) {
    return std::nullopt;
  }
};

// A Host with no window at all: messages are dropped, questions answered No, nothing is
// drawn or timed. Headless programs derive from it and keep what they need.
class QuietHost : public Host {
 public:
  void Message(std::string_view, std::string_view, Icon) override {}
  bool Ask(std::string_view, std::string_view) override { return false; }
  void Progress(int) override {}
  bool ProcessEvents() override { return true; }
  void StartDelayTimer(int) override {}
  void StopDelayTimer() override {}
  void SetBusyPointer(int) override {}
  void UnbindGraphs() override {}
  void RefreshActivePage() override {}
};

}  // namespace delvorin
