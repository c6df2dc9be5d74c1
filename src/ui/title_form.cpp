#include "ui/title_form.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "io/settings_file.h"

namespace delvorin {

namespace {

const QColor kNavy(0, 0, 128);

// A sensorgram as the splash draws it: a baseline, a binding phase rising towards a plateau,
// and the dissociation after the injection, in the 320 x 240 picture's coordinates.
QPainterPath SensorgramPath() {
  QPainterPath path;
  const double left = 40, right = 290, base = 200, top = 128;
  const double start = 75, stop = 195;  // the injection, in picture x
  path.moveTo(left, base);
  for (double x = left; x <= right; x += 2) {
    double y = 0;
    if (x >= start && x < stop)
      y = 1 - std::exp(-(x - start) / 28);
    else if (x >= stop)
      y = (1 - std::exp(-(stop - start) / 28)) * std::exp(-(x - stop) / 60);
    path.lineTo(x, base - y * (base - top));
  }
  return path;
}

}  // namespace

TTitleForm::TTitleForm(std::string settingsPath, std::string executablePath, double scale)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      settingsPath_(std::move(settingsPath)),
      executablePath_(std::move(executablePath)),
      recent_(ReadSettingsFile(settingsPath_)) {
  setObjectName("TitleForm");
  setWindowTitle("Delvorin2");
  // The splash never keeps the program running: closing the main window ends it.
  setAttribute(Qt::WA_QuitOnClose, false);
  setFixedSize(static_cast<int>(std::lround(kWidth * scale)),
               static_cast<int>(std::lround(kHeight * scale)));
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  timer_.setInterval(kFirstInterval);
  connect(&timer_, &QTimer::timeout, this, &TTitleForm::TitleTimerTimer);
  timer_.start();
}

TTitleForm::~TTitleForm() {
  // Written once, at the very end; a file that cannot be written is left as it was.
  WriteSettingsFile(settingsPath_, recent_);
}

double TTitleForm::ScreenScale() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 1.0;
  return std::clamp(screen->availableGeometry().height() * 0.8 / 534.0, 1.0, 2.0);
}

std::string TTitleForm::DefaultDataFolder() const {
  return delvorin::DefaultDataFolder(executablePath_, recent_);
}

void TTitleForm::TitleTimerTimer() {
  // A tick while the main window is still being built (its construction may let events
  // through) waits for the next one.
  if (!mainWindow_) return;
  if (mainWindow_->isVisible()) {
    timer_.stop();
    hide();
    return;
  }
  mainWindow_->show();
  timer_.setInterval(kLaterInterval);
}

void TTitleForm::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), kNavy);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(width() / static_cast<double>(kWidth), height() / static_cast<double>(kHeight));
  // Axes of the little graph.
  p.setPen(QPen(QColor(120, 140, 220), 1.5));
  p.drawLine(QPointF(40, 120), QPointF(40, 204));
  p.drawLine(QPointF(36, 200), QPointF(292, 200));
  // The injection marks and the curve.
  p.setPen(QPen(QColor(120, 140, 220), 1, Qt::DashLine));
  p.drawLine(QPointF(75, 122), QPointF(75, 200));
  p.drawLine(QPointF(195, 122), QPointF(195, 200));
  p.setPen(QPen(QColor(255, 200, 60), 3));
  p.drawPath(SensorgramPath());
  // The program's name and what it is for.
  p.setPen(Qt::white);
  QFont name = font();
  name.setPixelSize(44);
  name.setBold(true);
  p.setFont(name);
  p.drawText(QRectF(0, 24, kWidth, 56), Qt::AlignCenter, "Delvorin");
  QFont line = font();
  line.setPixelSize(13);
  p.setFont(line);
  p.drawText(QRectF(0, 80, kWidth, 22), Qt::AlignCenter, "Surface plasmon resonance analysis");
  line.setPixelSize(11);
  p.setFont(line);
  p.setPen(QColor(200, 210, 255));
  p.drawText(QRectF(0, 212, kWidth - 12, 20), Qt::AlignRight | Qt::AlignVCenter, "Version 2");
}

}  // namespace delvorin
