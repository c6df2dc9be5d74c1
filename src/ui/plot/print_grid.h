// A small column-oriented table of texts that measures itself, shrinks its font to fit a
// box and draws on any painter (screen image, clipboard picture, printer page). A "^" in
// a cell toggles a subscript ("K^D^ = 5 nM" shows K with a subscript D); the first "!"
// prints as a blank; leading blanks are dropped.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class QPainter;

namespace delvorin {

class TPrintGrid {
 public:
  QString Title;
  bool OuterLines = true;
  bool InnerLines = true;

  // Appends text to the column (creating missing columns) and returns its row.
  int AddCell(int column, const QString& text);
  // Sets a cell, creating missing columns and padding the column with empty cells.
  void SetCell(int column, int row, const QString& text);
  void DeleteColumn(int column);
  void Clear() { columns_.clear(); }
  void SetLines(bool outer, bool inner) {
    OuterLines = outer;
    InnerLines = inner;
  }
  int RowCount(int column) const;
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  QString Cell(int column, int row) const;
  bool Empty() const { return columns_.empty(); }

  // Size of the table in the painter's current font.
  void Measure(QPainter& painter, int& width, int& height) const;
  // Draws at (x, y) within the available box, shrinking the font when the table does not
  // fit (the font is restored afterwards). Returns the y below the table, or 0 when the
  // table measures 0 wide or high and nothing is drawn.
  int Draw(QPainter& painter, int x, int y, int availableWidth, int availableHeight) const;

  // The cell text as it prints: first "!" blanked, leading blanks dropped.
  static QString PrintedText(const QString& cell);
  // Draws a cell text with its subscripts, the top of the text at (x, y).
  static void DrawSubscripted(QPainter& painter, int x, int y, const QString& text);

 private:
  int LongestColumn() const;
  std::vector<int> ColumnWidths(QPainter& painter) const;

  std::vector<QStringList> columns_;
};

}  // namespace delvorin
