// One step of the undo history: a user change of one control, with the page the control
// lives on, the stage the analysis is recomputed from afterwards and the value before and
// after the change as text. Undo and redo put a value back through the control's own
// handler (the control registry's setter, the path a script takes), so the analysis reacts
// to an undone value exactly as to a typed one.
#pragma once

#include <string>

#include "core/page_id.h"

namespace delvorin {

class Analysis;

class TUndoItem {
 public:
  // control: the control's registry name ("StartCropBox", "SchemeGrid"). A negative stage
  // means that undoing the step recomputes nothing.
  TUndoItem(PageId page, int stage, std::string control, std::string oldText, std::string newText)
      : page(page),
        stage(stage),
        oldText(std::move(oldText)),
        newText(std::move(newText)),
        control(std::move(control)) {}
  virtual ~TUndoItem() = default;

  virtual void Undo(Analysis& /*a*/) {}
  virtual void Redo(Analysis& /*a*/) {}
  virtual void SetNewText(const std::string& text) { newText = text; }
  virtual void Close() { open = false; }
  // Whether a further change of the same control (and, for a table, the same cells) on the
  // same page with the same stage belongs to this step.
  virtual bool Matches(const std::string& otherControl, PageId otherPage, int otherLastRow,
                       int otherLastCol, int otherFirstRow, int otherFirstCol,
                       int otherStage) const;

  PageId page;
  int stage;
  std::string oldText;
  std::string newText;
  std::string control;
  int firstRow = 0;
  int firstCol = 0;
  int lastRow = 0;
  int lastCol = 0;
  bool open = true;
};

// An edit box's text.
class TUndoEdit final : public TUndoItem {
 public:
  using TUndoItem::TUndoItem;
  void Undo(Analysis& a) override;
  void Redo(Analysis& a) override;
};

// The texts of a rectangle of table cells (one text for all of them).
class TUndoGrid final : public TUndoItem {
 public:
  TUndoGrid(PageId page, int stage, std::string control, int lastRow, int lastCol, int firstRow,
            int firstCol, std::string oldText, std::string newText);
  void Undo(Analysis& a) override;
  void Redo(Analysis& a) override;

 private:
  void Write(Analysis& a, const std::string& text) const;
};

// A check box: the new text is "1" (checked) or "0"; the old state is the other one.
class TUndoCheck final : public TUndoItem {
 public:
  TUndoCheck(PageId page, int stage, std::string control, bool checked)
      : TUndoItem(page, stage, std::move(control), "", checked ? "1" : "0") {}
  void Undo(Analysis& a) override;
  void Redo(Analysis& a) override;
  // Every click is a step of its own.
  bool Matches(const std::string&, PageId, int, int, int, int, int) const override { return false; }
};

// An up-down counter's position as decimal text.
class TUndoUpDown final : public TUndoItem {
 public:
  using TUndoItem::TUndoItem;
  void Undo(Analysis& a) override;
  void Redo(Analysis& a) override;
};

// Any other control of a page, by its value as the registry reads and sets it: a radio
// button, a radio group, a colour button, an edit box that is not one of the numeric boxes,
// a cell of a table that records no steps of its own. The page's handler runs again on undo
// and redo, so the step recomputes nothing itself. A radio button is undone by choosing the
// button of its group that was on before (undoControl), since a radio button cannot be
// switched off on its own. Typing into a box or cell merges into one step; every other
// change is a step of its own.
class TUndoControl final : public TUndoItem {
 public:
  TUndoControl(PageId page, std::string control, std::string oldText, std::string newText,
               bool merges, std::string undoControl)
      : TUndoItem(page, -1, std::move(control), std::move(oldText), std::move(newText)),
        undoControl(std::move(undoControl)),
        merges(merges) {}
  void Undo(Analysis& a) override;
  void Redo(Analysis& a) override;
  bool Matches(const std::string& otherControl, PageId otherPage, int otherLastRow,
               int otherLastCol, int otherFirstRow, int otherFirstCol,
               int otherStage) const override {
    return merges && TUndoItem::Matches(otherControl, otherPage, otherLastRow, otherLastCol,
                                        otherFirstRow, otherFirstCol, otherStage);
  }

  std::string undoControl;
  bool merges;
};

}  // namespace delvorin
