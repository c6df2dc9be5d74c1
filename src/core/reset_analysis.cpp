// The reset that starts a fresh analysis: every setting back to its start value.
#include <utility>

#include "core/analysis.h"
#include "core/kinetics/kinetics_page.h"
#include "core/load_services.h"

namespace delvorin {

namespace {

void ResetInjectionTables(Analysis& a) {
  DataPage& data = a.Page.Data;
  for (CellTable* table : {&data.SchemeGrid, &a.Page.Compound.AnalyteSchemeGrid}) {
    table->ClearSelection();
    table->ClearAll();
    table->SetSize(1, 1);
  }
  data.SchemeVisible = false;
  data.StockConcBox.Text.clear();
  data.DilutionBox.Text.clear();
  a.ConcentrationsStale = true;
}

// Every kinetics setting back to its start value; the injection starts stay as they were.
void ResetKinetics(KineticsPage& k) {
  for (KineticsCellSettings& cell : k.Cell) {
    const double start = cell.CommonStart;
    cell = KineticsCellSettings{};
    cell.CommonStart = start;
  }
  k.Control = FitControl{};
  k.DisplayPercentRmax = k.ShowZeroConc = k.RestartIfStalled = false;
  k.ShowIntervals = k.KineticsCiCheck.Checked = k.KinDriftCheck.Checked = false;
  k.SingleCycleCheck.Checked = false;
  k.NoKinButton.Checked = true;
  k.KinkdButton.Checked = k.KinkakdButton.Checked = k.KinkmkakdButton.Checked = false;
  k.KinHetLigandButton.Checked = k.KinTwoStateButton.Checked = false;
  k.FitRunning = false;
  k.KeepFitDone = false;
}

}  // namespace

void ResetAnalysis(Analysis& a) {
  a.Switch = StageSwitches{};
  a.Temperature = 20.0;
  a.FlowRate = 0.0;
  // The unit belongs to the injection table's texts, which start empty; the injection is
  // noted again by the read that follows every reset.
  a.ConcentrationUnit.clear();
  a.Injection = RunInjection{};
  a.PendingStage = kNoPendingStage;
  a.host().StopDelayTimer();
  a.DataLoaded = false;
  a.DataFilePath.clear();
  a.MethodSavedDate.clear();
  a.DataStamp = DataFileStamp{};
  a.DataTabCaps = false;
  a.WindowSetByUser.fill(false);
  a.HeldWindows.fill(HeldWindow{});
  a.ActivePage = PageId::Data;
  a.host().ClearGraphFlags();
  a.GraphProps.SetDefaults();

  ResetInjectionTables(a);
  Pages& p = a.Page;
  p.Zero = ZeroPage{};
  p.Crop = CropPage{};
  p.Align = AlignPage{};
  const RefPage labels = p.Ref;  // the captions follow the instrument, not the reset
  p.Ref = RefPage{};
  p.Ref.RefGroupCaption = labels.RefGroupCaption;
  p.Ref.Ref3Caption = labels.Ref3Caption;
  p.Ref.Ref4Caption = labels.Ref4Caption;
  p.Ref.Ref4Button.Visible = p.Ref.Ref4Button.Enabled = labels.Ref4Button.Visible;
  p.Dmso = DmsoPage{};
  a.Standards.Clear();
  p.Blank = BlankPage{};
  ResetCompoundPage(p.Compound, a.InstrumentMode);
  p.Bound = BoundPage{};
  // The tabs follow the instrument; the results table keeps its hooks to the window.
  ListBox affinityTabs = p.Affinity.FitFcTab;
  CellTable results = std::move(p.Affinity.KmGrid);
  p.Affinity = AffinityPage{};
  p.Affinity.FitFcTab = std::move(affinityTabs);
  p.Affinity.KmGrid = std::move(results);
  p.Affinity.KmGrid.ClearSelection();
  p.Affinity.KmGrid.ClearAll();
  p.Affinity.KmGrid.SetSize(3, 2);
  ResetKinetics(p.Kinetics);
  p.Kinetics.StartKinBox.Text.clear();
  p.Kinetics.EndKinBox.Text.clear();
  ClearKineticsPage(a);
  // The generation counts on, so that a window never takes the next analysis' graphs for
  // the ones it holds; the export folder and sensorgram file type are kept for the whole run.
  ResultPage fresh;
  fresh.GraphGeneration = p.Result.GraphGeneration + 1;
  fresh.ExportFolder = std::move(p.Result.ExportFolder);
  fresh.SensorgramFileType = p.Result.SensorgramFileType;
  p.Result = std::move(fresh);

  RefillAnalyteList(a);
  a.FcListBox = ListBox{{"All Fc", "Fc 1", "Fc 2", "Fc 3", "Fc 4"}, 0, true};
  a.Tools.SaveMethodEnabled = false;
  a.Undo.ClearUndo();

  a.Tools.AllPointChecked = a.Tools.AllPointEnabled = false;
  a.Tools.DespikeChecked = a.Tools.DespikeEnabled = false;
  a.AllPointsState = false;
  a.Tools.HideEnabled = false;
  a.SchemeEdited = a.ScaleEdited = a.AffinityOptionsEdited = false;
  a.host().ToolStateChanged();
  a.host().ControlsChanged();
}

}  // namespace delvorin
