#include "core/undo/undo_buttons.h"

#include <algorithm>

#include "core/analysis.h"
#include "core/undo/control_undo.h"

namespace delvorin {

namespace {

// Holds the runs of the handlers a replay calls (Analysis::RunPipelineAndShow) and tells the
// lowest stage they asked for.
class LeftRuns {
 public:
  explicit LeftRuns(Analysis& a) : a_(a), held_(a.ReplayRunsLeft) {
    a_.ReplayRunsLeft = true;
    a_.LeftRunStage = kNoPendingStage;
  }
  ~LeftRuns() { a_.ReplayRunsLeft = held_; }
  LeftRuns(const LeftRuns&) = delete;
  LeftRuns& operator=(const LeftRuns&) = delete;
  int Stage() const { return a_.LeftRunStage; }

 private:
  Analysis& a_;
  bool held_;
};

// Replays one step (undo or redo) and recomputes from its stage. The step's handler may
// empty the history under it (a handler that frees the loaded data); the position is then
// left as ClearUndo set it. A handler that closes with a run of the chain leaves it to the
// run here, which covers it (one run of the chain instead of two), unless something comes
// between them: the history emptied, or switches to put back.
template <typename Replay>
void ReplayStep(Analysis& a, int index, int delta, Replay replay) {
  UndoHistory& h = a.Undo;
  const int generation = h.Generation();
  TUndoItem& step = h.Item(index);
  int stage = step.stage;
  {
    const UndoHistory::QuietScope replaying(h);
    int left = kNoPendingStage;
    {
      const LeftRuns runs(a);
      replay(step);
      left = runs.Stage();
    }
    if (left != kNoPendingStage &&
        (h.Generation() != generation || SwitchesToPut(a, step, delta < 0))) {
      a.RunPipeline(left);
      a.RefreshActivePage();
      left = kNoPendingStage;
    }
    if (left != kNoPendingStage) stage = stage >= 0 ? std::min(stage, left) : left;
    PutSwitches(a, step, delta < 0);
  }
  if (h.Generation() != generation) return;
  // Redo counts the step as applied before the run; undo after it, so that the run's
  // closing of the step below the position closes the undone step itself.
  if (delta > 0) h.Step(delta);
  if (stage >= 0) {
    a.RunPipeline(stage);
    a.RefreshActivePage();
  }
  if (delta < 0 && h.Generation() == generation) h.Step(delta);
  a.host().ToolStateChanged();
}

}  // namespace

bool ChangePage(Analysis& a, PageId to) {
  if (a.ActivePage == to) return true;
  if (!a.PageControlChanging(a.ActivePage, to)) return false;
  a.host().ShowPage(static_cast<int>(to));
  // Without a page control nothing reported the change: the analysis changes page itself.
  if (a.ActivePage != to) a.PageControlChange(to);
  return true;
}

void UndoButtonClick(Analysis& a) {
  UndoHistory& h = a.Undo;
  if (h.Position() == 0) return;
  a.host().FocusToolBar();
  const int index = h.Position() - 1;
  TUndoItem& step = h.Item(index);
  if (a.ActivePage != step.page) {
    ChangePage(a, step.page);
    return;
  }
  step.Close();
  ReplayStep(a, index, -1, [&a](TUndoItem& s) { s.Undo(a); });
}

void RedoButtonClick(Analysis& a) {
  UndoHistory& h = a.Undo;
  if (h.Position() >= h.Steps()) return;
  a.host().FocusToolBar();
  const int index = h.Position();
  // A refused page change (the page being left is not valid) keeps the step for later.
  if (!ChangePage(a, h.Item(index).page)) return;
  // Leaving a page may have run the pipeline, which only closes steps; the list is intact
  // unless the data went, which the generation check below the replay also covers.
  if (index >= h.Steps()) return;
  ReplayStep(a, index, +1, [&a](TUndoItem& s) { s.Redo(a); });
}

}  // namespace delvorin
