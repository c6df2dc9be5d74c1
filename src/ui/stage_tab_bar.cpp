/*
 * Keeps each page's state in the case of its caption. The bar paints the tabs itself, drawing
 * TabDisplayText in TabFont, and every tab takes the one width that StagePageControl derives from
 * its own width on each resize. Clicks, arrow keys and the Ctrl page keys are all checked against
 * canChange before the page moves, and the wheel is swallowed.
 */
#include "ui/stage_tab_bar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QWheelEvent>

namespace delvorin {

// For "DATA" the text is "Data" and TabIsBold is true, as its second letter is upper case. "Data"
// gives the same text but not bold, and a one-letter caption is never bold.
QString TabDisplayText(const QString& caption) {
  if (caption.isEmpty()) return caption;
  return caption.left(1) + caption.mid(1).toLower();
}

bool TabIsBold(const QString& caption) {
  return caption.size() > 1 && caption[1].isUpper();
}

StageTabBar::StageTabBar(QWidget* parent) : QTabBar(parent) {
  setExpanding(false);
  setUsesScrollButtons(false);
  setDrawBase(true);
}

void StageTabBar::SetTabWidth(int width) {
  // 24 px is also the least that minimumTabSizeHint gives, so the two agree in narrow windows.
  width = std::max(width, 24);
  if (width == tabWidth_) return;
  tabWidth_ = width;
  // Setting the elide mode makes the bar ask for every tab size again and lay the tabs out
  // at once (setting the same font is a no-op, so the tabs kept their old width).
  setElideMode(elideMode());
  updateGeometry();
  update();
}

QSize StageTabBar::tabSizeHint(int index) const {
  QSize size = QTabBar::tabSizeHint(index);
  // Only the height comes from the style, made 4 px taller; the width ignores the caption.
  return QSize(tabWidth_, size.height() + 4);
}

QSize StageTabBar::minimumTabSizeHint(int index) const {
  const QFontMetrics metrics(TabFont(index));
  const int text = metrics.horizontalAdvance(TabDisplayText(tabText(index)));
  return QSize(std::max(text + 8, 24), tabSizeHint(index).height());
}

QFont StageTabBar::TabFont(int index) const {
  QFont f = font();
  f.setBold(TabIsBold(tabText(index)));
  return f;
}

void StageTabBar::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  for (int i = 0; i < count(); ++i) {
    QStyleOptionTab option;
    initStyleOption(&option, i);
    const QString caption = option.text;
    // The caption is set aside and cleared from the option, then drawn over the shape in the tab's
    // own font and colour.
    option.text.clear();
    painter.drawControl(QStyle::CE_TabBarTabShape, option);
    painter.setFont(TabFont(i));
    const bool selected = i == currentIndex();
    painter.setPen(selected ? QColor(0, 0, 255) : QColor(0, 0, 0));
    QRect r = option.rect;
    if (!selected) r.translate(0, 2);
    painter.drawText(r, Qt::AlignCenter, TabDisplayText(caption));
  }
}

bool StageTabBar::Allowed(int to) const {
  if (to < 0 || to == currentIndex()) return false;
  return !canChange || canChange(currentIndex(), to);
}

void StageTabBar::mousePressEvent(QMouseEvent* event) {
  const int to = tabAt(event->position().toPoint());
  // Only a left press on another tab that canChange refuses is swallowed. Any other press reaches
  // QTabBar, which switches tabs.
  if (event->button() == Qt::LeftButton && to >= 0 && to != currentIndex() && !Allowed(to)) {
    event->accept();
    return;
  }
  QTabBar::mousePressEvent(event);
}

void StageTabBar::wheelEvent(QWheelEvent* event) {
  // Scrolling through pages would pass every page's checks at once; it is not offered.
  event->accept();
}

void StageTabBar::keyPressEvent(QKeyEvent* event) {
  int to = -1;
  if (event->key() == Qt::Key_Left) to = currentIndex() - 1;
  if (event->key() == Qt::Key_Right) to = currentIndex() + 1;
  // A move within range is consumed even when refused, so QTabBar's own key handling cannot step
  // past the check. Left on the first tab falls through to QTabBar.
  if (to >= 0 && to < count()) {
    if (Allowed(to)) setCurrentIndex(to);
    event->accept();
    return;
  }
  QTabBar::keyPressEvent(event);
}

StagePageControl::StagePageControl(QWidget* parent) : QTabWidget(parent), bar_(new StageTabBar) {
  // setTabBar makes the tab widget own bar_, which is created without a parent.
  setTabBar(bar_);
  setDocumentMode(false);
}

bool StagePageControl::RequestPage(int index) {
  if (index == currentIndex()) return true;
  if (index < 0 || index >= count()) return false;
  if (bar_->canChange && !bar_->canChange(currentIndex(), index)) return false;
  setCurrentIndex(index);
  return true;
}

void StagePageControl::resizeEvent(QResizeEvent* event) {
  // Three pixels are kept back and the rest is split evenly: 603 px over 6 tabs gives 100 px each.
  if (count() > 0) bar_->SetTabWidth((width() - 3) / count());
  QTabWidget::resizeEvent(event);
}

void StagePageControl::keyPressEvent(QKeyEvent* event) {
  // Ctrl+Tab and Ctrl+PgDown go through the same question as a click.
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  int to = -1;
  if (ctrl && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_PageDown))
    to = (currentIndex() + 1) % count();
  if (ctrl && (event->key() == Qt::Key_Backtab || event->key() == Qt::Key_PageUp))
    to = (currentIndex() + count() - 1) % count();
  if (to >= 0) {
    // The key is consumed whether or not RequestPage allows the move.
    RequestPage(to);
    event->accept();
    return;
  }
  QTabWidget::keyPressEvent(event);
}

}  // namespace delvorin
