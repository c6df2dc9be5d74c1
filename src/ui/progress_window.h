// The small "Loading" window with a bar from 0 to 10 that stays above the main window,
// centred on the screen, while a file is read.
#pragma once

#include <QWidget>

class QProgressBar;

namespace delvorin {

class ProgressWindow final : public QWidget {
  Q_OBJECT

 public:
  explicit ProgressWindow(QWidget* owner);
  // Shows the window with the bar at 0, centred on the owner's screen.
  void Start();
  void SetStep(int step);
  int Step() const;

 private:
  QProgressBar* bar_ = nullptr;
};

}  // namespace delvorin
