// The window's Host: message boxes, the progress bar, the delay timer and the busy pointer.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/host.h"

class QMessageBox;
class QWidget;

namespace delvorin {

class ProgressWindow;

// The answers to the question before work that no file keeps would be lost.
enum class SaveAnswer { Save, Discard, Cancel };

// The question as the window shows it: text, caption, and the buttons Save, Discard and
// Cancel (Save the default, Escape cancels).
std::unique_ptr<QMessageBox> CreateSaveQuestion(QWidget* parent, const QString& text,
                                                const QString& caption);

class QtHost final : public QObject, public Host {
  Q_OBJECT

 public:
  explicit QtHost(QWidget* window);
  ~QtHost() override;

  void Message(std::string_view text, std::string_view caption, Icon icon) override;
  bool Ask(std::string_view text, std::string_view caption) override;
  // Save, Discard or Cancel: the window's own question before it closes or loads over an
  // analysis that has changed since it was loaded or saved.
  SaveAnswer AskSave(std::string_view text, std::string_view caption);
  void Progress(int step) override;
  bool ProcessEvents() override;
  void StartDelayTimer(int ms) override;
  void StopDelayTimer() override;
  void SetBusyPointer(int stage) override;
  void UnbindGraphs() override;
  void RefreshActivePage() override;
  void ToolStateChanged() override;
  void ControlsChanged() override;
  void ShowPage(int page) override;
  void FocusToolBar() override;
  void ClearGraphFlags() override;
  void RepaintGraphs() override;
  void ProgressVisible(bool shown) override;
  void NoteRecentPath(std::string_view path) override;
  std::optional<std::string> ChooseOpenFile(std::string_view caption, std::string_view typeName,
                                            std::string_view pattern,
                                            std::string_view presetName) override;

  // What the window does for the calls that reach it.
  std::function<void()> onTimer;
  std::function<void()> onUnbind;
  std::function<void()> onRefresh;
  std::function<void()> onToolState;
  std::function<void()> onControls;
  std::function<void(int)> onShowPage;
  std::function<void()> onFocusToolBar;
  std::function<void()> onClearGraphFlags;
  std::function<void()> onRepaintGraphs;
  std::function<void(const std::string&)> onRecentPath;
  // The busy pointer's stage (0: the run ended) and the delay timer started (true) or
  // stopped, for the graphs' "Updating…" mark.
  std::function<void(int)> onBusy;
  std::function<void(bool)> onDelay;
  // Headless checks answer questions without showing them. A headless Yes to the save
  // question is Discard (nothing is written that was not asked for), No is Cancel.
  std::optional<bool> autoAnswer;
  // Tests answer the save question with this, and find each one asked in saveQuestions.
  std::optional<SaveAnswer> autoSaveAnswer;
  // Headless checks (autoAnswer or recordMessages set) show no open dialog either: the
  // file "chosen" is this one, or none (the user cancels).
  std::optional<std::string> autoOpenFile;
  // Headless runs and widget tests keep messages here instead of showing a box.
  bool recordMessages = false;
  struct Shown {
    std::string caption;
    std::string text;
  };
  std::vector<Shown> shownMessages;
  std::vector<Shown> saveQuestions;
  ProgressWindow* Progress() const { return progress_; }

 private:
  QWidget* window_;
  QTimer timer_;
  ProgressWindow* progress_ = nullptr;
  bool busy_ = false;
};

}  // namespace delvorin
