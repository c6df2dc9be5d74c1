// Puts the computation of every stage the program has into the pipeline.
#pragma once

namespace delvorin {

class Analysis;

void RegisterStages(Analysis& a);

}  // namespace delvorin
