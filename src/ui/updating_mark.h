// The small "Updating…" mark in the corner of every graph the window shows, while the
// pipeline recomputes for more than a moment or a recomputation is waiting for its delay to
// pass: the graphs then show curves that are about to change. The pipeline runs on the
// window's own thread, so the mark is painted at once when it appears, between two stages.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QLabel;
class QWidget;

namespace delvorin {

class UpdatingMark final : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kText = "Updating\u2026";
  static constexpr int kMomentMs = 300;

  // window: where the graphs are looked for; moment: how long a run or a wait goes on before
  // the mark shows (ms).
  explicit UpdatingMark(QWidget& window, int momentMs = kMomentMs);

  // A stage of a run starts (the busy pointer's stage > 0); a run ended (stage 0).
  void StageStarted();
  void RunEnded();
  // The delay before a run started or was stopped (the run itself follows, or nothing).
  void DelayStarted();
  void DelayStopped();

  bool Shown() const { return shown_; }

 private:
  void Show();
  void Hide();
  QLabel* MarkOf(QWidget& graph);

  QWidget& window_;
  int momentMs_;
  bool running_ = false;
  bool shown_ = false;
  QElapsedTimer runClock_;
  QTimer delay_;
};

}  // namespace delvorin
