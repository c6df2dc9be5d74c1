// The page control of the main window. Its tabs are drawn by the window: a caption in
// capitals marks a stage that is switched on and is drawn bold; the text shows only its first
// letter in capitals; the selected tab is blue. A page change can be refused before it
// happens (no data loaded, invalid table entries).
#pragma once

#include <QTabBar>
#include <QTabWidget>
#include <functional>

namespace delvorin {

// The text a caption is drawn with, and whether it is bold.
QString TabDisplayText(const QString& caption);
bool TabIsBold(const QString& caption);

class StageTabBar final : public QTabBar {
  Q_OBJECT

 public:
  explicit StageTabBar(QWidget* parent = nullptr);
  // Asked before the current tab changes by a click, a key or the wheel.
  std::function<bool(int from, int to)> canChange;
  // The width all tabs share.
  void SetTabWidth(int width);
  // The font tab i is drawn in: bold while its stage is switched on.
  QFont TabFont(int index) const;

 protected:
  QSize tabSizeHint(int index) const override;
  // The least a tab needs is room for its caption, whatever width the tabs share now: the
  // shared width follows the window, and a minimum that followed it too would keep a widened
  // window from ever shrinking back.
  QSize minimumTabSizeHint(int index) const override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool Allowed(int to) const;
  int tabWidth_ = 80;
};

class StagePageControl final : public QTabWidget {
  Q_OBJECT

 public:
  explicit StagePageControl(QWidget* parent = nullptr);
  StageTabBar* stageTabBar() const { return bar_; }
  // Changes page as a user would: asks first, and does nothing when refused.
  bool RequestPage(int index);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  StageTabBar* bar_;
};

}  // namespace delvorin
