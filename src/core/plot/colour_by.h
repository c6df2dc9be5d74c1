// The curve colours and legend of a graph whose colours follow the concentration, the
// analyte or the flow cell of its curves, computed from the curve store and the scheme.
// The window's graphs, the batch command's pictures and the printed report colour their
// curves with them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/plot/colour_scale.h"
#include "core/plot/curve_names.h"

namespace delvorin {

class Analysis;

// The most entries a concentration legend lists; a longer series shows this many of its
// concentrations, evenly chosen, the lowest and the highest always among them.
inline constexpr int kMaxScaleEntries = 12;

struct CurveColouring {
  // One colour (0xRRGGBB) per curve of the slot; empty when the colours are not replaced.
  std::vector<uint32_t> Colours;
  // One entry per concentration (lowest first, amounts before the codes), analyte or flow
  // cell among the shown curves, in its colour; symbol shape 0, the flow cell's on flow
  // cells.
  std::vector<LegendText> Legend;
};

// The colouring of slot k for a graph that shows the curves of curveFlags (not shown: the
// flag CurveNotShown, or colour number 0). Curves from firstRecord on are records (their
// concentration, analyte and flow cell in the record). The concentration scale runs from
// the lowest to the highest amount among the shown curves. Nothing for CurveColourBy::None or
// an empty slot.
CurveColouring ColourSlotBy(const Analysis& a, int slot, int firstRecord,
                            std::span<const int32_t> curveFlags, CurveColourBy by);
// The same with the slot's own flags; the records are those of the record slots 9 and 10.
CurveColouring ColourSlotBy(const Analysis& a, int slot, CurveColourBy by);

// The amount a concentration stands for on the scale: itself when positive, the amount of
// a "greater than" code; 0 for a blank and the solvent and no-concentration codes.
double ScaleAmount(double concentration);

}  // namespace delvorin
