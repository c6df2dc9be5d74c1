// TDelvorinGrid: layout, scrolling, mouse, keys, the in-place editor and the clipboard.
// The cell painting is in delvorin_grid_paint.cpp.
#include "ui/grid/delvorin_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

namespace delvorin {

TDelvorinGrid::TDelvorinGrid(QWidget* parent) : QAbstractScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setBackgroundRole(QPalette::Button);
  viewport()->setAutoFillBackground(true);
  setMouseTracking(false);

  editor_ = new QLineEdit(viewport());
  editor_->setFrame(false);
  editor_->setAlignment(Qt::AlignCenter);
  editor_->hide();
  editor_->installEventFilter(this);
  connect(editor_, &QLineEdit::textEdited, this,
          [this](const QString& text) { table_->TypeText(text.toStdString()); });

  SetTable(nullptr);
}

TDelvorinGrid::~TDelvorinGrid() {
  // The editor goes first: were it destroyed with the other children, its focus change
  // would reach this grid's event filter after the grid's own part is gone.
  editor_->removeEventFilter(this);
  delete editor_;
  editor_ = nullptr;
  table_->OnViewChange = nullptr;
}

void TDelvorinGrid::SetTable(CellTable* table) {
  CloseEditor();
  if (table_) table_->OnViewChange = nullptr;
  table_ = table ? table : &ownTable_;
  table_->OnViewChange = [this] { TableChanged(); };
  widthsDirty_ = true;
  TableChanged();
}

void TDelvorinGrid::TableChanged() {
  widthsDirty_ = true;
  if (shownCols_ != table_->ColCount() || shownRows_ != table_->RowCount()) {
    shownCols_ = table_->ColCount();
    shownRows_ = table_->RowCount();
    if (!table_->Contains(table_->FocusCell().col, table_->FocusCell().row)) CloseEditor();
    UpdateScrollBars();
  }
  viewport()->update();
  emit TableViewChanged();
}

// ----- layout

void TDelvorinGrid::SetDefaultColWidth(int width) {
  defaultColWidth_ = std::max(width, 1);
  UpdateScrollBars();
  viewport()->update();
}

void TDelvorinGrid::SetDefaultRowHeight(int height) {
  rowHeight_ = std::max(height, 1);
  verticalScrollBar()->setSingleStep(rowHeight_);
  UpdateScrollBars();
  viewport()->update();
}

int TDelvorinGrid::ColWidth(int col) const {
  if (col >= 0 && col < static_cast<int>(colWidths_.size()) && colWidths_[col] > 0) {
    return colWidths_[col];
  }
  return defaultColWidth_;
}

void TDelvorinGrid::SetColWidth(int col, int width) {
  if (col < 0 || col >= table_->ColCount()) return;
  if (col >= static_cast<int>(colWidths_.size())) colWidths_.resize(col + 1, 0);
  colWidths_[col] = std::max(width, 1);
  UpdateScrollBars();
  PlaceEditor();
  viewport()->update();
}

void TDelvorinGrid::SetAutoWidth(bool on) {
  autoWidth_ = on;
  widthsDirty_ = true;
  viewport()->update();
}

int TDelvorinGrid::ColLeft(int col) const {
  int x = 0;
  for (int c = 0; c < col; ++c) x += ColWidth(c);
  return x;
}

int TDelvorinGrid::BodyWidth() const {
  return ColLeft(table_->ColCount()) - ColWidth(0);
}

int TDelvorinGrid::BodyHeight() const {
  return (table_->RowCount() - 1) * rowHeight_;
}

void TDelvorinGrid::UpdateScrollBars() {
  const QSize area = viewport()->size();
  horizontalScrollBar()->setPageStep(std::max(area.width() - ColWidth(0), 1));
  horizontalScrollBar()->setRange(0, std::max(0, BodyWidth() - (area.width() - ColWidth(0))));
  verticalScrollBar()->setPageStep(std::max(area.height() - rowHeight_, 1));
  verticalScrollBar()->setRange(0, std::max(0, BodyHeight() - (area.height() - rowHeight_)));
  verticalScrollBar()->setSingleStep(rowHeight_);
  horizontalScrollBar()->setSingleStep(std::max(defaultColWidth_ / 2, 1));
}

QSize TDelvorinGrid::sizeHint() const {
  return QSize(ColLeft(table_->ColCount()) + 2, table_->RowCount() * rowHeight_ + 2);
}

QRect TDelvorinGrid::CellRect(int col, int row) const {
  if (!table_->Contains(col, row)) return {};
  int x = ColLeft(col);
  if (col > 0) x -= horizontalScrollBar()->value();
  int y = row * rowHeight_;
  if (row > 0) y -= verticalScrollBar()->value();
  return QRect(x, y, ColWidth(col), rowHeight_);
}

CellPos TDelvorinGrid::CellAt(QPoint pos) const {
  if (pos.x() < 0 || pos.y() < 0) return {};
  int row = 0;
  if (pos.y() >= rowHeight_) row = (pos.y() + verticalScrollBar()->value()) / rowHeight_;
  int col = -1;
  int x = pos.x() < ColWidth(0) ? pos.x() : pos.x() + horizontalScrollBar()->value();
  if (pos.x() < ColWidth(0)) {
    col = 0;
  } else {
    for (int c = 0, left = 0; c < table_->ColCount(); left += ColWidth(c), ++c) {
      if (c > 0 && x >= left && x < left + ColWidth(c)) {
        col = c;
        break;
      }
    }
  }
  if (!table_->Contains(col, row)) return {};
  return {col, row};
}

void TDelvorinGrid::EnsureVisible(int col, int row) {
  if (!table_->Contains(col, row)) return;
  const QSize area = viewport()->size();
  if (col > 0) {
    const int left = ColLeft(col) - ColWidth(0);
    const int visible = area.width() - ColWidth(0);
    QScrollBar* bar = horizontalScrollBar();
    if (left < bar->value())
      bar->setValue(left);
    else if (left + ColWidth(col) > bar->value() + visible)
      bar->setValue(left + ColWidth(col) - visible);
  }
  if (row > 0) {
    const int top = (row - 1) * rowHeight_;
    const int visible = area.height() - rowHeight_;
    QScrollBar* bar = verticalScrollBar();
    if (top < bar->value())
      bar->setValue(top);
    else if (top + rowHeight_ > bar->value() + visible)
      bar->setValue(top + rowHeight_ - visible);
  }
}

void TDelvorinGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void TDelvorinGrid::scrollContentsBy(int, int) {
  PlaceEditor();
  viewport()->update();
}

void TDelvorinGrid::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    if (!isEnabled()) CloseEditor();
    viewport()->update();
  }
  QAbstractScrollArea::changeEvent(event);
}

bool TDelvorinGrid::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QAbstractScrollArea::viewportEvent(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const CellPos cell = CellAt(help->pos());
  // A cell's fault comes first; otherwise what its owner says of it.
  std::string tip = table_->CellError(cell.col, cell.row);
  if (tip.empty()) tip = table_->CellTipText(cell.col, cell.row);
  if (tip.empty()) {
    QToolTip::hideText();
    event->ignore();
  } else {
    QToolTip::showText(help->globalPos(), QString::fromStdString(tip), viewport(),
                       CellRect(cell.col, cell.row));
  }
  return true;
}

// ----- mouse

void TDelvorinGrid::mousePressEvent(QMouseEvent* event) {
  const CellPos cell = CellAt(event->position().toPoint());
  if (event->button() == Qt::RightButton) {
    if (popupMenu_ && cell.col >= 0) {
      popupMenu_->setProperty(kPopupComponentProperty, QVariant::fromValue<QObject*>(this));
      popupMenu_->popup(event->globalPosition().toPoint());
    }
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  CloseEditor();
  const Qt::KeyboardModifiers mods = event->modifiers();
  table_->PressCell(cell.col, cell.row, mods & Qt::ShiftModifier, mods & Qt::ControlModifier);
}

void TDelvorinGrid::mouseMoveEvent(QMouseEvent* event) {
  if (!table_->GridDragging()) return;
  // Past the edge the drag keeps going on the edge cells and scrolls them into view.
  const QRect area = viewport()->rect();
  const QPoint pos = event->position().toPoint();
  const QPoint clamped(std::clamp(pos.x(), 0, area.width() - 1),
                       std::clamp(pos.y(), 0, area.height() - 1));
  CellPos cell = CellAt(clamped);
  if (cell.col < 0) {
    cell = CellAt(QPoint(
        std::min(clamped.x(), ColLeft(table_->ColCount()) - 1 - horizontalScrollBar()->value()),
        std::min(clamped.y(), BodyHeight() + rowHeight_ - 1 - verticalScrollBar()->value())));
  }
  table_->DragToCell(cell.col, cell.row);
  if (pos != clamped) EnsureVisible(table_->CurrentCell().col, table_->CurrentCell().row);
}

void TDelvorinGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) table_->ReleaseDrag();
}

void TDelvorinGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  mousePressEvent(event);
  table_->ReleaseDrag();
  const CellPos cell = CellAt(event->position().toPoint());
  if (cell == table_->FocusCell()) OpenEditor(nullptr);
}

// ----- keys

void TDelvorinGrid::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers();
  if (mods & Qt::ControlModifier) {
    int key = event->key();
    if (OnControlKey) {
      OnControlKey(*this, key, mods);
    } else if (key == Qt::Key_C) {
      CopySelected(false);
    } else if (key == Qt::Key_V) {
      PasteSelected();
    }
    return;
  }
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      MoveByKey(event->key(), mods & Qt::ShiftModifier);
      return;
    case Qt::Key_Delete:
      table_->ClearSelected();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      table_->EndEdit();
      return;
    case Qt::Key_F2:
      OpenEditor(nullptr);
      return;
    default:
      break;
  }
  const QString text = event->text();
  if (!text.isEmpty() && text.at(0).isPrint()) {
    OpenEditor(&text);
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

// Arrows move the current cell (with Shift they extend the selection); Tab moves right and
// Shift+Tab left, as in a spreadsheet, always to one cell.
void TDelvorinGrid::MoveByKey(int key, bool shift) {
  CellMove move = CellMove::Right;
  if (key == Qt::Key_Up) move = CellMove::Up;
  if (key == Qt::Key_Down) move = CellMove::Down;
  if (key == Qt::Key_Left || key == Qt::Key_Backtab) move = CellMove::Left;
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab) shift = false;
  CloseEditor();
  table_->MoveCurrent(move, shift);
  EnsureVisible(table_->CurrentCell().col, table_->CurrentCell().row);
}

// Tab and Shift+Tab move between the cells instead of to the next control.
bool TDelvorinGrid::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
      keyPressEvent(key);
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

// ----- editing

bool TDelvorinGrid::IsEditing() const {
  return editor_ && editor_->isVisible();
}

// Opens the editor on the focus cell. A replacement (the key that started the edit)
// replaces the cell text at once, as typing over a cell does in any spreadsheet.
void TDelvorinGrid::OpenEditor(const QString* replacement) {
  if (!isEnabled() || !table_->CanEditFocusCell()) return;
  const CellPos focus = table_->FocusCell();
  EnsureVisible(focus.col, focus.row);
  table_->BeginEdit();
  editor_->setText(QString::fromStdString(table_->Text(focus.col, focus.row)));
  editor_->setGeometry(CellRect(focus.col, focus.row).adjusted(2, 2, -3, -2));
  editor_->show();
  editor_->setFocus(Qt::OtherFocusReason);
  if (replacement) {
    editor_->setText(*replacement);
    table_->TypeText(replacement->toStdString());
  } else {
    editor_->end(false);
  }
}

void TDelvorinGrid::CloseEditor() {
  if (!IsEditing()) return;
  // Focus first, so that hiding the editor neither hands it to the next control (which
  // would count as leaving the grid) nor leaves it on the hidden editor: the window gives
  // its keys to its focus widget even while it is not the active window, and the next key
  // would then append to the closed edit's text (31n, Return, Down, 32n gave "31n32n").
  if (editor_->hasFocus() || window()->focusWidget() == editor_) setFocus(Qt::OtherFocusReason);
  editor_->hide();
  viewport()->update();
}

void TDelvorinGrid::PlaceEditor() {
  if (!editor_ || !editor_->isVisible()) return;
  const CellPos focus = table_->FocusCell();
  const QRect rect = CellRect(focus.col, focus.row);
  if (rect.isEmpty()) {
    CloseEditor();
    return;
  }
  editor_->setGeometry(rect.adjusted(2, 2, -3, -2));
}

bool TDelvorinGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched != editor_) return QAbstractScrollArea::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (!IsEditing()) {
      // A closed editor never takes a key: it belongs to the grid and starts afresh there.
      setFocus(Qt::OtherFocusReason);
      keyPressEvent(key);
      return true;
    }
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        CloseEditor();
        table_->EndEdit();
        return true;
      case Qt::Key_Delete:
        // Delete while editing gives back the text the edit started with, in every cell
        // the edit wrote; the editor stays open on it.
        table_->RevertEdit();
        editor_->setText(QString::fromStdString(table_->EditStartText()));
        editor_->selectAll();
        return true;
      case Qt::Key_Escape:
        table_->RevertEdit();
        editor_->setText(QString::fromStdString(table_->EditStartText()));
        CloseEditor();
        table_->EndEdit();
        return true;
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        // The edit ends, and the move starts a fresh one in the cell reached.
        CloseEditor();
        table_->EndEdit();
        MoveByKey(key->key(), key->modifiers() & Qt::ShiftModifier);
        return true;
      default:
        break;
    }
  } else if (event->type() == QEvent::FocusOut) {
    auto* focus = static_cast<QFocusEvent*>(event);
    if (focus->reason() != Qt::PopupFocusReason && focus->reason() != Qt::ActiveWindowFocusReason &&
        QApplication::focusWidget() != this) {
      ClearSelection();
    }
  }
  return QAbstractScrollArea::eventFilter(watched, event);
}

// Leaving the grid for another control ends the group edit and drops the selection, so that
// a table command never acts on a selection the user no longer sees as current. A pop-up
// menu or a switch to another window keeps it.
void TDelvorinGrid::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
    return;
  if (QApplication::focusWidget() == editor_) return;
  ClearSelection();
}

// ----- commands

void TDelvorinGrid::ClearSelection() {
  CloseEditor();
  table_->ClearSelection();
}

void TDelvorinGrid::ClearSelected() {
  CloseEditor();
  table_->ClearSelected();
}

void TDelvorinGrid::FillDown() {
  CloseEditor();
  table_->FillDown();
}

void TDelvorinGrid::CopySelected(bool withoutSd) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(table_->CopySelected(withoutSd)));
}

void TDelvorinGrid::PasteSelected() {
  CloseEditor();
  const QString text = QGuiApplication::clipboard()->text();
  table_->PasteSelected(text.toStdString());
}

}  // namespace delvorin
