// TDelvorinGrid: the window's table widget. It paints a CellTable (core/cell_table.h) with
// its fixed header row and column, forwards mouse and keys to it, edits the focus cell in
// place, and moves cell texts through the system clipboard. Everything the user does to the
// cells is decided by the CellTable; its events (OnCellChange, OnSelectionChange,
// OnWordChange) are the table's. The widget adds OnControlKey and the pop-up menu.
#pragma once

#include <QAbstractScrollArea>
#include <QMenu>
#include <QPointer>
#include <functional>
#include <vector>

#include "core/cell_table.h"

class QLineEdit;
class QPainter;

namespace delvorin {

class TDelvorinGrid : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // Name of the QObject property that a shown pop-up menu carries: the grid it was opened on.
  static constexpr const char* kPopupComponentProperty = "PopupComponent";

  explicit TDelvorinGrid(QWidget* parent = nullptr);
  ~TDelvorinGrid() override;

  // The table shown and edited. Not owned: it must outlive the binding (bind nullptr, or
  // another table, before destroying it). nullptr binds the grid's own table. The grid
  // takes the table's OnViewChange hook.
  void SetTable(CellTable* table);
  CellTable& Table() { return *table_; }
  const CellTable& Table() const { return *table_; }

  // Layout in pixels. Every column is DefaultColWidth() wide until SetColWidth; with
  // AutoWidth a column widens to fit its widest text.
  int DefaultColWidth() const { return defaultColWidth_; }
  void SetDefaultColWidth(int width);
  int DefaultRowHeight() const { return rowHeight_; }
  void SetDefaultRowHeight(int height);
  int ColWidth(int col) const;
  void SetColWidth(int col, int width);
  bool AutoWidth() const { return autoWidth_; }
  void SetAutoWidth(bool on);

  // Shown on a right click on a cell; not owned.
  QMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }

  // The cell's rectangle in viewport coordinates (as it is now scrolled), and the cell under
  // a viewport point ({-1, -1} outside the cells).
  QRect CellRect(int col, int row) const;
  CellPos CellAt(QPoint viewportPos) const;
  void EnsureVisible(int col, int row);

  // Commands of the pop-up menus; the clipboard is the system's.
  void CopySelected(bool withoutSd);
  void PasteSelected();
  void ClearSelected();
  void FillDown();
  void ClearSelection();
  bool IsEditing() const;

  // Every key pressed with Ctrl goes here and nowhere else. Without a handler the grid
  // copies on Ctrl+C and pastes on Ctrl+V itself.
  std::function<void(TDelvorinGrid& sender, int& key, Qt::KeyboardModifiers shift)> OnControlKey;

  // Draws the content of a cell in place of its text (a colour swatch, a picture); true
  // when it drew the cell. The frame and fill are drawn already.
  std::function<bool(QPainter& painter, int col, int row, const QRect& rect)> OnDrawCell;

  QSize sizeHint() const override;

 signals:
  // Any text, flag or size change of the table shown (after the grid took it in).
  void TableViewChanged();

 protected:
  // Tool tips: a cell in error tells what is wrong and what the cell accepts.
  bool viewportEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TableChanged();
  void UpdateScrollBars();
  void ApplyAutoWidth();
  int ColLeft(int col) const;  // unscrolled, from the left edge of the grid
  int BodyWidth() const;       // all columns after the header column
  int BodyHeight() const;
  void MoveByKey(int key, bool shift);
  void OpenEditor(const QString* replacement);
  void CloseEditor();
  void PlaceEditor();
  void DrawCell(QPainter& painter, int col, int row, const QRect& rect) const;
  // A header's unit (may be empty) is drawn after its title.
  void DrawCellText(QPainter& painter, const QRect& rect, const std::string& text,
                    const QColor& colour, const std::string& unit) const;
  int MarkupTextWidth(const std::string& text, const std::string& unit) const;

  CellTable ownTable_;
  CellTable* table_ = &ownTable_;
  QLineEdit* editor_ = nullptr;
  QPointer<QMenu> popupMenu_;
  std::vector<int> colWidths_;  // 0 = default width
  int defaultColWidth_ = 41;
  int rowHeight_ = 21;
  bool autoWidth_ = false;
  bool widthsDirty_ = true;
  int shownCols_ = 0;
  int shownRows_ = 0;
};

}  // namespace delvorin
