/*
 * Computes the scaling stage and handles its Compound page controls. ScaleStage copies each curve
 * of its input slot into the scale slot, multiplying the response by one number per curve: the
 * page factor divided by the molecular weight of the curve's injection. Times pass through
 * unchanged. ScaleCheckClick turns the two check boxes into the Multiply and DivideMW switches and
 * reruns from the scale stage. ScaleOff, the step's TurnOff, clears both boxes and goes through
 * the same handler.
 */
#include "core/stages/scale.h"

#include <stdexcept>

#include "core/analysis.h"
#include "core/pipeline_steps.h"
#include "core/scheme.h"
#include "core/stages/stage_support.h"
#include "core/stages/time_box_edits.h"
#include "fit/number_check.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

void ScaleStage(Analysis& a) {
  AssignAnalytes(a);
  const bool on = a.Switch.Multiply || a.Switch.DivideMW;
  if (!StageIsOn(a.Store, StageScale, on)) return;
  CurveStore& store = a.Store;
  const int b = store.FindInputStage(StageScale);
  if (!PrepareSlotLike(store, StageScale, b))
    throw std::runtime_error("no slot for the scaled curves");
  // With only DivideMW on, the factor stays 1 and the box is not read.
  const double factor = a.Switch.Multiply ? ScaleFactor(a) : 1.0;
  // Scaling changes the responses alone: the times, indices and (no mark to clear) point
  // flags are the input's.
  const InputPoints scan = ScanInputPoints(store.Slot(b), kDropLevelScale);
  store.ShareTables(StageScale, b, scan.KeepsAll, false, scan.KeepsAll, scan.Unmarked);
  const StageBuffer& in = store.Slot(b);
  StageBuffer& out = store.Slot(StageScale);
  const CurveInfo& info = store.Info();
  for (int c = 0; c < in.CurveCount; ++c) {
    const int raw = in.RawCurve[static_cast<size_t>(c)];
    const double weight =
        a.Switch.DivideMW ? MolecularWeightOfInjection(a, info.Injection[static_cast<size_t>(raw)])
                          : 1.0;
    // A factor of 100 and a weight of 50, for example, give scale 2, so a response of 10 becomes
    // 20.
    const double scale = factor / weight;
    CopyCurvePoints(in, c, out, c, kDropLevelScale,
                    [scale](double x, double y, double& ox, double& oy) {
                      ox = x;
                      oy = y * scale;
                    });
  }
}

void ScaleOff(Analysis& a) {
  CompoundPage& page = a.Page.Compound;
  page.ScaleCheck.Checked = false;
  page.DivideMWCheck.Checked = false;
  ScaleCheckClick(a);
  a.Switch.Multiply = a.Switch.DivideMW = false;
}

class ScaleStep final : public PipelineStep {
 public:
  void Run(Analysis& a) override { ScaleStage(a); }
  std::string_view FailureMessage() const override { return StageFailureMessage(StageScale); }
  void TurnOff(Analysis& a) override { ScaleOff(a); }
};

}  // namespace

std::unique_ptr<PipelineStep> MakeScaleStep() {
  return std::make_unique<ScaleStep>();
}

double ScaleFactor(const Analysis& a) {
  const double factor = ParseNumber(a.Page.Compound.ScaleBox.Text, 100.0);
  // 0 is read as 1, so the responses are never all multiplied to zero.
  return factor == 0 ? 1.0 : factor;
}

double MolecularWeightOfInjection(const Analysis& a, int injection) {
  const CompoundPage& page = a.Page.Compound;
  int analyte = AnalyteOfInjection(a, injection);
  if (analyte < 1 || analyte > page.AnalyteCount()) analyte = 1;
  // A weight in error ("150kDa") reads as an empty cell, never as the digits it holds.
  const std::string& text = page.CompoundGrid.Text(kCompoundWeight, analyte);
  const double weight = IsWeightText(text) ? ParseNumber(text, 1.0) : 1.0;
  // Weights of 0 or below become 1, so ScaleStage never divides by zero or flips the sign of a
  // response.
  return weight > 0 ? weight : 1.0;
}

void ScaleCheckClick(Analysis& a) {
  CompoundPage& page = a.Page.Compound;
  a.Switch.Multiply = page.ScaleCheck.Checked;
  a.Switch.DivideMW = page.DivideMWCheck.Checked;
  a.host().ToolStateChanged();
  if (!a.DataLoaded || a.UpdatingControls) return;
  // With both switches off, the stored scale output and every later stage are freed before the
  // rerun.
  if (!a.Switch.Multiply && !a.Switch.DivideMW) a.Store.FreeStagesFrom(StageScale);
  a.RunPipelineAndShow(StageScale);
}

void ScaleBoxChange(Analysis& a) {
  NumericBoxEdited(a);
  a.ScaleEdited = true;
}

}  // namespace delvorin
