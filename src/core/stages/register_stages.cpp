#include "core/stages/register_stages.h"

#include "core/analysis.h"
#include "core/stages/align.h"
#include "core/stages/blank.h"
#include "core/stages/reference.h"
#include "core/stages/zero_crop.h"

namespace delvorin {

void RegisterStages(Analysis& a) {
  a.SetStep(StageZero, MakeZeroStep());
  a.SetStep(StageCrop, MakeCropStep());
  a.SetStep(StageAlign, MakeAlignStep());
  a.SetStep(StageReference, MakeReferenceStep());
  a.SetStep(StageBlank, MakeBlankStep());
}

}  // namespace delvorin
