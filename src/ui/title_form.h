// The title window: the splash shown while the main window is built, and the keeper of the
// recent folders and files. It is created first at start (reading the settings file),
// shows the main window from its timer, then hides itself and stays alive, hidden, until
// the program ends; destroyed last, it writes the settings file.
#pragma once

#include <QTimer>
#include <QWidget>
#include <string>

#include "core/recent_lists.h"

namespace delvorin {

class TTitleForm final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;
  // The main window is shown at the first tick, as soon as the event loop runs (it is built
  // by then); the splash goes once the window has had time to appear.
  static constexpr int kFirstInterval = 0;    // ms until the main window is shown
  static constexpr int kLaterInterval = 300;  // ms from then until the splash goes

  // Placed centred on the screen, kept above other windows; shown by the caller.
  // settingsPath: the settings file, read now and written when the window is destroyed.
  // executablePath: the program's own path (StartDataPath: an installed program's examples
  // folder); its folder is where the load dialog opens when the settings name no folder. scale: the
  // size of the window against 320 x 240 (the main window measures its pixel sizes against it).
  TTitleForm(std::string settingsPath, std::string executablePath, double scale = ScreenScale());
  ~TTitleForm() override;

  // The size of the window's pixel measures for the primary screen: large screens get a
  // larger window (1 to 2).
  static double ScreenScale();
  // The client width over 320: the scale of every pixel size the main window sets.
  double LayoutScale() const { return width() / static_cast<double>(kWidth); }

  RecentLists& Recent() { return recent_; }
  const std::string& SettingsPath() const { return settingsPath_; }
  std::string DefaultDataFolder() const;

  // The window its timer shows; set once the main window exists (the timer, started at
  // creation, first ticks once the event loop runs).
  void SetMainWindow(QWidget* mainWindow) { mainWindow_ = mainWindow; }
  // The timer's tick: the first shows the main window and shortens the interval, the next
  // (the main window being visible) stops the timer and hides the splash.
  void TitleTimerTimer();
  const QTimer& Timer() const { return timer_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string settingsPath_;
  std::string executablePath_;
  RecentLists recent_;
  QWidget* mainWindow_ = nullptr;
  QTimer timer_;
};

}  // namespace delvorin
