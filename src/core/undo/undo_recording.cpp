/*
 * Decides whether a change is the user's and passes only those changes on to the analysis' undo
 * history. It also maps table objects to their registry names and turns a numeric box's text
 * change into an edit step.
 */
#include "core/undo/undo_recording.h"

#include <array>

#include "core/analysis.h"

namespace delvorin {

// Quiet takes precedence over a script scope, so a replay or pipeline run inside a script still
// records nothing. Otherwise a change made while the controls are held still is recorded only
// within a script scope.
bool RecordsUndo(const Analysis& a) {
  if (a.Undo.Quiet()) return false;
  return !a.UpdatingControls || a.Undo.ScriptRecording();
}

void RecordEditStep(Analysis& a, const std::string& control, PageId page,
                    const std::string& newText, const std::string& oldText, int stage) {
  if (RecordsUndo(a)) a.Undo.RecordEditStep(control, page, newText, oldText, stage);
}

void RecordGridCell(Analysis& a, const CellTable& table, PageId page, int col, int row,
                    const std::string& newText, const std::string& oldText, int stage) {
  if (!RecordsUndo(a)) return;
  // An unnamed table records nothing. A single cell is passed as both the first and the last
  // corner, so it merges only with later edits of that same cell.
  const std::string name = TableName(a, table);
  if (!name.empty()) a.Undo.RecordGridStep(name, page, row, col, row, col, newText, oldText, stage);
}

void RecordUpDownStep(Analysis& a, const std::string& control, PageId page, int newPosition,
                      int oldPosition, int stage) {
  if (RecordsUndo(a)) a.Undo.RecordUpDownStep(control, page, newPosition, oldPosition, stage);
}

void RecordCheckStep(Analysis& a, const std::string& control, PageId page, bool checked,
                     int stage) {
  if (RecordsUndo(a)) a.Undo.RecordCheckStep(control, page, checked, stage);
}

std::string TableName(const Analysis& a, const CellTable& table) {
  const Pages& p = a.Page;
  // Addresses are compared, so only the analysis' own table objects match and a copy gives "".
  if (&table == &p.Data.SchemeGrid) return "SchemeGrid";
  if (&table == &p.Compound.AnalyteSchemeGrid) return "AnalyteSchemeGrid";
  if (&table == &p.Compound.CompoundGrid) return "CompoundGrid";
  if (&table == &p.Kinetics.KineticsGrid) return "KineticsGrid";
  if (&table == &p.Affinity.KmGrid) return "KmGrid";
  return {};
}

bool IsRecordedNumericBox(std::string_view name) {
  static constexpr std::array<std::string_view, 21> kBoxes = {
      "StockConcBox", "DilutionBox",   "StartZeroBox", "StopZeroBox",    "StartCropBox",
      "StopCropBox",  "StartAlignBox", "StopAlignBox", "StopRefBox",     "StartDMSOBox",
      "StopDMSOBox",  "InjEndBox",     "ScaleBox",     "NumCompoundBox", "StartBoundBox",
      "StopBoundBox", "DrugBox",       "ProteinBox",   "Rmax1Box",       "EndKinBox",
      "StartKinBox"};
  // This is a linear search over the 21 names, and the comparison is exact.
  for (std::string_view box : kBoxes)
    if (box == name) return true;
  return false;
}

void RecordNumericBoxEdit(Analysis& a, std::string_view name, const std::string& oldText,
                          const std::string& newText) {
  // An unchanged text adds no step and does not raise Records().
  if (!IsRecordedNumericBox(name) || oldText == newText) return;
  // The step is filed under the page active now, and undoing it recomputes from StageZero.
  RecordEditStep(a, std::string(name), a.ActivePage, newText, oldText, StageZero);
}

}  // namespace delvorin
