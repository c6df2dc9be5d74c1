#include "core/stages/time_box_edits.h"

#include "core/analysis.h"
#include "core/stages/stage_support.h"

namespace delvorin {

void NumericBoxEdited(Analysis& a) {
  a.SchemeEdited = true;
  a.Tools.SaveMethodEnabled = true;
}

void TimeLineDragged(Analysis& a, EditBox& box, std::string_view boxName, double t, int stage,
                     bool stageOn) {
  a.Undo.RecordControl(boxName, box.Text);
  WriteTimeBox(box, t);
  a.Tools.SaveMethodEnabled = true;
  if (stageOn) a.ScheduleRun(stage);
}

void RecordCheck(Analysis& a, std::string_view name, bool nowChecked) {
  a.Undo.RecordControl(name, nowChecked ? "0" : "1");
}

}  // namespace delvorin
