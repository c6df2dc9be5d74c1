#include "cli/batch_report.h"

#include "cli/batch_affinity.h"
#include "cli/batch_graph_actions.h"
#include "cli/batch_print.h"
#include "cli/batch_result.h"
#include "cli/json_writer.h"
#include "core/analysis.h"
#include "core/flags.h"
#include "core/method_data_note.h"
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
  panel("Blank", a.Page.Blank.BlankWarningLabel);
  panel("Bound", a.Page.Bound.BoundWarningLabel);
  panel("Affinity", a.Page.Affinity.FitWarningLabel);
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
  const Pages& p = a.Page;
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
  json.EndArray();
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

// One flat record per curve of the bound slot.
void WriteBound(const Analysis& a, JsonWriter& json) {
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
  WriteWindows(a, json);
  WriteCurves(a, json);
  WriteSlots(a, json);
  WriteUndo(a, json);
  WriteSolvent(a, json);
  WriteBound(a, json);
  WriteAffinity(a, json);
  WriteKinetics(run.kinetics, json);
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
