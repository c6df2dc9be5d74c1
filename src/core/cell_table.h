// CellTable: the model behind every table of the window (the injection tables, the kinetics
// table, the tables of the kinetics options dialog). It holds the cell texts, one flag word
// per cell, the selection and the state of a group edit, and it implements everything the
// user can do to a table: select with mouse and keys, type into all selected cells at once,
// fill, clear, copy and paste. TDelvorinGrid (ui/grid) only paints it and forwards events.
//
// Geometry: column 0 and row 0 are the header column and header row; cells are addressed
// (col, row) and ColCount()/RowCount() include the headers. Every accessor accepts any
// coordinates: reads outside the table give an empty text and flag word 0, writes outside
// it are ignored.
//
// Events: OnCellChange is raised before a user operation (typing, clearing, filling,
// pasting) replaces a cell's text, so that undo can record it; SetText() is the silent
// setter for code that restores or lays out a table. OnSelectionChange follows every change
// of a cell's selected state and every radio-button click; OnWordChange marks the end of a
// group edit. Handlers may read the table but must not resize it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace delvorin {

// Cell flag word. The word is kept as it is for the method file; code uses the accessors of
// CellTable. The column properties live in the flag word of the column's header-row cell.
inline constexpr uint32_t CellReadOnlyCol = 0x1;  // header row cell: column not writable
inline constexpr uint32_t CellSelected = 0x2;
inline constexpr uint32_t CellFitFixed = 0x4;  // a fixed fit parameter, drawn red
inline constexpr uint32_t CellTickCol = 0x8;   // header row cell: column shows ticks
inline constexpr uint32_t CellBlocked = 0x10;  // cannot be selected, written or copied
inline constexpr uint32_t CellHidden = 0x20;   // drawn in the grey style
inline constexpr uint32_t CellButtonDown = 0x40;
inline constexpr uint32_t CellRadioCol = 0x80;   // header row cell: column of radio buttons
inline constexpr uint32_t CellValueSet = 0x100;  // set by the user, drawn red

struct CellPos {
  int col = -1;
  int row = -1;
  bool operator==(const CellPos&) const = default;
};

enum class CellMove { Up, Down, Left, Right };

// "12.3(4)nM" gives "12.3nM": a value's uncertainty in brackets dropped, unless a letter
// comes before the closing bracket (a name such as "Analyte (2)", or "2.5e-7(3)").
std::string TextWithoutSd(const std::string& text);

class CellTable {
 public:
  using CellChangeHandler = std::function<void(
      CellTable& sender, int col, int row, const std::string& oldText, const std::string& newText)>;
  using SelectionChangeHandler = std::function<void(CellTable& sender, int col, int row)>;
  using WordChangeHandler = std::function<void(CellTable& sender)>;
  using ViewHandler = std::function<void()>;

  // colCount and rowCount include the header column and row; at least 1 each.
  explicit CellTable(int colCount = 2, int rowCount = 2);

  // Resizes, keeping the texts and flags of the cells that remain. Leaves the selection
  // state (anchor, drag, pending edit) reset, since it may point outside the new size.
  void SetSize(int colCount, int rowCount);
  int ColCount() const { return colCount_; }
  int RowCount() const { return rowCount_; }
  bool Contains(int col, int row) const;
  static bool IsHeader(int col, int row) { return col == 0 || row == 0; }

  // Texts. SetText raises no OnCellChange: it is for layout, loading and undo.
  const std::string& Text(int col, int row) const;
  void SetText(int col, int row, std::string text);

  // The raw flag word, for the method file. SetFlags raises no events.
  uint32_t Flags(int col, int row) const;
  void SetFlags(int col, int row, uint32_t flags);

  // Per-cell marks. Every setter sets HasChanged.
  bool Blocked(int col, int row) const { return Has(col, row, CellBlocked); }
  void SetBlocked(int col, int row, bool on) { SetMark(col, row, CellBlocked, on); }
  bool Hidden(int col, int row) const { return Has(col, row, CellHidden); }
  void SetHidden(int col, int row, bool on) { SetMark(col, row, CellHidden, on); }
  bool FitFixed(int col, int row) const { return Has(col, row, CellFitFixed); }
  void SetFitFixed(int col, int row, bool on) { SetMark(col, row, CellFitFixed, on); }
  bool ValueSet(int col, int row) const { return Has(col, row, CellValueSet); }
  void SetValueSet(int col, int row, bool on) { SetMark(col, row, CellValueSet, on); }
  bool ButtonDown(int col, int row) const { return Has(col, row, CellButtonDown); }
  // Also re-blocks the table around the radio column (see RadioClick).
  void SetButtonDown(int col, int row, bool down);

  // Selecting raises OnSelectionChange when the state changes, and ends a pending group
  // edit (OnWordChange).
  bool Selected(int col, int row) const { return Has(col, row, CellSelected); }
  void SetSelected(int col, int row, bool on);

  // Column properties.
  bool ReadOnlyCol(int col) const { return Has(col, 0, CellReadOnlyCol); }
  void SetReadOnlyCol(int col, bool on) { SetMark(col, 0, CellReadOnlyCol, on); }
  bool RadioCol(int col) const { return Has(col, 0, CellRadioCol); }
  void SetRadioCol(int col, bool on) { SetMark(col, 0, CellRadioCol, on); }
  bool TickCol(int col) const { return Has(col, 0, CellTickCol); }
  void SetTickCol(int col, bool on) { SetMark(col, 0, CellTickCol, on); }

  // Whether a body cell can be selected, and whether user operations may write it.
  bool CanSelect(int col, int row) const;
  bool CanWrite(int col, int row) const;
  bool HasSelection() const;  // some non-header cell is selected

  void ClearAll();         // every text empty, every flag 0
  void ClearRow(int row);  // the same for one row
  void ClearFlags();       // every flag 0, texts kept
  // Deselects everything (raising the events), ends a pending group edit, forgets the
  // anchor and the drag.
  void ClearSelection();

  // Reading clears it: true when a text or mark changed since the last read (and once
  // after construction), so that a reader recomputes only after a change.
  bool HasChanged();

  // Mouse selection. (col, row) is the cell under the pointer, (-1, -1) when outside.
  void PressCell(int col, int row, bool shift, bool ctrl);
  void DragToCell(int col, int row);
  void ReleaseDrag();
  // A click on a radio cell: Ctrl toggles its button; otherwise an up button goes down and
  // the column's others go up, a down button goes up.
  void RadioClick(int col, int row, bool ctrl);

  // Arrow keys: moves the current cell one selectable cell on, wrapping into the next
  // column (Up, Down) or row (Left, Right); stays when the edge is passed. Without shift the
  // selection is replaced by the reached cell, with shift the cell is added.
  void MoveCurrent(CellMove move, bool shift);

  // Group edit: BeginEdit when the editor opens on FocusCell(); TypeText with the editor's
  // whole text after every change, which goes into every selected writable cell; EndEdit on
  // Enter; RevertEdit puts back what the cells held at BeginEdit.
  bool CanEditFocusCell() const;
  void BeginEdit();
  void TypeText(const std::string& text);
  void EndEdit();
  void RevertEdit();

  // One cell written as the user's typing writes it (OnCellChange, the text, OnWordChange);
  // nothing happens to a cell the user could not write.
  void UserWrite(int col, int row, const std::string& text);

  // Commands. Each ends the group edit with OnWordChange.
  void ClearSelected();
  void FillDown();
  // Tab-separated rows, each ended by a line feed; see cell_table_edit.cpp for the rules.
  std::string CopySelected(bool withoutSd) const;
  void PasteSelected(std::string_view text);

  CellPos AnchorCell() const { return anchor_; }
  CellPos CurrentCell() const { return current_; }
  CellPos FocusCell() const { return focus_; }
  void SetFocusCell(CellPos cell);
  bool GridDragging() const { return dragging_; }
  bool EditPending() const { return editPending_; }
  const std::string& EditStartText() const { return editStartText_; }

  // Stored for the owner and reported only; EnableSet makes typed and pasted cells
  // ValueSet. Tag is the pipeline stage an edit of this table recomputes from.
  bool SelByCol = false;
  bool Molar = false;
  bool EnableSet = false;
  int Tag = 0;

  // Says what is wrong with a cell's text, empty when nothing is. The owner sets it on
  // tables whose cells hold numbers, so that a text the program would not read as the user
  // meant it is marked in its cell instead of being taken silently. The first line of the
  // answer names the fault ("'31n32n' is not a concentration"), the rest tells what the
  // cell accepts.
  using CellCheckHandler = std::function<std::string(const CellTable& sender, int col, int row,
                                                     const std::string& text)>;
  CellCheckHandler CellCheck;
  // The check's answer for a body cell that is not blocked; empty otherwise.
  std::string CellError(int col, int row) const;

  // The unit of a column, shown after its title and copied with it ("Rmax" with "RU" is
  // "Rmax (RU)"); kept apart from the title, by which the program finds its columns. Empty
  // for a column without one; ClearAll empties them all.
  const std::string& HeaderUnit(int col) const;
  void SetHeaderUnit(int col, std::string unit);
  // The header row cell's title with its unit, markup left in.
  std::string TitleWithUnit(int col) const;

  // A cell's hint for the pointer over it (the window's tooltip): what the owner can say of
  // a cell beyond its text, where a code or a short title needs words; empty for none.
  using CellTipHandler = std::function<std::string(const CellTable& sender, int col, int row)>;
  CellTipHandler CellTip;
  // The tip of a cell inside the table; empty otherwise or without a handler.
  std::string CellTipText(int col, int row) const;

  // What a copy writes for a body cell instead of its text, where the owner has more to
  // say than the cell shows (a value and its interval); empty: the cell as shown.
  using CopyTextHandler = std::function<std::string(int col, int row)>;
  CopyTextHandler CopyText;

  CellChangeHandler OnCellChange;
  SelectionChangeHandler OnSelectionChange;
  WordChangeHandler OnWordChange;
  // For the view only: any text, flag or size change (TDelvorinGrid repaints).
  ViewHandler OnViewChange;

 private:
  struct Cell {
    std::string text;
    uint32_t flags = 0;
  };

  Cell* At(int col, int row);
  const Cell* At(int col, int row) const;
  bool Has(int col, int row, uint32_t bit) const { return (Flags(col, row) & bit) != 0; }
  void SetMark(int col, int row, uint32_t bit, bool on);
  void Touch();  // HasChanged and the view
  // A cell a row, column or rectangle selection takes: headers when unblocked.
  bool CanMark(int col, int row) const;
  void ReblockForRadio(int col);
  void SelectLine(int col, int row, bool on);
  void SetRect(CellPos a, CellPos b, CellPos exceptA, CellPos exceptB, bool on);
  CellPos FirstSelectable(int col, int row) const;
  // Writes a user change: OnCellChange, then the text. False when the text was unchanged.
  bool WriteCell(int col, int row, const std::string& text);
  void FinishWord();  // OnWordChange, EditPending cleared, HasChanged set
  bool StartsWithHeaderRow(std::string_view text) const;

  int colCount_ = 0;
  int rowCount_ = 0;
  std::vector<Cell> cells_;               // row-major
  std::vector<std::string> headerUnits_;  // by column, may be shorter than the columns
  CellPos anchor_;
  CellPos current_;
  CellPos focus_;
  bool dragging_ = false;
  bool changed_ = true;
  bool editPending_ = false;
  std::string editStartText_;
  struct EditOriginal {
    int col;
    int row;
    std::string text;
  };
  std::vector<EditOriginal> editOriginals_;  // texts before the current group edit
};

}  // namespace delvorin
