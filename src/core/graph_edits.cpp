/*
 * Carries out the graph pop-up commands on the analysis' curve store. A graph point reaches its
 * loaded curve through PlotData::Raw and its loaded point through RawIndices, so hide levels,
 * exclusions and Result-page labels land on the loaded data (StageRaw) and survive a
 * recomputation. HidePoints and ExcludeLineToggle rerun the pipeline from StageRaw after a change,
 * which rebuilds the graph's arrays, so the EditedGraph must not be read afterwards. LabelPoints
 * writes into the mark table the caller gets from SlotMarksOfView, and CountMarks reads back what
 * all of these left.
 */
#include "core/graph_edits.h"

#include <algorithm>

#include "core/analysis.h"
#include "core/flags.h"
#include "core/scheme.h"

namespace delvorin {

namespace {

// Subscript conversion; callers check negative indices from the data before using it.
size_t At(int i) {
  return static_cast<size_t>(i);
}

// Label marks of an affinity and of a trend record (integer slot 8), and the loaded
// curve's flags that go with them on the Result page.
constexpr int32_t kAffinityLabel = 0x4000;
// Same values as CurveLabelKd and CurveLabelTrend, but these sit in the record's mark word at
// kSlotLabels, not in a curve flag word, so a record can carry both.
constexpr int32_t kTrendLabel = 0x8000;

// The x of a record on its graph: the injection on a trend graph, the concentration (or
// its log10 on a log axis) on an affinity graph.
double RecordX(const EditedGraph& g, int c) {
  // A record is placed by one x and its first y, y(c, 0); on a trend graph x is the injection
  // number.
  if (g.Mode == PlotMode::Trend) return g.Data.Int(c, kSlotInjection);
  return g.Data.XValue(c, g.LogX ? kValueLogConcentration : kValueConcentration);
}

// Whether the graph draws curve c: the current one (or its series on a trend graph), or
// every curve while none is current, and never a curve filtered out or without colour.
bool Draws(const EditedGraph& g, int c) {
  const int32_t f = g.Data.Flags(c);
  if (IsNotShown(f)) return false;
  // On a sensorgram, colour index 0 means the curve is not drawn.
  if (g.Mode == PlotMode::Sensorgram && ColourIndex(f) == 0) return false;
  // An out-of-range current curve counts as none, so every curve is drawn.
  if (g.CurrCurve < 0 || g.CurrCurve >= g.Data.CurveCount) return true;
  if (g.Mode == PlotMode::Trend) return g.Data.SameTrendSeries(c, g.CurrCurve);
  return c == g.CurrCurve;
}

// The loaded point each point of the graph came from: a table laid out by curve as the
// graph's data, or the indices of the slot the graph shows.
struct RawIndices {
  // RawIndexTable sets at most one of the two; table is indexed by the graph's flat position
  // d.At(c, j).
  const int32_t* table = nullptr;
  const StageBuffer* slot = nullptr;
  bool Found() const { return table != nullptr || slot != nullptr; }
  int At(const PlotData& d, int c, int j) const {
    return slot != nullptr ? slot->RawIndexAt(c, j) : table[d.At(c, j)];
  }
};

RawIndices RawIndexTable(const CurveStore& store, const EditedGraph& g) {
  // A table given with the graph wins over any slot.
  if (g.RawPointIndex) return {g.RawPointIndex, nullptr};
  // Slots that read their input's times show the same table: the graph's own slot first.
  if (g.Slot >= 0 && g.Slot < kSlotCount && g.Data.ShowsTimesOf(store.Slot(g.Slot)))
    return {nullptr, &store.Slot(g.Slot)};
  // Otherwise the first slot, in slot order, whose times the view shows.
  for (int k = 0; k < kSlotCount; ++k)
    if (g.Data.ShowsTimesOf(store.Slot(k))) return {nullptr, &store.Slot(k)};
  // Found() is false here and the callers do nothing.
  return {};
}

bool MatchesFilters(const CurveStore& store, int raw, const LabelFilters& filters) {
  const CurveInfo& info = store.Info();
  // An out-of-range raw curve matches nothing, even with both filters at 0.
  if (raw < 0 || At(raw) >= info.FlowCell.size()) return false;
  if (filters.FlowCell > 0 && info.FlowCell[At(raw)] != filters.FlowCell) return false;
  return filters.Analyte <= 0 || info.Analyte[At(raw)] == filters.Analyte;
}

int ExcludeRecords(Analysis& a, const EditedGraph& g, const DataRect& rect, bool exclude) {
  StageBuffer& loaded = a.Store.Raw();
  int changed = 0;
  for (int c = 0; c < g.Data.CurveCount; ++c) {
    if (!Draws(g, c) || !rect.Contains(RecordX(g, c), g.Data.y(c, 0))) continue;
    const int raw = g.Data.Raw(c);
    if (raw < 0 || raw >= loaded.CurveCount) continue;
    int32_t& flags = loaded.CurveFlags[At(raw)];
    // Only real changes count, and the count decides whether the pipeline reruns.
    if (IsExcluded(flags) == exclude) continue;
    flags = SetBits(flags, CurveExcluded, exclude);
    ++changed;
  }
  return changed;
}

int HideSensorgramPoints(Analysis& a, const EditedGraph& g, const DataRect& rect, bool hide) {
  const RawIndices rawIndex = RawIndexTable(a.Store, g);
  if (!rawIndex.Found()) return 0;
  StageBuffer& loaded = a.Store.Raw();
  // Worked: a slot 3 graph gives 11. Hiding skips points already at 11 or more (hidden on slot 3
  // or earlier); unhiding resets only levels below 11. A StageRaw graph unhides with 15 and so
  // reaches every level up to 14.
  const int level = HideLevelOfSlot(g.Slot, !hide);
  int changed = 0;
  for (int c = 0; c < g.Data.CurveCount; ++c) {
    if (!Draws(g, c)) continue;
    const int raw = g.Data.Raw(c);
    if (raw < 0 || raw >= loaded.CurveCount) continue;
    const auto rawFlags = loaded.PointFlags(raw);
    const int n = g.Data.Count(c);
    for (int j = 0; j < n; ++j) {
      if (!rect.Contains(g.Data.x(c, j), g.Data.y(c, j))) continue;
      const int r = rawIndex.At(g.Data, c, j);
      // r indexes the loaded curve's own points, so it is checked against that curve's count.
      if (r < 0 || r >= loaded.PointCount[At(raw)]) continue;
      int32_t& flags = rawFlags[At(r)];
      if (HideLevel(flags) >= level) continue;
      const int32_t now = WithHideLevel(flags, hide ? level : 0);
      // Unhiding a point at level 0 changes nothing and is not counted.
      if (now == flags) continue;
      flags = now;
      ++changed;
    }
  }
  return changed;
}

int LabelRecords(Analysis& a, const EditedGraph& g, int32_t* marks, const DataRect& rect,
                 bool label, const LabelFilters& filters) {
  const bool trend = g.Mode == PlotMode::Trend;
  const int32_t bit = trend ? kTrendLabel : kAffinityLabel;
  const int32_t loadedBit = trend ? CurveLabelTrend : CurveLabelKd;
  StageBuffer& loaded = a.Store.Raw();
  // On the Result page the graph's own records start at FirstGraphCurve; a negative value is
  // clamped to 0.
  const int first = filters.ResultPage ? std::max(0, filters.FirstGraphCurve) : 0;
  int changed = 0;
  for (int c = first; c < g.Data.CurveCount; ++c) {
    if (!Draws(g, c) || !rect.Contains(RecordX(g, c), g.Data.y(c, 0))) continue;
    const int raw = g.Data.Raw(c);
    // Trend records skip the flow-cell and analyte filters.
    if (!trend && !MatchesFilters(a.Store, raw, filters)) continue;
    // Without room for slot 8 the mark word does not exist.
    if (g.Data.Capacity <= kSlotLabels) continue;
    int32_t& word = marks[g.Data.At(c, kSlotLabels)];
    word = SetBits(word, bit, label);
    // The loaded curve's flag carries the label through a recomputation.
    if (filters.ResultPage && raw >= 0 && raw < loaded.CurveCount)
      loaded.CurveFlags[At(raw)] = SetBits(loaded.CurveFlags[At(raw)], loadedBit, label);
    // A record is counted whether or not its bit was already in that state.
    ++changed;
  }
  return changed;
}

int LabelSensorgramPoints(Analysis& a, const EditedGraph& g, int32_t* marks, const DataRect& rect,
                          bool label, const LabelFilters& filters) {
  // Only the Result page copies labels to loaded points, so only there is the raw index looked up.
  const RawIndices rawIndex = filters.ResultPage ? RawIndexTable(a.Store, g) : RawIndices{};
  StageBuffer& loaded = a.Store.Raw();
  // On the Result page sensorgrams end at FirstGraphCurve, where the records begin.
  const int end =
      filters.ResultPage ? std::min(filters.FirstGraphCurve, g.Data.CurveCount) : g.Data.CurveCount;
  int changed = 0;
  for (int c = 0; c < end; ++c) {
    const int raw = g.Data.Raw(c);
    if (!Draws(g, c) || !MatchesFilters(a.Store, raw, filters)) continue;
    const int n = g.Data.Count(c);
    for (int j = 0; j < n; ++j) {
      if (!rect.Contains(g.Data.x(c, j), g.Data.y(c, j))) continue;
      int32_t& word = marks[g.Data.At(c, j)];
      word = SetBits(word, PointLabelled, label);
      ++changed;
      // raw is already non-negative here, since MatchesFilters rejects negatives.
      if (!rawIndex.Found() || raw >= loaded.CurveCount) continue;
      const int r = rawIndex.At(g.Data, c, j);
      if (r >= 0 && r < loaded.PointCount[At(raw)])
        loaded.PointFlags(raw)[At(r)] =
            SetBits(loaded.PointFlags(raw)[At(r)], PointLabelled, label);
    }
  }
  return changed;
}

}  // namespace

// Corners in any order, edges inclusive: X1 = 5, X2 = 2 contains x = 2.
bool DataRect::Contains(double x, double y) const {
  return std::min(X1, X2) <= x && x <= std::max(X1, X2) && std::min(Y1, Y2) <= y &&
         y <= std::max(Y1, Y2);
}

LabelFilters PageLabelFilters(const Analysis& a, PageId page) {
  LabelFilters filters;
  filters.FlowCell = a.FcListBox.ItemIndex;
  // The flow-cell tabs are zero-based, so 1 is added; the list boxes' ItemIndex is used as it is,
  // 0 meaning all.
  if (page == PageId::Affinity) filters.FlowCell = a.Page.Affinity.FitFcTab.ItemIndex + 1;
  if (page == PageId::Kinetics) filters.FlowCell = a.Page.Kinetics.KinFcTab.ItemIndex + 1;
  filters.Analyte = a.AnalyteListBox.ItemIndex;
  filters.ResultPage = page == PageId::Result;
  return filters;
}

int GraphSlot(const CurveStore& store, PageId page, GraphRole role) {
  switch (page) {
    case PageId::Data:
    case PageId::Compound:
      return StageRaw;
    case PageId::Affinity:
      return StageAffinity;
    case PageId::Kinetics:
      return StageKinetics;
    case PageId::Result:
      return StageResult;
    case PageId::Zero:
      // The Zero page's input graph shows the loaded data itself.
      return role == GraphRole::InputGraph ? StageRaw : StageZero;
    default:
      break;
  }
  // The remaining pages go by their stage; an input graph shows whatever stage the store finds as
  // that stage's input.
  const int stage = StageOfPage(page);
  return role == GraphRole::InputGraph ? store.FindInputStage(stage) : stage;
}

int HideLevelOfSlot(int slot, bool unhide) {
  // Worked: slot 12 gives 2, slot 20 clamps to 12 and also gives 2, a negative slot gives 14; only
  // StageRaw unhiding gets 15.
  if (unhide && slot == StageRaw) return 15;
  return 14 - std::clamp(slot, 0, 12);
}

int HidePoints(Analysis& a, const EditedGraph& graph, const DataRect& rect, bool hide) {
  // A trend graph's records stand for whole curves over time: nothing to hide there.
  if (!graph.Data.HasData() || !a.Store.Raw().Allocated() || graph.Mode == PlotMode::Trend)
    return 0;
  const int changed = graph.Mode == PlotMode::Affinity ? ExcludeRecords(a, graph, rect, hide)
                                                       : HideSensorgramPoints(a, graph, rect, hide);
  // The graph's arrays are about to be freed and rebuilt: nothing of it is read after this.
  if (changed > 0) {
    // The change makes the method worth saving again.
    a.Tools.SaveMethodEnabled = true;
    a.RunPipeline(StageRaw);
  }
  return changed;
}

int LabelPoints(Analysis& a, const EditedGraph& graph, int32_t* marks, const DataRect& rect,
                bool label, const LabelFilters& filters) {
  if (!graph.Data.HasData() || !marks || rect.Empty()) return 0;
  if (graph.Mode == PlotMode::Sensorgram)
    return LabelSensorgramPoints(a, graph, marks, rect, label, filters);
  return LabelRecords(a, graph, marks, rect, label, filters);
}

int32_t* SlotMarksOfView(CurveStore& store, const PlotData& view, int slot) {
  if (!view.PointFlags) return nullptr;
  auto shows = [&view](const StageBuffer& s) { return view.ShowsFlagsOf(s); };
  // Slots that read their input's flags show the same table: the graph's own slot gets a
  // table of its own for its marks.
  if (slot >= 0 && slot < kSlotCount && shows(store.Slot(slot))) return store.OwnPointFlags(slot);
  for (int k = 0; k < kSlotCount; ++k) {
    const StageBuffer& s = store.Slot(k);
    // Other slots are used only when their table is already their own.
    if (shows(s) && !s.PointFlagData.Shared()) return store.OwnPointFlags(k);
  }
  return nullptr;
}

bool ExcludeLineToggle(Analysis& a, int rawCurve) {
  StageBuffer& loaded = a.Store.Raw();
  const CurveInfo& info = a.Store.Info();
  if (rawCurve < 0 || rawCurve >= loaded.CurveCount || At(rawCurve) >= info.Injection.size())
    return false;
  // XOR toggles, so a second call restores the curve.
  loaded.CurveFlags[At(rawCurve)] ^= CurveHidden;
  const int injection = info.Injection[At(rawCurve)];
  bool anyShown = false;
  for (int c = 0; c < loaded.CurveCount; ++c)
    if (info.Injection[At(c)] == injection && !IsHidden(loaded.CurveFlags[At(c)])) anyShown = true;
  CellTable& conc = a.Page.Data.SchemeGrid;
  // One row of the grid is not counted among the injection rows.
  const int rows = conc.RowCount() - 1;
  if (injection >= 1 && rows >= 1) {
    const CellPos cell = InjectionCell(injection, rows);
    // The cell is hidden only once no curve of that injection is shown, and shown again otherwise.
    conc.SetHidden(cell.col, cell.row, !anyShown);
    a.Page.Compound.AnalyteSchemeGrid.SetHidden(cell.col, cell.row, !anyShown);
  }
  a.Tools.SaveMethodEnabled = true;
  a.RunPipeline(StageRaw);
  return true;
}

MarkCounts CountMarks(const CurveStore& store) {
  MarkCounts counts;
  const StageBuffer& raw = store.Raw();
  for (int c = 0; c < raw.CurveCount; ++c) {
    const auto flags = raw.PointFlags(c);
    for (int j = 0; j < raw.PointCount[At(c)]; ++j) {
      const int level = HideLevel(flags[At(j)]);
      // Level 0 is not hidden; levels are counted at 1..15.
      if (level > 0 && level < static_cast<int>(counts.HiddenByLevel.size()))
        ++counts.HiddenByLevel[At(level)];
    }
    if (IsHidden(raw.CurveFlags[At(c)])) counts.HiddenCurves.push_back(c);
    if (IsExcluded(raw.CurveFlags[At(c)])) counts.ExcludedCurves.push_back(c);
  }
  // Slots StageRaw through StageKinetics inclusive; later slots are not counted.
  for (int k = StageRaw; k <= StageKinetics; ++k) {
    const StageBuffer& slot = store.Slot(k);
    if (!slot.Allocated()) continue;
    // Bound and affinity slots hold records: one count per record with either label bit, not per
    // point.
    const bool records = k == StageBound || k == StageAffinity;
    for (int c = 0; c < slot.CurveCount; ++c) {
      const auto flags = slot.PointFlags(c);
      if (records) {
        if (slot.Capacity > kSlotLabels && (flags[kSlotLabels] & (kAffinityLabel | kTrendLabel)))
          ++counts.LabelledRecords;
        continue;
      }
      for (int j = 0; j < slot.PointCount[At(c)]; ++j)
        if (flags[At(j)] & PointLabelled) ++counts.LabelledPoints;
    }
  }
  return counts;
}

}  // namespace delvorin
