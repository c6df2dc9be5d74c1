/*
 * Builds the data processing part of an ASM document. DataProcessingDocument puts one object per
 * pipeline stage into an array. Each object starts from Stage (name and switch) and adds the
 * settings read from the Analysis's pages and switches. Time boxes are parsed from their text
 * through PutSeconds, and a box whose text is no number leaves its key out. Nothing is written
 * back to the Analysis.
 */
#include "io/asm_processing.h"

#include <limits>
#include <string>

#include "core/analysis.h"
#include "core/stages/reference.h"
#include "fit/number_text.h"

namespace delvorin::asm_json {

namespace {

// Json is an ordered_json, so "stage" and "switched on" stay the first two keys of every stage
// object, ahead of the settings added after.
Json Stage(const char* name, bool on) {
  Json s = Json::object();
  s["stage"] = name;
  s["switched on"] = on;
  return s;
}

// A time box of a page as seconds (left out when its text is no number).
void PutSeconds(Json& stage, const char* key, const EditBox& box) {
  // The NaN fallback turns unparsable text into a non-finite value, which PutQuantity drops, so
  // the key is missing rather than written as zero.
  PutQuantity(stage, key, ParseNumber(box.Text, std::numeric_limits<double>::quiet_NaN()),
              kSeconds);
}

// Cut is written as always switched on; its only recorded setting is the despike check.
Json CutStage(const Analysis& a) {
  Json s = Stage("Cut", true);
  s["despike"] = a.Tools.DespikeChecked;
  return s;
}

Json ZeroStage(const Analysis& a) {
  Json s = Stage("Zero", a.Switch.Zero);
  PutSeconds(s, "baseline start", a.Page.Zero.StartZeroBox);
  PutSeconds(s, "baseline end", a.Page.Zero.StopZeroBox);
  return s;
}

Json CropStage(const Analysis& a) {
  const CropPage& p = a.Page.Crop;
  Json s = Stage("Crop", a.Switch.Crop);
  PutSeconds(s, "start", p.StartCropBox);
  PutSeconds(s, "end", p.StopCropBox);
  s["average into bins"] = p.CropAverageCheck.Checked;
  // The bin width means something only when averaging is checked, so it is left out otherwise.
  if (p.CropAverageCheck.Checked) PutSeconds(s, "bin width", p.CropSecondsBox);
  return s;
}

Json AlignStage(const Analysis& a) {
  const AlignPage& p = a.Page.Align;
  Json s = Stage("Align", a.Switch.Align);
  PutSeconds(s, "window start", p.StartAlignBox);
  PutSeconds(s, "window end", p.StopAlignBox);
  s["automatic"] = p.AutoCheck.Checked;
  return s;
}

Json ReferenceStage(const Analysis& a) {
  const RefPage& p = a.Page.Ref;
  Json s = Stage("Reference", a.Switch.Reference);
  // Only a flow cell number above zero is written; zero or less leaves the identifier out.
  if (const int fc = CheckedReferenceFlowCell(a); fc > 0)
    s["reference flow cell identifier"] = std::to_string(fc);
  // When the jump button is unchecked the method reads "curve", and no injection end is written.
  s["method"] = p.JumpRefButton.Checked ? "bulk jump" : "curve";
  if (p.JumpRefButton.Checked) PutSeconds(s, "injection end", p.StopRefBox);
  return s;
}

Json SolventStage(const Analysis& a) {
  const DmsoPage& p = a.Page.Dmso;
  static constexpr const char* kMethods[] = {"none", "linear fit", "second order polynomial",
                                             "standards of another method file"};
  Json s = Stage("Solvent correction", a.Switch.Solvent);
  const int item = p.DMSOGroup.ItemIndex;
  // An index outside 0 to 3 is written as "none"; index 3 also records the standards file's text.
  s["method"] = item >= 0 && item < 4 ? kMethods[item] : "none";
  if (item == 3) s["standards file"] = p.DMSOFileBox.Text;
  PutSeconds(s, "window start", p.StartDMSOBox);
  PutSeconds(s, "window end", p.StopDMSOBox);
  PutSeconds(s, "injection end", p.InjEndBox);
  return s;
}

Json BlankStage(const Analysis& a) {
  const BlankPage& p = a.Page.Blank;
  Json s = Stage("Blank subtraction", a.Switch.Blank);
  // The average button is tested first, so it wins if both are checked; with neither checked the
  // method is "none".
  s["method"] = p.BlankAverageButton.Checked   ? "average of the blanks"
                : p.BlankClosestButton.Checked ? "closest blank"
                                               : "none";
  return s;
}

Json ScaleStage(const Analysis& a) {
  const CompoundPage& p = a.Page.Compound;
  // Scale counts as on when either multiplying or dividing by molecular weight is on. A factor
  // text that is no number falls back to 100.
  Json s = Stage("Scale", a.Switch.Multiply || a.Switch.DivideMW);
  s["multiply"] = a.Switch.Multiply;
  if (a.Switch.Multiply) PutQuantity(s, "factor", ParseNumber(p.ScaleBox.Text, 100.0), kUnitless);
  s["divide by molecular weight"] = a.Switch.DivideMW;
  return s;
}

Json BoundStage(const Analysis& a) {
  const BoundPage& p = a.Page.Bound;
  Json s = Stage("Bound", a.Switch.Bound);
  PutSeconds(s, "window start", p.StartBoundBox);
  PutSeconds(s, "window end", p.StopBoundBox);
  s["each injection step"] = p.BoundPerStepCheck.Checked;
  return s;
}

Json AffinityStage(const Analysis& a) {
  // Only flow cells 1 to 4 with their fit on are listed, so "flow cells" may be an empty array.
  Json s = Stage("Affinity", a.Page.Affinity.AnyFitOn());
  Json cells = Json::array();
  for (int fc = 1; fc <= 4; ++fc) {
    const AffinityCellSettings& c = a.Page.Affinity.Settings(fc);
    if (!c.AffinityFitOn) continue;
    cells.push_back({{"flow cell identifier", std::to_string(fc)},
                     {"allow local Rmax", c.AllowLocal},
                     {"global Rmax fitted", c.GlobalRmaxFitted}});
  }
  s["flow cells"] = std::move(cells);
  return s;
}

}  // namespace

Json DataProcessingDocument(const Analysis& a) {
  // The array's order is the order the stages appear in the document.
  Json stages =
      Json::array({CutStage(a), ZeroStage(a), CropStage(a), AlignStage(a), ReferenceStage(a),
                   SolventStage(a), BlankStage(a), ScaleStage(a), BoundStage(a), AffinityStage(a)});
  Json d = Json::object();
  d["processing software"] = "Delvorin";
  d["pipeline stages"] = std::move(stages);
  return d;
}

}  // namespace delvorin::asm_json
