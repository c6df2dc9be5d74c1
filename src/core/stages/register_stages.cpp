/*
 * Fills the pipeline of the Analysis with one step per stage: each SetStep call files the step
 * made by that stage's factory under the stage's constant, and a run reaches the stage's
 * computation, failure message and TurnOff through it.
 */
#include "core/stages/register_stages.h"

#include "core/analysis.h"
#include "core/kinetics/kinetics_stage.h"
#include "core/result/result_stage.h"
#include "core/stages/affinity.h"
#include "core/stages/align.h"
#include "core/stages/blank.h"
#include "core/stages/bound.h"
#include "core/stages/reference.h"
#include "core/stages/scale.h"
#include "core/stages/solvent.h"
#include "core/stages/zero_crop.h"

namespace delvorin {

void RegisterStages(Analysis& a) {
  a.SetStep(StageZero, MakeZeroStep());
  a.SetStep(StageCrop, MakeCropStep());
  a.SetStep(StageAlign, MakeAlignStep());
  a.SetStep(StageReference, MakeReferenceStep());
  a.SetStep(StageSolvent, MakeSolventStep());
  a.SetStep(StageBlank, MakeBlankStep());
  a.SetStep(StageScale, MakeScaleStep());
  a.SetStep(StageBound, MakeBoundStep());
  a.SetStep(StageAffinity, MakeAffinityStep());
  a.SetStep(StageKinetics, MakeKineticsStep());
  a.SetStep(StageResult, MakeResultStep());
}

}  // namespace delvorin
