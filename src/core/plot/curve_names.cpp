/*
 * Builds curve names and legend entries from a slot of the curve store and the Compound page.
 * FactsOf is the shared source: it reads a curve's injection, analyte, flow cell and concentration
 * either from a record's integer slots and first value or, for a sensorgram, from the store's
 * curve information through RawCurve. CurveNamesOf, SensorgramLegend and RecordLegend each loop
 * over a slot's curves, look up names with AnalyteName and FlowCellName, and turn colour numbers
 * into 0xRRGGBB through the palette. The one-argument forms use the slot's own curve count and
 * flags, and return empty for a slot that is out of range or unallocated.
 */
#include "core/plot/curve_names.h"

#include <algorithm>
#include <set>

#include "core/analysis.h"
#include "core/colour_curves.h"
#include "core/concentration_unit.h"
#include "core/pages/compound_handlers.h"
#include "core/plot/palette.h"
#include "core/plot/plot_data.h"
#include "core/scheme.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

// Only the bound-response and affinity stage slots hold records; the code reads every other slot's
// curves as sensorgrams.
bool IsRecordSlot(int slot) {
  return slot == StageBound || slot == StageAffinity;
}

// The first curve of a slot that is a record: every curve of the record slots, none of
// the others.
int FirstRecordOf(int slot, int curveCount) {
  return IsRecordSlot(slot) ? 0 : curveCount;
}

// Keeps only the low four bits of a colour number as the palette index, so 17 and 1 give the same
// colour and -1 gives index 15.
uint32_t PaletteColour(int number) {
  return Palette[static_cast<size_t>(number & 0xf)];
}

bool Usable(const Analysis& a, int slot) {
  // Guards every public entry: the index must be in range and the slot allocated before its curves
  // are read.
  return slot >= 0 && slot < kSlotCount && a.Store.Slot(slot).Allocated();
}

}  // namespace

CurveFacts FactsOf(const Analysis& a, const StageBuffer& slot, bool record, int c) {
  CurveFacts f;
  if (record) {
    f.injection = slot.PointFlags(c)[kSlotInjection];
    f.analyte = slot.PointFlags(c)[kSlotAnalyte];
    f.flowCell = slot.PointFlags(c)[kSlotFlowCell];
    f.concentration = slot.X(c)[kValueConcentration];
    return f;
  }
  const CurveInfo& info = a.Store.Info();
  // RawCurve maps the slot's curve to its loaded curve; a raw index past the information's arrays
  // leaves every fact at zero.
  const auto raw = static_cast<size_t>(slot.RawCurve[static_cast<size_t>(c)]);
  if (raw >= info.Injection.size()) return f;
  f.injection = info.Injection[raw];
  // The analyte as the Compound page's injection table has it now.
  f.analyte = AnalyteOfInjection(a, f.injection);
  f.flowCell = info.FlowCell[raw];
  f.concentration = info.Concentration[raw];
  return f;
}

std::string AnalyteName(const Analysis& a, int analyte) {
  const CompoundPage& page = a.Page.Compound;
  // Analyte rows run from 1 to AnalyteCount; 0 or a larger number gives an empty name, so a curve
  // name can have nothing in its analyte place.
  return analyte >= 1 && analyte <= page.AnalyteCount() ? page.AnalyteName(analyte) : std::string();
}

std::string FlowCellName(const Analysis& a, int flowCell) {
  const CellTable& ligands = a.Page.Compound.LigandGrid;
  // Flow cell n is read from ligand row n, and only n from 1 up to one below RowCount gives a
  // name.
  return flowCell >= 1 && flowCell < ligands.RowCount() ? ligands.Text(kLigandName, flowCell)
                                                        : std::string();
}

std::vector<CurveNameText> CurveNamesOf(const Analysis& a, int slot) {
  return Usable(a, slot) ? CurveNamesOf(a, slot, FirstRecordOf(slot, a.Store.Slot(slot).CurveCount))
                         : std::vector<CurveNameText>{};
}

std::vector<CurveNameText> CurveNamesOf(const Analysis& a, int slot, int firstRecord) {
  std::vector<CurveNameText> names;
  if (!Usable(a, slot)) return names;
  const StageBuffer& s = a.Store.Slot(slot);
  const int rows = a.Page.Data.Rows();
  for (int c = 0; c < s.CurveCount; ++c) {
    // Curves from firstRecord on are read as records: passing CurveCount reads them all as
    // sensorgrams, 0 reads them all as records.
    const CurveFacts f = FactsOf(a, s, c >= firstRecord, c);
    // An injection of 0 or less, as FactsOf leaves for an unknown raw curve, is named after
    // injection 1's cell.
    std::string text = "Inj " + CellName(InjectionCell(std::max(f.injection, 1), rows)) + ": " +
                       ConcentrationText(a, f.concentration) + " " + AnalyteName(a, f.analyte) +
                       " - ";
    // The flow cell name's 1-based start is the prefix length plus one: after "Inj A1: 50nM
    // Analyte 1 - " (25 characters) it starts at 26.
    const int start = static_cast<int>(text.size()) + 1;
    text += FlowCellName(a, f.flowCell);
    names.push_back({std::move(text), start});
  }
  return names;
}

std::vector<LegendText> SensorgramLegend(const Analysis& a, int slot) {
  return Usable(a, slot) ? SensorgramLegend(a, slot, a.Store.Slot(slot).CurveFlags)
                         : std::vector<LegendText>{};
}

std::vector<LegendText> SensorgramLegend(const Analysis& a, int slot,
                                         std::span<const int32_t> curveFlags) {
  std::vector<LegendText> legend;
  if (!Usable(a, slot)) return legend;
  const StageBuffer& s = a.Store.Slot(slot);
  // Curves past the end of curveFlags are left out, as are the curves the flags hide.
  const int curves = std::min(s.CurveCount, static_cast<int>(curveFlags.size()));
  for (int c = 0; c < curves; ++c) {
    const int32_t flags = curveFlags[static_cast<size_t>(c)];
    if (IsNotShown(flags)) continue;
    // Legend facts are always read as sensorgram facts, whatever kind of slot this is.
    const CurveFacts f = FactsOf(a, s, false, c);
    // The colour follows the curve's own colour number in its flags; Symbol stays 0.
    legend.push_back({AnalyteName(a, f.analyte) + " - " + ConcentrationText(a, f.concentration), c,
                      PaletteColour(ColourIndex(flags)), 0});
  }
  return legend;
}

std::vector<LegendText> RecordLegend(const Analysis& a, int slot) {
  return Usable(a, slot) && IsRecordSlot(slot)
             ? RecordLegend(a, slot, a.Store.Slot(slot).CurveFlags)
             : std::vector<LegendText>{};
}

std::vector<LegendText> RecordLegend(const Analysis& a, int slot,
                                     std::span<const int32_t> curveFlags) {
  std::vector<LegendText> legend;
  if (!Usable(a, slot)) return legend;
  const StageBuffer& s = a.Store.Slot(slot);
  const int curves = std::min(s.CurveCount, static_cast<int>(curveFlags.size()));
  // The shown pairs, each with its record of largest response, in flow cell then analyte
  // order.
  struct Pair {
    int flowCell;
    int analyte;
    int best;
  };
  std::vector<Pair> pairs;
  std::set<int> flowCells, analytes;
  // Shown records are grouped by flow cell and analyte with a linear search; a record replaces its
  // pair's best only with a strictly larger first response, so on a tie the earlier curve keeps
  // the entry.
  for (int c = 0; c < curves; ++c) {
    if (IsNotShown(curveFlags[static_cast<size_t>(c)])) continue;
    const int fc = s.PointFlags(c)[kSlotFlowCell];
    const int analyte = s.PointFlags(c)[kSlotAnalyte];
    flowCells.insert(fc);
    analytes.insert(analyte);
    auto it = std::find_if(pairs.begin(), pairs.end(),
                           [&](const Pair& p) { return p.flowCell == fc && p.analyte == analyte; });
    if (it == pairs.end())
      pairs.push_back({fc, analyte, c});
    else if (s.Y(c)[0] > s.Y(it->best)[0])
      it->best = c;
  }
  // Sorting after the loop orders entries by flow cell, then analyte, whatever the curve order:
  // curves at (fc 2, a 1), (fc 1, a 3), (fc 1, a 1) give entries (1,1), (1,3), (2,1).
  std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) {
    return x.flowCell != y.flowCell ? x.flowCell < y.flowCell : x.analyte < y.analyte;
  });
  const CompoundPage& page = a.Page.Compound;
  for (const Pair& p : pairs) {
    std::string text = AnalyteName(a, p.analyte);
    // The counts of distinct flow cells and analytes choose the text: one flow cell keeps the
    // analyte name, several flow cells with one analyte give the ligand name, several of both give
    // "Analyte 1 [2]" with the flow cell number.
    if (flowCells.size() > 1) {
      text = analytes.size() == 1 ? FlowCellName(a, p.flowCell)
                                  : text + " [" + std::to_string(p.flowCell) + "]";
    }
    // The analyte's colour number comes from its Compound grid colour column, 1 for a missing row;
    // the page's colour modes then override it: LigandColourMode 1 takes the flow cell's colour,
    // else AnalyteColourMode 2 gives colour 1.
    int colour = p.analyte >= 1 && p.analyte <= page.AnalyteCount()
                     ? ColourNumber(page.CompoundGrid.Text(kCompoundColour, p.analyte))
                     : 1;
    if (page.LigandColourMode == 1)
      colour = p.flowCell >= 1 && p.flowCell < page.LigandGrid.RowCount()
                   ? ColourNumber(page.LigandGrid.Text(kLigandColour, p.flowCell))
                   : 1;
    else if (page.AnalyteColourMode == 2)
      colour = 1;
    // Symbol is the flow cell number less one, never below 0, so flow cells 0 and 1 share the
    // first shape.
    legend.push_back({std::move(text), p.best, PaletteColour(colour), std::max(p.flowCell - 1, 0)});
  }
  return legend;
}

}  // namespace delvorin
