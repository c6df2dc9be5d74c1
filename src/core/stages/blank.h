// Blank subtraction (slot 7): buffer injections (concentration 0) are taken from the
// samples of the same flow cell, the blank nearest in the run ("Closest") or the mean of
// all blanks ("Average"). Samples and active blanks go on; curves with a concentration code
// leave the pipeline here.
#pragma once

#include <memory>

namespace delvorin {

class Analysis;
class PipelineStep;

std::unique_ptr<PipelineStep> MakeBlankStep();

// Blank page.
void BlankNoneButtonClick(Analysis& a);  // any of "None", "Closest", "Average"
// "Remove" and "Add" on the curve chosen in the page's input graph (its index in the
// input slot, -1 when the graph shows all curves).
void RemoveButtonClick(Analysis& a, int chosen);
void AddButtonClick(Analysis& a, int chosen);
// Marks which input curves the page's input graph draws (active and removed blanks) and
// says when samples or blanks are missing.
void BlankPageShow(Analysis& a);

}  // namespace delvorin
