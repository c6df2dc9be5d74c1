#include "cli/batch_report.h"

#include "cli/batch_affinity.h"
#include "cli/batch_graph_actions.h"
#include "cli/batch_model_comparison.h"
#include "cli/batch_print.h"
#include "cli/batch_result.h"
#include "cli/json_writer.h"
#include "core/analysis.h"
#include "core/cell_checks.h"
#include "core/flags.h"
#include "core/kinetics/kinetics_setup.h"
#include "core/method_data_note.h"
#include "core/scheme.h"
#include "core/stages/reference.h"
#include "core/stages/time_window.h"

namespace delvorin {

namespace {

constexpr const char* kSlotNames[kSlotCount] = {"StageRaw",      "StageCut",
                                                "StageZero",     "StageCrop",
                                                "StageAlign",    "StageReference",
                                                "StageSolvent",  "StageBlank",
                                                "StageScale",    "StageBound",
                                                "StageAffinity", "StageKinetics",
                                                "StageResult",   ""};

void WriteMessages(const BatchHost& host, JsonWriter& json) {
  json.BeginArray("messages");
  for (const ShownMessage& m : host.messages) {
    json.BeginObject();
    json.String("caption", m.caption);
    json.String("text", m.text);
    json.EndObject();
  }
  json.EndArray();
}

void WriteCurves(const Analysis& a, JsonWriter& json) {
  const StageBuffer& raw = a.Store.Raw();
  const CurveInfo& info = a.Store.Info();
  json.BeginArray("curves");
  for (int c = 0; c < raw.CurveCount && !info.Empty(); ++c) {
    const auto i = static_cast<size_t>(c);
    const int n = raw.PointCount[i];
    json.BeginObject();
    json.Integer("index", c);
    json.Integer("flowCell", info.FlowCell[i]);
    json.Integer("injection", info.Injection[i]);
    json.Integer("analyte", info.Analyte[i]);
    json.Number("concentration", info.Concentration[i]);
    json.Integer("points", n);
    if (n > 0) {
      json.Number("firstTime", raw.X(c)[0]);
      json.Number("lastTime", raw.X(c)[static_cast<size_t>(n - 1)]);
    } else {
      json.Null("firstTime");
      json.Null("lastTime");
    }
    json.Bool("hidden", IsHidden(raw.CurveFlags[i]));
    json.Bool("shown", !IsNotShown(raw.CurveFlags[i]));
    // The Align page's "Inj time" and "Auto" of the curve.
    json.Number("injectionTime", info.InjectionTime[i]);
    json.Bool("autoAlign", info.AutoAlign[i] != 0);
    json.EndObject();
  }
  json.EndArray();
}

// The undo history: how many steps it holds and how many of them are applied.
void WriteUndo(const Analysis& a, JsonWriter& json) {
  json.BeginObject("undo");
  json.Integer("steps", a.Undo.Steps());
  json.Integer("position", a.Undo.Position());
  json.EndObject();
}

void WriteSlots(const Analysis& a, JsonWriter& json) {
  json.BeginArray("slots");
  for (int k = 0; k < kSlotCount; ++k) {
    const StageBuffer& slot = a.Store.Slot(k);
    if (!slot.Allocated()) continue;
    json.BeginObject();
    json.Integer("slot", k);
    json.String("name", kSlotNames[k]);
    json.Integer("curves", slot.CurveCount);
    json.Integer("capacity", slot.Capacity);
    json.EndObject();
  }
  json.EndArray();
}

// The warning panels of the pages that show one now.
void WriteWarnings(const Analysis& a, JsonWriter& json) {
  json.BeginArray("warnings");
  auto panel = [&json](const char* page, const EditBox& label) {
    if (!label.Visible || label.Text.empty()) return;
    json.BeginObject();
    json.String("page", page);
    json.String("text", label.Text);
    json.EndObject();
  };
  panel("Dmso", a.Page.Dmso.DmsoWarningLabel);
  panel("Blank", a.Page.Blank.BlankWarningLabel);
  panel("Bound", a.Page.Bound.BoundWarningLabel);
  panel("Affinity", a.Page.Affinity.FitWarningLabel);
  // Table cells whose text is not read as a number, each named by its table and cell.
  for (const CellProblem& p : CellProblems(a)) {
    json.BeginObject();
    json.String("page", p.page);
    json.String("table", p.table);
    json.String("cell", CellName(p.cell));
    json.String("text", p.text);
    json.EndObject();
  }
  json.EndArray();
}

// The time windows of the pages that keep them inside the data, as their boxes show them,
// and the values the user set while the data's time range holds them forced.
void WriteWindows(const Analysis& a, JsonWriter& json) {
  json.BeginArray("windows");
  using Boxes = std::array<const EditBox*, kWindowBoxes>;  // start, stop, injection end
  auto window = [&a, &json](const char* page, int k, const Boxes& boxes) {
    const std::array<const char*, kWindowBoxes> names{"start", "stop", "injEnd"};
    const std::array<const char*, kWindowBoxes> userNames{"userStart", "userStop", "userInjEnd"};
    const bool forced = a.HeldWindows[static_cast<size_t>(k)].Forced;
    json.BeginObject();
    json.String("page", page);
    for (size_t i = 0; i < boxes.size(); ++i)
      if (boxes[i]) json.String(names[i], boxes[i]->Text);
    json.Bool("setByUser", a.WindowSetByUser[static_cast<size_t>(k)]);
    json.Bool("forced", forced);
    for (size_t i = 0; i < boxes.size() && forced; ++i)
      if (boxes[i]) json.String(userNames[i], UserWindowText(a, k, static_cast<int>(i), *boxes[i]));
    if (forced) json.String("note", ForcedWindowNote(a, k));
    json.EndObject();
  };
  // The Zero and Crop windows never follow the data once set: their boxes alone.
  auto boxes = [&json](const char* page, const EditBox& start, const EditBox& stop) {
    json.BeginObject();
    json.String("page", page);
    json.String("start", start.Text);
    json.String("stop", stop.Text);
    json.EndObject();
  };
  const Pages& p = a.Page;
  boxes("Zero", p.Zero.StartZeroBox, p.Zero.StopZeroBox);
  boxes("Crop", p.Crop.StartCropBox, p.Crop.StopCropBox);
  window("Align", StageAlign, {&p.Align.StartAlignBox, &p.Align.StopAlignBox, nullptr});
  // The Ref page's "Inj end" is held in the first place of its stage's window.
  json.BeginObject();
  json.String("page", "Ref");
  json.String("injEnd", p.Ref.StopRefBox.Text);
  json.Bool("setByUser", a.WindowSetByUser[StageReference]);
  const bool refForced = a.HeldWindows[StageReference].Forced;
  json.Bool("forced", refForced);
  if (refForced) {
    json.String("userInjEnd", UserWindowText(a, StageReference, 0, p.Ref.StopRefBox));
    json.String("note", ForcedWindowNote(a, StageReference));
  }
  json.EndObject();
  window("Dmso", StageSolvent, {&p.Dmso.StartDMSOBox, &p.Dmso.StopDMSOBox, &p.Dmso.InjEndBox});
  window("Bound", StageBound, {&p.Bound.StartBoundBox, &p.Bound.StopBoundBox, nullptr});
  // The Kinetics page's "Inj start" and "Inj end" of the chosen flow cell, as it shows them.
  json.BeginObject();
  json.String("page", "Kinetics");
  json.String("start", KineticsTimeBoxText(a, true));
  json.String("injEnd", KineticsTimeBoxText(a, false));
  json.EndObject();
  json.EndArray();
}

// What the loaded file says of the run (or the data show): the injection the default
// windows follow, the reference flow cell chosen and the unit of the concentrations.
void WriteRunFacts(const Analysis& a, JsonWriter& json) {
  json.String("concentrationUnit", a.ConcentrationUnit.empty() ? "M" : a.ConcentrationUnit);
  json.Integer("referenceFlowCell", CheckedReferenceFlowCell(a));
  if (!a.Injection.Known) return;
  json.BeginObject("injection");
  json.Number("start", a.Injection.Start);
  json.Number("end", a.Injection.End);
  json.Bool("recorded", a.Injection.Recorded);
  json.EndObject();
}

// One record per sample flow cell with solvent standards: its calibration (constant term
// first; empty when it has too few pairs) and the pairs it was fitted to.
void WriteSolvent(const Analysis& a, JsonWriter& json) {
  json.BeginArray("solvent");
  const SolventStandards& st = a.Standards;
  for (int fc = 1; fc <= 4 && a.Switch.Solvent; ++fc) {
    const auto f = static_cast<size_t>(fc);
    if (st.Lists[f].empty()) continue;
    json.BeginObject();
    json.Integer("flowCell", fc);
    json.Integer("order", st.FitOrder);
    json.BeginArray("coefficients");
    if (st.Calibration[f])
      for (double c : st.Calibration[f]->PowerCoefficients()) json.Number("", c);
    json.EndArray();
    json.Integer("pairs", st.PairsUsed[f]);
    json.Integer("standards", static_cast<long long>(st.Lists[f].size()));
    json.EndObject();
  }
  json.EndArray();
}

// One flat record per curve of the bound slot (per injection step of a single-cycle curve
// under "Each step", with its step).
void WriteBound(const Analysis& a, JsonWriter& json) {
  if (a.Page.Bound.BoundPerStepCheck.Checked) json.Bool("boundEachStep", true);
  json.BeginArray("bound");
  const StageBuffer& bound = a.Store.Slot(StageBound);
  for (int c = 0; c < bound.CurveCount && bound.Capacity >= 4; ++c) {
    const auto y = bound.Y(c);
    const auto x = bound.X(c);
    const auto n = bound.PointFlags(c);
    json.BeginObject();
    json.Integer("injection", n[1]);
    json.Integer("flowCell", n[3]);
    json.Integer("analyte", n[2]);
    if (bound.Capacity > 4 && n[4] > 0) json.Integer("step", n[4]);
    json.Number("concentration", x[0]);
    json.Number("response", y[0]);
    json.Number("sd", y[2]);
    json.Integer("points", n[0]);
    json.Bool("excluded", IsExcluded(bound.CurveFlags[static_cast<size_t>(c)]));
    json.EndObject();
  }
  json.EndArray();
}

}  // namespace

void WriteBatchReport(const Analysis& a, const BatchHost& host, const BatchRunInfo& run,
                      std::ostream& out, bool compact) {
  JsonWriter json(out, compact);
  json.BeginObject();
  json.String("file", run.file);
  if (!run.method.empty()) json.String("method", run.method);
  json.String("reader", a.LoadedReader);
  json.Bool("loaded", run.loaded);
  // A method read without its curves: what the Data page says about it.
  if (const std::string note = MethodWithoutDataNote(a); !note.empty())
    json.String("dataNote", note);
  json.Integer("instrumentMode", a.InstrumentMode);
  if (a.FlowRate > 0) json.Number("flowRate", a.FlowRate);
  WriteMessages(host, json);
  WriteWarnings(a, json);
  WriteRunFacts(a, json);
  WriteWindows(a, json);
  WriteCurves(a, json);
  WriteSlots(a, json);
  WriteUndo(a, json);
  WriteSolvent(a, json);
  WriteBound(a, json);
  WriteAffinity(a, json);
  WriteKinetics(run.kinetics, json);
  WriteModelComparisons(a, json);
  WriteGraphMarks(a, json);
  WriteResultGraphs(a, json);
  if (!run.printed.File.empty()) WriteReportLog(run.printed, json);
  if (!run.exported.empty()) {
    json.BeginArray("exported");
    for (const std::string& path : run.exported) json.String({}, path);
    json.EndArray();
  }
  json.EndObject();
}

}  // namespace delvorin
