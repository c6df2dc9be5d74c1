// The names and legend entries of the curves a graph shows, computed from the curve store and
// the scheme: the window's graphs and the batch command's pictures label their curves with
// them (titles of a chosen curve, point labels, legends).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace delvorin {

class Analysis;
struct StageBuffer;

// "Inj A1: 50nM Analyte 1 - Fc 1": the injection's cell, the concentration and analyte, and
// the flow cell's (ligand's) name, which starts at the 1-based position FlowCellStart.
struct CurveNameText {
  std::string Text;
  int FlowCellStart = 0;
};

// One legend line: its text, the curve it stands for, its colour (0xRRGGBB) and the
// symbol shape drawn beside it on affinity graphs.
struct LegendText {
  std::string Text;
  int Curve = 0;
  uint32_t Colour = 0;
  int Symbol = 0;
};

// What a curve's name and colour are made of: its injection, concentration (M, or a code),
// analyte row and flow cell. A record carries them in its integer slots and its first
// value; a sensorgram takes them from the loaded curve's information, with the analyte as
// the Compound page's injection table has it now.
struct CurveFacts {
  int injection = 0;
  double concentration = 0.0;
  int analyte = 0;
  int flowCell = 0;
};
CurveFacts FactsOf(const Analysis& a, const StageBuffer& slot, bool record, int c);
// An analyte's name (its Compound page row from 1) and a flow cell's ligand name; empty
// when there is no such row.
std::string AnalyteName(const Analysis& a, int analyte);
std::string FlowCellName(const Analysis& a, int flowCell);

// The name of every curve of slot k, in curve order. On the record slots (bound responses
// and affinity) each record is named after its injection, analyte and flow cell. Empty
// for an empty slot.
std::vector<CurveNameText> CurveNamesOf(const Analysis& a, int slot);
// The same for a slot whose curves from firstRecord on are records (the Result page's slot
// holds sensorgrams first, then bound-response and trend records).
std::vector<CurveNameText> CurveNamesOf(const Analysis& a, int slot, int firstRecord);

// A sensorgram graph's legend: one entry per shown curve, "Analyte 1 - 50nM" in the
// curve's colour.
std::vector<LegendText> SensorgramLegend(const Analysis& a, int slot);
// The same with a graph's own curve flags in place of the slot's (a graph that shows a part
// of the slot); curves beyond the flags are not shown.
std::vector<LegendText> SensorgramLegend(const Analysis& a, int slot,
                                         std::span<const int32_t> curveFlags);

// A record graph's legend: one entry per flow cell and analyte with a shown record, placed at
// that pair's largest response. It reads the analyte's name while one flow cell is shown,
// the flow cell's name while one analyte is shown on several, and "Analyte 1 [2]" when both
// vary. The colour is the analyte's (the flow cell's when colours follow the flow cells,
// black when they follow the concentration); the symbol is the flow cell's.
std::vector<LegendText> RecordLegend(const Analysis& a, int slot);
// The same with a graph's own curve flags, whose shown curves must all be records.
std::vector<LegendText> RecordLegend(const Analysis& a, int slot,
                                     std::span<const int32_t> curveFlags);

}  // namespace delvorin
