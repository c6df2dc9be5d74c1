// What every numeric box of the pages does when the user types into it, and what a dragged
// time line does to its box.
#pragma once

#include <string>
#include <string_view>

namespace delvorin {

class Analysis;
struct EditBox;

// A numeric box was edited by the user: the analysis counts as edited (the pages are
// recomputed when they are left) and the method can be saved.
void NumericBoxEdited(Analysis& a);

// A time line dragged to t writes its box (an undo step of the box on the stage's page,
// recomputed from the stage) and, when the stage is on, schedules a run from it.
void TimeLineDragged(Analysis& a, EditBox& box, std::string_view boxName, double t, int stage,
                     bool stageOn);

// A stage switch's undo step: the box on the stage's page, recomputed from the stage.
void RecordCheck(Analysis& a, std::string_view name, bool nowChecked, int stage);

}  // namespace delvorin
