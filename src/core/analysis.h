// The analysis state the main window owns: the curve store, the stage switches, the window
// state flags and the pipeline driver. Everything here runs on the main thread; the user
// is reached only through Host.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "core/colour_curves.h"
#include "core/controls.h"
#include "core/curve_store.h"
#include "core/data_file_stamp.h"
#include "core/host.h"
#include "core/injection_times.h"
#include "core/page_id.h"
#include "core/pages/pages.h"
#include "core/pipeline_step.h"
#include "core/plot/graph_properties.h"
#include "core/solvent_standards.h"
#include "core/stages/time_window.h"
#include "core/undo/undo_history.h"

namespace delvorin {

struct KeptModelComparisons;

// One on/off switch per switchable stage; all off after a reset.
struct StageSwitches {
  bool Zero = false;
  bool Crop = false;
  bool Align = false;
  bool Reference = false;
  bool Solvent = false;
  bool Blank = false;
  bool Multiply = false;
  bool DivideMW = false;
  bool Bound = false;
  bool ResultShown = false;
};

// The three options of the load dialog. Clear method and Load associated data keep their
// state from one load to the next; Merge is cleared once a load has acted on it.
struct LoadOptions {
  bool ClearMethod = false;
  bool LoadAssociatedData = false;
  bool Merge = false;
};

// The two options of the method save dialog, remembered from one save to the next.
struct SaveOptions {
  bool SaveAssociatedData = false;  // the curves go into the file, which names their source
  bool DataAsText = false;          // as the text section instead of the binary block
  // A read-only method file is replaced without asking (the batch command's --force).
  bool ReplaceReadOnly = false;
};

// Enabled and checked states of the tool bar actions that the analysis changes.
struct ToolState {
  bool HideEnabled = false;
  bool AllPointEnabled = false;
  bool AllPointChecked = false;
  bool DespikeEnabled = false;
  bool DespikeChecked = false;
  bool PrintEnabled = false;
  bool SaveMethodEnabled = false;
  bool LoadEnabled = true;
};

class Analysis : private StoreEvents {
 public:
  static constexpr int kDelayMs = 2000;

  explicit Analysis(Host& host);
  Analysis(const Analysis&) = delete;
  Analysis& operator=(const Analysis&) = delete;
  ~Analysis() override;

  Host& host() { return host_; }
  CurveStore Store;
  StageSwitches Switch;
  ToolState Tools;
  Pages Page;
  UndoHistory Undo;
  // The Kinetics page's model comparisons, per flow cell (model_adoption.h); none until one
  // is run, dropped on a reset.
  std::unique_ptr<KeptModelComparisons> Comparisons;
  // The tool bar's selectors: "All Fc", "Fc 1".. and "All analytes" with the analyte names.
  ListBox FcListBox;
  ListBox AnalyteListBox;

  // Load state.
  LoadOptions Load;
  SaveOptions Save;
  int InstrumentMode = 0;  // 0 generic flow cells, 1 spot instrument, 2 four flow cells
  std::string DataFilePath;
  // Size and checksum of the data file as it was read; unknown for merged data and for data
  // that came inside a method.
  DataFileStamp DataStamp;
  std::string LoadedReader;  // the reader the last load chose ("ReadTitledPairs", ...)
  // The method file last read without curves, and whether "Load associated data" was on for
  // it (its data could then not be read); the Data page says so until data are loaded.
  std::string MethodReadWithoutData;
  bool MethodDataAsked = false;
  double FlowRate = 0.0;      // ul/min, from the file or the method
  double Temperature = 20.0;  // degrees Celsius
  // The date the method file read last was saved, "2026-12-13" (empty: the analysis did not
  // come from a method file, or the file's date could not be read).
  std::string MethodSavedDate;
  // The unit of the run's concentrations when the file gave them as mass per volume
  // ("µg/ml", see concentration_unit.h); empty for molar concentrations.
  std::string ConcentrationUnit;
  // The injection as the file records it or as the data show it (injection_times.h): the
  // default time windows of the pages follow it.
  RunInjection Injection;
  // The reference flow cell the file records (0: none).
  int RecordedReference = 0;
  // Stock or dilution changed: the concentrations of dilution positions are out of date.
  bool ConcentrationsStale = true;
  // The look of every stage slot's graph and of each graph type.
  GraphPropertySet GraphProps;

  bool DataLoaded = false;
  bool UpdatingControls = false;
  // While a settings script writes injection cells one after the other, the analyte cells
  // follow them once, before the script sets another control and at its end, instead of
  // after every cell (each time over the whole table): AnalyteCellsHeld holds them back,
  // AnalyteCellsBehind says that an edit is waiting (settings_script.h).
  bool AnalyteCellsHeld = false;
  bool AnalyteCellsBehind = false;
  bool SchemeEdited = false;
  bool ScaleEdited = false;
  bool AffinityOptionsEdited = false;
  bool AllPointsState = false;
  bool DataTabCaps = false;  // the Data tab reads "DATA" once time windows were set
  // The solvent standards and calibrations of the Dmso page.
  SolventStandards Standards;
  // Per stage: the page's time window was set by the user (it no longer follows the data).
  std::array<bool, kSlotCount> WindowSetByUser{};
  // Per stage: the user's window texts while the data's time range holds the window forced.
  std::array<HeldWindow, kSlotCount> HeldWindows{};
  int PendingStage = kNoPendingStage;
  PageId ActivePage = PageId::Data;

  // Runs the stages from start through StageResult, then the closing steps.
  void RunPipeline(int start);
  // A delayed run from the lowest stage asked for, 2000 ms after the last request.
  void ScheduleRun(int stage);
  // The delay timer fired.
  void TimerExpired();
  void RefreshActivePage() { host_.RefreshActivePage(); }
  // RunPipeline from stage and RefreshActivePage: the last thing a control's handler does.
  // While the undo and redo buttons replay a step (ReplayRunsLeft), the run is left to them:
  // they run the chain once the step is back in place, from the lowest stage asked for.
  void RunPipelineAndShow(int stage);
  // Set while a step is replayed; LeftRunStage is the lowest stage a handler left its run
  // from (kNoPendingStage: none).
  bool ReplayRunsLeft = false;
  int LeftRunStage = kNoPendingStage;

  // Whether the switch of stage k is on. The steps without a switch of their own (colours,
  // cut, affinity, kinetics, result) count as on.
  bool StageSwitchedOn(int k) const;

  // Replaces the step of stage k. The driver runs whatever step is registered.
  void SetStep(int k, std::unique_ptr<PipelineStep> step);
  PipelineStep& Step(int k) { return *steps_[static_cast<size_t>(k)]; }

  // The page control asks before changing page; false keeps the current page.
  bool PageControlChanging(PageId from, PageId to);
  // The page control changed page.
  void PageControlChange(PageId to);
  // Tab caption of a page: in capitals while its stage is switched on.
  std::string TabCaption(PageId page) const;

  // Tool bar actions.
  void DespikeActionExecute(bool checked);
  void AllPointActionExecute(bool checked);

  // Empties the store and returns the switches and window state to their defaults (the
  // state of a freshly started program).
  void Reset();

  // The main window's caption: "Delvorin", and " - " with the data file's name (without
  // folder and extension) once a file is loaded.
  std::string WindowCaption() const;

  // What the colour buttons and colour columns of the Compound page say.
  ColourSettings Colours() const;

 private:
  // StoreEvents
  void BadAllocation() override;
  void RawAllocated() override;
  void BeforeFree() override;
  void RawFreed() override;
  void StagesFreed(int first) override;

  void RunStep(int k);
  // The injection tables report edits (undo, edited flag) and selection (curve emphasis).
  void ConnectSchemeTables();

  Host& host_;
  std::array<std::unique_ptr<PipelineStep>, kLastStage + 1> steps_;
};

}  // namespace delvorin
