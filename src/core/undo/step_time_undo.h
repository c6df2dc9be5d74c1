// An undo step of a single-cycle flow cell's injection step: the start or end time of one
// row of its Steps table, as dragging the step's line on the kinetics graph changes it.
// Consecutive moves of the same line merge into one step until a pipeline run closes it.
#pragma once

#include "core/undo/undo_item.h"

namespace delvorin {

class TUndoStepTime final : public TUndoItem {
 public:
  // fc 1..4; curve: the loaded curve whose own rows ("Separate") hold the row, -1 the flow
  // cell's rows; row 0-based; start: the row's start (else its end). Times in s.
  TUndoStepTime(int fc, int curve, int row, bool start, double oldTime, double newTime);
  void Undo(Analysis& a) override;
  void Redo(Analysis& a) override;

  // The control name the steps of every such item carry; the row, the edge (0 start, 1 end),
  // the flow cell and the curve are its rows and columns, so that only moves of one line
  // merge.
  static constexpr const char* kControl = "StepLine";

 private:
  void Write(Analysis& a, const std::string& text) const;
};

}  // namespace delvorin
