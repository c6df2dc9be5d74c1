// The window's Host: message boxes, the progress bar, the delay timer and the busy pointer.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

#include "core/host.h"

class QWidget;
class QProgressBar;

namespace delvorin {

class QtHost final : public QObject, public Host {
  Q_OBJECT

 public:
  explicit QtHost(QWidget* window);
  ~QtHost() override;

  void Message(std::string_view text, std::string_view caption, Icon icon) override;
  bool Ask(std::string_view text, std::string_view caption) override;
  void Progress(int step) override;
  bool ProcessEvents() override;
  void StartDelayTimer(int ms) override;
  void StopDelayTimer() override;
  void SetBusyPointer(int stage) override;
  void UnbindGraphs() override;
  void RefreshActivePage() override;
  void ToolStateChanged() override;

  // What the window does for the calls that reach it.
  std::function<void()> onTimer;
  std::function<void()> onUnbind;
  std::function<void()> onRefresh;
  std::function<void()> onToolState;
  // Headless checks answer questions without showing them.
  std::optional<bool> autoAnswer;

 private:
  QWidget* window_;
  QTimer timer_;
  QProgressBar* progress_ = nullptr;
  bool busy_ = false;
};

}  // namespace delvorin
