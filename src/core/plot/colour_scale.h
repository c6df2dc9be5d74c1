// Curve colours that follow a property of the injection: a sequential scale for the
// concentration, a set of distinct colours for analytes and flow cells. The colours are
// computed here, so a graph looks the same on every desktop theme, printer and PNG.
#pragma once

#include <cstdint>
#include <string_view>

namespace delvorin {

// What a graph's curve colours follow. None keeps the colour numbers of the curves (the
// analyte and flow-cell colour columns of the Compound page). The values are those of the
// graph property record's "cb" key.
enum class CurveColourBy : int { None = 0, Concentration = 1, Analyte = 2, FlowCell = 3 };
inline constexpr int kColourByCount = 4;

// The caption of a choice as the menus show it: "None", "Concentration", "Analyte",
// "Flow cell".
std::string_view ColourByCaption(CurveColourBy by);
// A choice from its number (0 to 3), its caption in any case, or the command-line names
// "none", "concentration", "analyte", "flow-cell". False for anything else.
bool ParseColourBy(std::string_view text, CurveColourBy& by);
// A record's stored number as a choice; numbers out of range give None.
CurveColourBy ColourByOf(int number);

// The sequential scale at position t (0 lowest, 1 highest; clamped) as 0xRRGGBB: dark
// violet through blue and green to yellow-green. Its lightness rises steadily, so the order
// of the colours reads the same to every eye and in grey print.
uint32_t SequentialColour(double t);

// Where a concentration lies on the scale between the lowest and the highest positive
// concentration of a graph, from 0 to 1. Dilution series are made by repeated dilution by
// a constant factor (1:2, 1:3), so their concentrations are evenly spaced on a log axis:
// the position is taken on log10 of the concentration, and each dilution step moves along
// the scale by the same amount. With one concentration (low equal to high) it is 0.
double ScalePosition(double concentration, double low, double high);

// Colour n (from 1) of the distinct colours for analytes and flow cells, 0xRRGGBB; the
// eight colours repeat after the eighth. Numbers below 1 give the first.
uint32_t CategoryColour(int n);

// Curves whose concentration is no amount (a blank's 0, the solvent and no-concentration
// codes) on a concentration scale.
inline constexpr uint32_t kNoAmountGrey = 0x909090;

// Perceived lightness of a colour 0xRRGGBB, 0 (black) to 1 (white): the relative luminance
// of its sRGB components.
double RelativeLuminance(uint32_t rgb);

}  // namespace delvorin
