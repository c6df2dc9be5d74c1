#include "core/analysis.h"

#include <algorithm>
#include <cctype>

#include "core/cell_checks.h"
#include "core/curve_sources.h"
#include "core/kinetics/kinetics_page.h"
#include "core/kinetics/model_adoption.h"
#include "core/load_services.h"
#include "core/pages/compound_handlers.h"
#include "core/pipeline_steps.h"
#include "core/result/result_stage.h"
#include "core/scheme.h"
#include "core/stages/affinity_page.h"
#include "core/stages/register_stages.h"
#include "core/undo/undo_recording.h"

namespace delvorin {

Analysis::Analysis(Host& host) : host_(host) {
  Store.SetEvents(this);
  ResetCompoundPage(Page.Compound, InstrumentMode);
  RefillAnalyteList(*this);
  FcListBox = ListBox{{"All Fc", "Fc 1", "Fc 2", "Fc 3", "Fc 4"}, 0, true};
  ConnectSchemeTables();
  ConnectCompoundTables(*this);
  ConnectKineticsGrid(*this);
  ConnectAffinityTable(*this);
  ConnectCellChecks(*this);
  steps_[StageRaw] = std::make_unique<ColourStep>();
  steps_[StageCut] = std::make_unique<CutStep>();
  for (int k = StageZero; k <= kLastStage; ++k)
    steps_[static_cast<size_t>(k)] = std::make_unique<EmptyStep>(k);
  RegisterStages(*this);
}

void Analysis::ConnectSchemeTables() {
  for (CellTable* table : {&Page.Data.SchemeGrid, &Page.Compound.AnalyteSchemeGrid}) {
    // The pointer over an injection names the curves it holds and the files they came from.
    table->CellTip = [this](const CellTable&, int col, int row) {
      return InjectionSourceTip(*this, col, row);
    };
    table->OnCellChange = [this](CellTable& sender, int col, int row, const std::string& oldText,
                                 const std::string& newText) {
      RecordGridCell(*this, sender, ActivePage, col, row, newText, oldText, sender.Tag);
    };
    table->OnWordChange = [this](CellTable& sender) {
      SchemeGridEdited(*this);
      // A concentration that became a code blocks its analyte cell; one that became an
      // amount opens it again.
      if (DataLoaded && &sender == &Page.Data.SchemeGrid) {
        if (AnalyteCellsHeld)
          AnalyteCellsBehind = true;
        else
          UpdateAnalyteCells(*this);
      }
    };
  }
  Page.Data.SchemeGrid.OnSelectionChange = [this](CellTable&, int, int) {
    if (!SchemeSelectionChange(*this).empty()) host_.RepaintGraphs();
  };
}

Analysis::~Analysis() {
  UpdatingControls = true;
  Store.SetEvents(nullptr);
}

void Analysis::SetStep(int k, std::unique_ptr<PipelineStep> step) {
  if (k < 0 || k > kLastStage || !step) return;
  steps_[static_cast<size_t>(k)] = std::move(step);
}

bool Analysis::StageSwitchedOn(int k) const {
  switch (k) {
    case StageZero:
      return Switch.Zero;
    case StageCrop:
      return Switch.Crop;
    case StageAlign:
      return Switch.Align;
    case StageReference:
      return Switch.Reference;
    case StageSolvent:
      return Switch.Solvent;
    case StageBlank:
      return Switch.Blank;
    case StageScale:
      return Switch.Multiply || Switch.DivideMW;
    case StageBound:
      return Switch.Bound;
    default:
      return true;
  }
}

void Analysis::RunStep(int k) {
  PipelineStep& step = *steps_[static_cast<size_t>(k)];
  if (k >= StageZero) host_.SetBusyPointer(k);
  try {
    step.Run(*this);
  } catch (...) {
    // Nothing may escape a stage: report it, let the stage switch itself off (which may run
    // the pipeline again from that stage) and go on with the next one.
    host_.Message(step.FailureMessage(), "Error", Icon::Warning);
    try {
      step.TurnOff(*this);
    } catch (...) {
      // A failing switch-off leaves the stage as it is; the message has been shown.
    }
  }
  // A stage that is off, or that switched itself off half-way (a failure, a missing
  // reference curve), leaves no slot behind: the later stages must read past it. Its
  // switch-off handler frees the slot only when it acts, not while a load holds the
  // controls still.
  if (!StageSwitchedOn(k) && Store.Slot(k).Allocated()) Store.FreeStagesFrom(k);
  // A slot reused from an earlier run keeps nothing of it past its curves' points.
  if (k >= StageCut) Store.SettleSlot(k);
}

void Analysis::RunPipeline(int start) {
  Undo.CloseUndoStep();
  if (!DataLoaded || Store.RawCurveCount() == 0) return;
  host_.ProcessEvents();
  AssignAnalytes(*this);
  {
    // Whatever the stages change (a failing stage unchecks its own box) is the program's
    // doing, never an undoable step of the user's.
    const UndoHistory::QuietScope quiet(Undo);
    for (int k = std::max(start, 0); k <= kLastStage; ++k) RunStep(k);
  }
  Tools.PrintEnabled = true;
  SchemeEdited = false;
  ScaleEdited = false;
  AffinityOptionsEdited = false;
  host_.SetBusyPointer(0);
  host_.ToolStateChanged();
}

void Analysis::RunPipelineAndShow(int stage) {
  if (ReplayRunsLeft) {
    Undo.CloseUndoStep();  // as the run would
    LeftRunStage = std::min(LeftRunStage, stage);
    return;
  }
  RunPipeline(stage);
  RefreshActivePage();
}

void Analysis::ScheduleRun(int stage) {
  host_.StopDelayTimer();
  PendingStage = std::min(PendingStage, stage);
  host_.StartDelayTimer(kDelayMs);
}

void Analysis::TimerExpired() {
  host_.StopDelayTimer();
  if (PendingStage == kNoPendingStage) return;
  const int stage = PendingStage;
  // Cleared first: a run may schedule again (a stage adjusting its own boxes).
  PendingStage = kNoPendingStage;
  if (stage == StageKinetics) {
    // A kinetics setting changes only the model curves, not any slot.
    KineticsDelayedRefresh(*this);
    RefreshActivePage();
    return;
  }
  RunPipeline(stage);
  RefreshActivePage();
}

bool Analysis::PageControlChanging(PageId from, PageId /*to*/) {
  if (!DataLoaded) return false;
  // Every injection must name an analyte of the table before the page can be left.
  if (from == PageId::Compound && !CheckAnalyteNumbers(*this)) return false;
  if (SchemeEdited || ScaleEdited)
    RunPipeline(StageRaw);
  else if (AffinityOptionsEdited)
    RunPipeline(StageResult);
  return true;
}

void Analysis::PageControlChange(PageId to) {
  ActivePage = to;
  if (to == PageId::Result) {
    Tools.AllPointChecked = true;
    Tools.AllPointEnabled = false;
  } else if (DataLoaded) {
    Tools.AllPointEnabled = true;
    Tools.AllPointChecked = AllPointsState;
  }
  Tools.LoadEnabled = to == PageId::Data;
  host_.ToolStateChanged();
  RefreshActivePage();
}

std::string Analysis::TabCaption(PageId page) const {
  auto caption = [](const char* text, bool on) {
    std::string s = text;
    if (on)
      for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
  };
  switch (page) {
    case PageId::Data:
      return caption("Data", DataTabCaps);
    case PageId::Zero:
      return caption("Zero", Switch.Zero);
    case PageId::Crop:
      return caption("Crop", Switch.Crop);
    case PageId::Align:
      return caption("Align", Switch.Align);
    case PageId::Ref:
      return caption("Ref", Switch.Reference);
    case PageId::Dmso:
      return caption("Dmso", Switch.Solvent);
    case PageId::Blank:
      return caption("Blank", Switch.Blank);
    case PageId::Compound:
      return "Compound";
    case PageId::Bound:
      return caption("Bound", Switch.Bound);
    case PageId::Affinity:
      return caption("Affinity", Page.Affinity.AnyFitOn());
    case PageId::Kinetics:
      return caption("Kinetics", Page.Kinetics.AnyModel());
    case PageId::Result:
      return "Result";
  }
  return {};
}

void Analysis::DespikeActionExecute(bool checked) {
  Tools.DespikeChecked = checked;
  if (!DataLoaded || UpdatingControls) return;
  RunPipeline(StageRaw);
  RefreshActivePage();
}

void Analysis::AllPointActionExecute(bool checked) {
  Tools.AllPointChecked = checked;
  AllPointsState = checked;
  host_.ToolStateChanged();
  RefreshActivePage();
}

void Analysis::Reset() {
  ForgetModelComparisons(*this);
  Store.FreeStagesFrom(StageRaw);
  ResetAnalysis(*this);
}

std::string Analysis::WindowCaption() const {
  if (DataFilePath.empty()) return "Delvorin";
  const size_t slash = DataFilePath.find_last_of("/\\");
  std::string name = slash == std::string::npos ? DataFilePath : DataFilePath.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return "Delvorin - " + name;
}

ColourSettings Analysis::Colours() const {
  const CompoundPage& page = Page.Compound;
  ColourSettings s;
  s.AnalyteMode = static_cast<AnalyteColourMode>(page.AnalyteColourMode);
  s.ByFlowCell = page.LigandColourMode == 1;
  for (int row = 1; row <= page.AnalyteCount(); ++row)
    s.AnalyteColour.push_back(page.CompoundGrid.Text(kCompoundColour, row));
  for (int fc = 1; fc <= kFlowCellCount; ++fc)
    s.FlowCellColour[static_cast<size_t>(fc - 1)] = page.LigandGrid.Text(kLigandColour, fc);
  return s;
}

void Analysis::BadAllocation() {
  host_.Message(kBadAllocationMessage, "Warning", Icon::Warning);
}

void Analysis::RawAllocated() {
  Tools.HideEnabled = true;
  host_.ToolStateChanged();
}

void Analysis::BeforeFree() {
  host_.UnbindGraphs();
}

void Analysis::RawFreed() {
  Tools.AllPointChecked = false;
  Tools.AllPointEnabled = false;
  Tools.DespikeChecked = false;
  Tools.DespikeEnabled = false;
  Undo.ClearUndo();
  host_.ToolStateChanged();
}

void Analysis::StagesFreed(int first) {
  // The Result graphs point into StageResult: no description outlives it.
  if (first <= StageResult) DropResultGraphs(Page.Result);
}

}  // namespace delvorin
