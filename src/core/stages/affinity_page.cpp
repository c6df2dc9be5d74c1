// The Affinity page's handlers: each stores its control into the settings of the chosen
// flow cell (or of all flow cells) and recomputes what depends on it.
#include "core/stages/affinity_page.h"

#include "core/affinity_flags.h"
#include "core/analysis.h"
#include "core/concentration_unit.h"
#include "core/scheme.h"
#include "core/stages/affinity.h"
#include "core/stages/affinity_limits.h"
#include "core/stages/bound.h"
#include "core/stages/reference.h"
#include "core/stages/time_box_edits.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

size_t At(int i) {
  return static_cast<size_t>(i);
}

bool Acts(const Analysis& a) {
  return a.DataLoaded && !a.UpdatingControls;
}

AffinityCellSettings& Shown(Analysis& a) {
  return a.Page.Affinity.Settings(a.Page.Affinity.FlowCell());
}

void ShowWarning(Analysis& a, const char* text) {
  EditBox& label = a.Page.Affinity.FitWarningLabel;
  label.Text = text ? text : "";
  label.Visible = text != nullptr;
}

void ShowSettings(Analysis& a);

// What the fits cannot claim (a KD beyond the data, responses not at steady state), when no
// other warning is shown.
void ShowLimitWarning(Analysis& a) {
  const std::string text = AffinityLimitWarnings(a);
  if (!text.empty()) ShowWarning(a, text.c_str());
}

// The page shows the new state: the window's show handler when the page is active, and
// the page model in any case (the batch command has no window). While code sets the
// controls (a method, a script) they only follow the chosen flow cell: its show handler
// would switch a fit off whose bound responses are still to come.
void Redraw(Analysis& a) {
  if (a.UpdatingControls) {
    ShowSettings(a);
    return;
  }
  FitPageShow(a);
  if (a.ActivePage == PageId::Affinity) a.RefreshActivePage();
}

void RunFrom(Analysis& a, int stage) {
  if (!Acts(a)) return;
  a.RunPipeline(stage);
}

// The controls show the settings of the chosen flow cell.
void ShowSettings(Analysis& a) {
  AffinityPage& page = a.Page.Affinity;
  const AffinityCellSettings& cell = page.Settings(page.FlowCell());
  page.FitCheck.Checked = cell.AffinityFitOn;
  page.FloatCheck.Checked = cell.GlobalRmaxFitted;
  page.IndependentCheck.Checked = cell.AllowLocal;
  page.CalcBoundCheck.Checked = cell.CalcBound;
  page.DrugBox.Text = cell.DrugText;
  page.ProteinBox.Text = cell.ProteinText;
  page.DrugBox.Visible = page.ProteinBox.Visible = cell.CalcBound;
  page.NormalizeAffinityCheck.Checked = page.NormalizeAffinity;
  page.MolarItem.Checked = page.KdNoUnits;
  page.AffinityCiCheck.Checked = page.ShowIntervals;
  if (!cell.AllowLocal) page.Rmax1Box.Enabled = page.FloatCheck.Enabled = true;
  if (cell.AffinityFitOn && cell.GlobalRmaxFitted) {
    page.Rmax1Box.Text = FormatWithSd(cell.GlobalRmaxSd, cell.GlobalRmax);
  } else if (cell.GlobalRmaxFitted) {
    page.Rmax1Box.Text.clear();
  } else if (ParseNumber(page.Rmax1Box.Text, cell.GlobalRmax - 1) != cell.GlobalRmax) {
    page.Rmax1Box.Text = FormatWithSd(0, cell.GlobalRmax);
  }
}

// Records of other flow cells, and of other analytes when one is chosen, are not drawn.
void MarkShownRecords(Analysis& a) {
  StageBuffer& out = a.Store.Slot(StageAffinity);
  const int fc = a.Page.Affinity.FlowCell();
  const int analyte = a.AnalyteListBox.ItemIndex;
  for (int q = 0; q < out.CurveCount; ++q) {
    const auto in = out.PointFlags(q);
    const bool shown = in[3] == fc && (analyte <= 0 || in[2] == analyte);
    int32_t& flags = out.CurveFlags[At(q)];
    flags = SetBits(flags, CurveNotShown, !shown);
  }
}

}  // namespace

void FitCheckClick(Analysis& a) {
  AffinityPage& page = a.Page.Affinity;
  const int fc = page.FlowCell();
  const bool on = page.FitCheck.Checked;
  page.Settings(fc).AffinityFitOn = on;
  StageBuffer& out = a.Store.Slot(StageAffinity);
  for (int q = 0; q < out.CurveCount; ++q) {
    auto in = out.PointFlags(q);
    if (in[3] == fc) in[4] = on ? (in[4] | kRecordFitted) : (in[4] & ~kRecordFitted);
  }
  CurveInfo& info = a.Store.Info();
  for (size_t r = 0; r < info.AffinityFlags.size(); ++r)
    if (info.FlowCell[r] == fc)
      info.AffinityFlags[r] = SetBits(info.AffinityFlags[r], KdFitted, on);
  a.host().ToolStateChanged();  // the tab caption
  RunFrom(a, StageAffinity);
  Redraw(a);
}

void FloatCheckClick(Analysis& a) {
  AffinityCellSettings& cell = Shown(a);
  cell.GlobalRmaxFitted = a.Page.Affinity.FloatCheck.Checked;
  if (!cell.AffinityFitOn) return;
  RunFrom(a, StageAffinity);
  Redraw(a);
}

void Rmax1BoxChange(Analysis& a) {
  if (a.UpdatingControls) return;
  AffinityPage& page = a.Page.Affinity;
  AffinityCellSettings& cell = Shown(a);
  NumericBoxEdited(a);
  cell.GlobalRmax = ParseNumber(page.Rmax1Box.Text, 1.0);
  page.FloatCheck.Checked = false;
  cell.GlobalRmaxFitted = false;
  if (cell.AffinityFitOn && a.DataLoaded) a.ScheduleRun(StageAffinity);
}

void IndependentCheckClick(Analysis& a) {
  AffinityPage& page = a.Page.Affinity;
  if (!page.IndependentCheck.Checked) {
    const int fc = page.FlowCell();
    CurveInfo& info = a.Store.Info();
    for (size_t r = 0; r < info.AffinityFlags.size(); ++r)
      if (info.FlowCell[r] == fc) info.AffinityFlags[r] &= ~kLocalRmaxBits;
  }
  CalcBoundCheckClick(a);
}

void CalcBoundCheckClick(Analysis& a) {
  AffinityPage& page = a.Page.Affinity;
  AffinityCellSettings& cell = Shown(a);
  cell.CalcBound = page.CalcBoundCheck.Checked;
  cell.AllowLocal = page.IndependentCheck.Checked;
  page.DrugBox.Visible = page.ProteinBox.Visible = cell.CalcBound;
  if (!cell.AllowLocal) page.Rmax1Box.Enabled = page.FloatCheck.Enabled = true;
  FillAffinityTable(a);
  if (cell.AffinityFitOn) RunFrom(a, StageAffinity);
  Redraw(a);
}

void DrugBoxChange(Analysis& a) {
  // Both boxes: the shown flow cell keeps their texts; percent bound is recomputed on show.
  const AffinityPage& page = a.Page.Affinity;
  AffinityCellSettings& cell = Shown(a);
  cell.DrugText = page.DrugBox.Text;
  cell.ProteinText = page.ProteinBox.Text;
  if (!a.UpdatingControls) NumericBoxEdited(a);
  if (cell.CalcBound) Redraw(a);
}

void ProteinBoxChange(Analysis& a) {
  DrugBoxChange(a);
}

void NormalizeAffinityCheckClick(Analysis& a) {
  AffinityPage& page = a.Page.Affinity;
  page.NormalizeAffinity = page.NormalizeAffinityCheck.Checked;
  a.AffinityOptionsEdited = true;
  RunFrom(a, StageAffinity);
  Redraw(a);
}

void MolarItemClick(Analysis& a) {
  a.Page.Affinity.KdNoUnits = a.Page.Affinity.MolarItem.Checked;
  FillAffinityTable(a);
}

void AffinityCiCheckClick(Analysis& a) {
  a.Page.Affinity.ShowIntervals = a.Page.Affinity.AffinityCiCheck.Checked;
  FillAffinityTable(a);
}

void FitFcTabChange(Analysis& a) {
  ShowWarning(a, nullptr);
  // What the fits cannot claim is known without a run.
  if (a.DataLoaded) ShowLimitWarning(a);
  Redraw(a);
}

void FitPageShow(Analysis& a) {
  AffinityPage& page = a.Page.Affinity;
  const int fc = page.FlowCell();
  const bool bound = a.Switch.Bound && a.Store.Slot(StageBound).Allocated();
  if (a.DataLoaded && fc == CheckedReferenceFlowCell(a))
    ShowWarning(a, "Reference flow cell");
  else if (a.DataLoaded && !bound)
    ShowWarning(a, "Amount bound not calculated. See Bound page");
  else if (a.DataLoaded && !page.FitWarningLabel.Visible)
    ShowLimitWarning(a);
  if (!bound || !a.Store.Slot(StageAffinity).Allocated()) page.Settings(fc).AffinityFitOn = false;
  const bool updating = a.UpdatingControls;
  a.UpdatingControls = true;
  FillAffinityTable(a);
  ShowSettings(a);
  a.UpdatingControls = updating;
  MarkShownRecords(a);
}

std::string AffinityPlotMouseOver(Analysis& a, int record) {
  StageBuffer& out = a.Store.Slot(StageAffinity);
  for (int q = 0; q < out.CurveCount; ++q) {
    int32_t& flags = out.CurveFlags[At(q)];
    flags = SetBits(flags, CurveHighlighted, q == record);
  }
  if (record < 0 || record >= out.CurveCount) return {};
  const int injection = out.PointFlags(record)[1];
  const int analyte = AnalyteOfInjection(a, injection);
  const CompoundPage& compound = a.Page.Compound;
  const std::string name = analyte >= 1 && analyte <= compound.AnalyteCount()
                               ? compound.AnalyteName(analyte)
                               : std::string();
  return name + "  [" + ConcentrationText(a, FirstConcentrationOfInjection(a, injection)) + "]";
}

void AffinityPlotDoubleClick(Analysis& a, int record) {
  StageBuffer& out = a.Store.Slot(StageAffinity);
  if (record < 0 || record >= out.CurveCount) return;
  const int raw = out.RawCurve[At(record)];
  StageBuffer& loaded = a.Store.Raw();
  if (raw < 0 || raw >= loaded.CurveCount) return;
  for (int q = 0; q < out.CurveCount; ++q) out.CurveFlags[At(q)] &= ~CurveHighlighted;
  loaded.CurveFlags[At(raw)] ^= CurveExcluded;
  out.CurveFlags[At(record)] |= CurveHighlighted;
  // The excluded curve leaves the fit: every slot learns it and the fit runs again.
  PropagateExclusion(a);
}

}  // namespace delvorin
