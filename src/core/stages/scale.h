// Scaling (slot 8): responses multiplied by a factor ("Multiply by") and divided by the
// molecular weight of the injection's analyte ("Divide by MW"), so that analytes of
// different size can be compared.
#pragma once

#include <memory>

namespace delvorin {

class Analysis;
class PipelineStep;

std::unique_ptr<PipelineStep> MakeScaleStep();

// The factor of "Multiply by": the box read with the default 100, and 0 taken as 1.
double ScaleFactor(const Analysis& a);
// The molecular weight injection n is divided by: its analyte (a number outside the table
// counts as analyte 1), whose "MW" cell is read with the default 1; a weight that is not
// above 0 is 1.
double MolecularWeightOfInjection(const Analysis& a, int injection);

// Compound page: "Multiply by" and "Divide by MW" (either check box).
void ScaleCheckClick(Analysis& a);
// The factor box was edited: the run waits until the page is left.
void ScaleBoxChange(Analysis& a);

}  // namespace delvorin
