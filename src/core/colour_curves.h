// Colouring of the loaded curves, the first step of every pipeline run.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/curve_store.h"

namespace delvorin {

enum class AnalyteColourMode { Off, ByAnalyte, ByConcentration };

// What the analyte and flow-cell colour buttons and the colour columns of the compound
// tables hold. Colour cells are kept as their texts and read as integers (0 when empty or
// unreadable), keeping the low four bits.
struct ColourSettings {
  AnalyteColourMode AnalyteMode = AnalyteColourMode::Off;
  bool ByFlowCell = false;
  std::vector<std::string> AnalyteColour;     // [s - 1]: colour text of analyte row s
  std::array<std::string, 4> FlowCellColour;  // [fc - 1]: colour text of ligand row fc
};

// Reads a colour cell: an integer, 0 when empty or unreadable, low four bits kept.
int ColourNumber(const std::string& text);

// Sets ColourIndex of every loaded curve, then copies it to the curves of slots 1..11.
void ColourCurves(CurveStore& store, const ColourSettings& settings);

}  // namespace delvorin
