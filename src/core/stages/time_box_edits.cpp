/*
 * Shared reactions of the pages' edit boxes: a typed number marks the analysis edited, a dragged
 * time line rewrites its box as one undo step, and a stage switch records its check step.
 */
#include "core/stages/time_box_edits.h"

#include "core/analysis.h"
#include "core/stages/stage_support.h"
#include "core/undo/undo_recording.h"

namespace delvorin {

void NumericBoxEdited(Analysis& a) {
  a.SchemeEdited = true;
  a.Tools.SaveMethodEnabled = true;
}

void TimeLineDragged(Analysis& a, EditBox& box, std::string_view boxName, double t, int stage,
                     bool stageOn) {
  // The text is copied before WriteTimeBox overwrites it, so the undo step keeps the value to
  // return to.
  const std::string oldText = box.Text;
  WriteTimeBox(box, t);
  RecordEditStep(a, std::string(boxName), PageOfStage(stage), box.Text, oldText, stage);
  a.Tools.SaveMethodEnabled = true;
  if (stageOn) a.ScheduleRun(stage);
}

void RecordCheck(Analysis& a, std::string_view name, bool nowChecked, int stage) {
  RecordCheckStep(a, std::string(name), PageOfStage(stage), nowChecked, stage);
}

}  // namespace delvorin
