/*
 * A frameless tool window that stays above its owner, showing a "Loading" label over a bar from 0
 * to 10; Start resets and centres it, SetStep moves the bar and paints it at once.
 */
#include "ui/progress_window.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace delvorin {

ProgressWindow::ProgressWindow(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("ProgressWindow");
  // Showing it takes no focus from the window that is reading the file.
  setAttribute(Qt::WA_ShowWithoutActivating);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 12);
  auto* label = new QLabel("Loading");
  label->setAlignment(Qt::AlignCenter);
  bar_ = new QProgressBar;
  bar_->setRange(0, 10);
  bar_->setTextVisible(false);
  bar_->setFixedWidth(220);
  layout->addWidget(label);
  layout->addWidget(bar_);
  setStyleSheet("#ProgressWindow { border: 1px solid palette(dark); }");
  adjustSize();
}

void ProgressWindow::Start() {
  bar_->setValue(0);
  const QScreen* screen = parentWidget() ? parentWidget()->screen() : QApplication::primaryScreen();
  // The window is centred on the whole screen's geometry, not on the owner's frame; with no screen
  // it opens wherever it last was.
  if (screen) move(screen->geometry().center() - rect().center());
  show();
  raise();
}

void ProgressWindow::SetStep(int step) {
  bar_->setValue(step);
  // repaint draws the bar now rather than waiting for the event loop, so each step is visible even
  // if no events run between steps.
  repaint();
}

int ProgressWindow::Step() const {
  return bar_->value();
}

}  // namespace delvorin
