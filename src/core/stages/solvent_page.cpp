// The Dmso page's handlers and the mouse of its standard chart.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/analysis.h"
#include "core/scheme.h"
#include "core/stages/reference.h"
#include "core/stages/solvent.h"
#include "core/stages/solvent_internal.h"
#include "core/stages/time_box_edits.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

bool Acts(const Analysis& a) {
  return a.DataLoaded && !a.UpdatingControls;
}

void RunFromSolvent(Analysis& a) {
  if (!a.Switch.Solvent) a.Store.FreeStagesFrom(StageSolvent);
  a.RunPipelineAndShow(StageSolvent);
}

// Whether the chart shows the standards of sample flow cell k (the flow-cell selector).
bool FlowCellShown(const Analysis& a, int k) {
  return a.FcListBox.ItemIndex == 0 || a.FcListBox.ItemIndex == k;
}

bool CurveExists(const Analysis& a, int curve) {
  return curve >= 0 && curve < a.Store.Raw().CurveCount;
}

// Why the correction cannot go on, or nullptr.
const char* SwitchOnProblem(Analysis& a, int item) {
  const int reference = CheckedReferenceFlowCell(a);
  if ((item == 1 || item == 2) &&
      !HasEnoughStandards(a, a.Store.FindInputStage(StageSolvent), reference))
    return kNotEnoughStandardsMessage;
  if (a.Page.Ref.RefNoneButton.Checked || reference == 0) return kNoReferenceMessage;
  if (!(ParseNumber(a.Page.Dmso.InjEndBox.Text, 0.0) > 0)) return "Enter an injection length";
  return nullptr;
}

StandardsFileReader standardsFileReader = nullptr;

// The correction takes the standards of a file: "File" chosen, the switch on.
void UseStandardsFile(Analysis& a) {
  DmsoPage& page = a.Page.Dmso;
  page.DMSOGroup.ItemIndex = 3;
  page.DMSOFileBox.Enabled = true;
  a.Switch.Solvent = true;
  a.host().ToolStateChanged();
}

bool IsExistingFile(const std::string& name) {
  std::error_code error;
  return !name.empty() && std::filesystem::is_regular_file(name, error);
}

// The open dialog of the "..." button: the chosen file goes into the box and its standards
// are read. True when they were taken; a failed read leaves the box as it was, so that the
// box keeps naming the file the standards in memory came from.
bool ChooseStandardsFile(Analysis& a) {
  const bool updating = a.UpdatingControls;
  a.UpdatingControls = true;
  const std::optional<std::string> path =
      a.host().ChooseOpenFile("Open", "Delvorin files", "*.dlv", "");
  a.UpdatingControls = updating;
  if (!path) return false;
  EditBox& box = a.Page.Dmso.DMSOFileBox;
  const std::string previous = box.Text;
  box.Text = *path;
  if (LoadStandardsFile(a, *path)) return true;
  box.Text = previous;
  return false;
}

}  // namespace

void SolventCorrectionOff(Analysis& a) {
  a.Switch.Solvent = false;
  a.Page.Dmso.DMSOGroup.ItemIndex = 0;
  a.Page.Dmso.DMSOFileBox.Enabled = false;
  a.Store.FreeStagesFrom(StageSolvent);
  a.host().ToolStateChanged();
}

void SetStandardsFileReader(StandardsFileReader reader) {
  standardsFileReader = reader;
}

bool LoadStandardsFile(Analysis& a, const std::string& path) {
  if (standardsFileReader == nullptr) {
    a.host().Message(kStandardsFileOpenFailure, kLoadStandardsCaption, Icon::Warning);
    return false;
  }
  return standardsFileReader(a, path);
}

bool HasAnyStandard(const Analysis& a) {
  for (const std::vector<Standard>& list : a.Standards.Lists)
    if (!list.empty()) return true;
  return false;
}

bool ReadStandardsOfFileBox(Analysis& a) {
  const std::string& name = a.Page.Dmso.DMSOFileBox.Text;
  if (!IsExistingFile(name)) {
    a.host().Message(kStandardsFileOpenFailure, kLoadStandardsCaption, Icon::Warning);
    return false;
  }
  return LoadStandardsFile(a, name);
}

void DMSOGroupClick(Analysis& a) {
  DmsoPage& page = a.Page.Dmso;
  const int item = std::clamp(page.DMSOGroup.ItemIndex, 0, 3);
  page.DMSOGroup.ItemIndex = item;
  a.Switch.Solvent = item >= 1;
  page.DMSOFileBox.Enabled = item == 3;
  if (item == 1 || item == 2) a.Standards.FitOrder = item;
  a.host().ToolStateChanged();
  if (!Acts(a)) return;
  if (a.Switch.Solvent) {
    if (const char* problem = SwitchOnProblem(a, item)) {
      a.host().Message(problem, kDmsoCaption, Icon::Warning);
      SolventCorrectionOff(a);
    }
  }
  if (a.Switch.Solvent && item == 3) {
    // The named file first; when there is none or it fails, the user picks one. Without
    // standards (the dialog cancelled) there is nothing to correct with.
    const std::string& name = page.DMSOFileBox.Text;
    const bool taken =
        (IsExistingFile(name) && LoadStandardsFile(a, name)) || ChooseStandardsFile(a);
    if (taken) {
      UseStandardsFile(a);
    } else {
      SolventCorrectionOff(a);
    }
  }
  RunFromSolvent(a);
}

void DMSOFileButtonClick(Analysis& a) {
  if (!ChooseStandardsFile(a)) return;
  UseStandardsFile(a);
  if (a.DataLoaded) RunFromSolvent(a);
}

void DMSOFileBoxChange(Analysis& a) {
  a.Tools.SaveMethodEnabled = true;
  const std::string name = a.Page.Dmso.DMSOFileBox.Text;
  if (!IsExistingFile(name)) return;
  // A script sets the box as the user types it, so the standards are read even while the
  // controls are held still; only the run waits for the data.
  if (LoadStandardsFile(a, name)) {
    UseStandardsFile(a);
  } else {
    SolventCorrectionOff(a);
  }
  if (Acts(a)) RunFromSolvent(a);
}

void StartDMSOBoxChange(Analysis& a) {
  NumericBoxEdited(a);
  a.WindowSetByUser[StageSolvent] = true;
  if (a.Switch.Solvent) a.ScheduleRun(StageSolvent);
}

void StopDMSOBoxChange(Analysis& a) {
  StartDMSOBoxChange(a);
}

void InjEndBoxChange(Analysis& a) {
  NumericBoxEdited(a);
  // A typed injection end is the user's: the next run must not put the default back.
  a.WindowSetByUser[StageSolvent] = true;
  if (Acts(a) && a.Switch.Solvent) a.ScheduleRun(StageSolvent);
}

void DmsoLineDragged(Analysis& a, int line, double t) {
  DmsoPage& page = a.Page.Dmso;
  a.WindowSetByUser[StageSolvent] = true;
  EditBox& box = line == 0 ? page.StartDMSOBox : line == 1 ? page.StopDMSOBox : page.InjEndBox;
  const char* name = line == 0 ? "StartDMSOBox" : line == 1 ? "StopDMSOBox" : "InjEndBox";
  TimeLineDragged(a, box, name, t, StageSolvent, a.Switch.Solvent);
}

std::string StandardGraphMouseMove(Analysis& a, int x, int y, bool& changed) {
  changed = false;
  const SolventStandards& st = a.Standards;
  int best = -1;
  int bestInjection = 0;
  int bestFlowCell = 0;
  long long bestDistance = 20;
  auto consider = [&](int px, int py, int curve, int injection, int fc) {
    if (px < 0 || py < 0 || !CurveExists(a, curve)) return;
    const long long dx = px - x;
    const long long dy = py - y;
    if (dx * dx + dy * dy < bestDistance) {
      bestDistance = dx * dx + dy * dy;
      best = curve;
      bestInjection = injection;
      bestFlowCell = fc;
    }
  };
  if (a.Switch.Solvent) {
    const std::vector<Standard>& references = st.Lists[0];
    for (int k = 1; k <= 4; ++k) {
      if (!FlowCellShown(a, k)) continue;
      const std::vector<Standard>& list = st.Lists[static_cast<size_t>(k)];
      for (size_t i = 0; i < list.size() && i < references.size(); ++i)
        consider(references[i].Pixel, list[i].Pixel, list[i].CurveMark, list[i].Injection, k);
    }
    if (st.SampleMarkerY >= 0) {
      const int reference = CheckedReferenceFlowCell(a);
      for (const SampleReference& r : st.SampleRefs)
        if (r.Shown) consider(r.Pixel, st.SampleMarkerY, r.Curve, r.Injection, reference);
    }
  }
  StageBuffer& raw = a.Store.Raw();
  for (int c = 0; c < raw.CurveCount; ++c) {
    int32_t& flags = raw.CurveFlags[static_cast<size_t>(c)];
    const int32_t now = SetBits(flags, CurveHighlighted, c == best);
    changed = changed || now != flags;
    flags = now;
  }
  if (best < 0) return {};
  return "Sample " + CellName(InjectionCell(bestInjection, a.Page.Data.Rows())) + " Fc" +
         std::to_string(bestFlowCell);
}

bool StandardGraphDblClick(Analysis& a) {
  StageBuffer& raw = a.Store.Raw();
  bool changed = false;
  for (int k = 1; k <= 4; ++k) {
    if (!FlowCellShown(a, k)) continue;
    for (const Standard& s : a.Standards.Lists[static_cast<size_t>(k)]) {
      if (!CurveExists(a, s.CurveMark)) continue;
      int32_t& flags = raw.CurveFlags[static_cast<size_t>(s.CurveMark)];
      if ((flags & CurveHighlighted) == 0) continue;
      flags ^= StandardExcluded;
      flags &= ~CurveHighlighted;
      changed = true;
    }
  }
  if (changed && a.DataLoaded) {
    a.RunPipeline(StageSolvent);
    a.RefreshActivePage();
  }
  return changed;
}

}  // namespace delvorin
