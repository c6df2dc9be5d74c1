// Who records undo steps, and when. Only the user's own changes become steps: nothing is
// recorded while code holds the controls still (a load, the method reader, a settings
// script: UpdatingControls), while an undo or redo puts a value back, nor while the
// pipeline runs, where a failing stage unchecks its own box (UndoHistory::QuietScope). A script of
// the batch command opens a script scope (UndoHistory::ScriptScope) so that its settings are
// recorded although it holds the controls still.
#pragma once

#include <string>
#include <string_view>

#include "core/page_id.h"

namespace delvorin {

class Analysis;
class CellTable;

// Whether a change made now is the user's and becomes a step.
bool RecordsUndo(const Analysis& a);

// The gated recorders: each does nothing unless RecordsUndo(a).
void RecordEditStep(Analysis& a, const std::string& control, PageId page,
                    const std::string& newText, const std::string& oldText, int stage);
void RecordGridCell(Analysis& a, const CellTable& table, PageId page, int col, int row,
                    const std::string& newText, const std::string& oldText, int stage);
void RecordUpDownStep(Analysis& a, const std::string& control, PageId page, int newPosition,
                      int oldPosition, int stage);
void RecordCheckStep(Analysis& a, const std::string& control, PageId page, bool checked, int stage);

// The registry name of one of the analysis' tables ("SchemeGrid"); "" for another table.
std::string TableName(const Analysis& a, const CellTable& table);

// The numeric boxes of the pages whose typing is recorded as it goes: every change of the
// text (a typed character, Backspace, Delete, a paste) is one change from the text before
// to the text after it, and the changes of one box merge until a pipeline run. InjTimeBox is
// not among them: its own change handler records it, with the Align stage.
bool IsRecordedNumericBox(std::string_view name);
// The user changed the text of a numeric box: a step on the active page, recomputed from
// the zero stage. Nothing for another control.
void RecordNumericBoxEdit(Analysis& a, std::string_view name, const std::string& oldText,
                          const std::string& newText);

}  // namespace delvorin
