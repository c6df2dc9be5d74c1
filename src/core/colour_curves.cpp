/*
 * Gives each loaded curve a colour number in its flag word, then passes that number on to the
 * derived curves. ColourCurves colours the store's raw buffer first, in one of three modes: the
 * analyte table's colour cell, the order in which distinct concentrations appear, or the ligand
 * table's flow-cell colour cell (otherwise 1 for all). Only after that does it copy the colours to
 * slots 1 through StageKinetics, because each slot curve takes the colour of the raw curve that
 * its RawCurve index names.
 */
#include "core/colour_curves.h"

#include <charconv>
#include <cstdint>

#include "core/flags.h"

namespace delvorin {

// Surrounding spaces and tabs are ignored, and any other character gives 0. " +18 " gives 18,
// keeping 2; "-1" keeps 15.
int ColourNumber(const std::string& text) {
  size_t a = text.find_first_not_of(" \t");
  if (a == std::string::npos) return 0;
  size_t b = text.find_last_not_of(" \t") + 1;
  const char* first = text.data() + a;
  if (*first == '+') ++first;
  long long value = 0;
  auto [end, ec] = std::from_chars(first, text.data() + b, value);
  if (ec != std::errc() || end != text.data() + b) return 0;
  return static_cast<int>(static_cast<uint64_t>(value) & 0x0f);
}

namespace {

// Hidden curves are skipped and keep their colour. Equal concentrations share a colour, and the
// n-th distinct value gets n % 15 + 1, so the colours run 1 to 15 and the 16th value starts again
// at 1.
void ColourByConcentration(StageBuffer& raw, const CurveInfo& info) {
  std::vector<double> seen;  // distinct concentrations in order of first occurrence
  for (int c = 0; c < raw.CurveCount; ++c) {
    const auto cc = static_cast<size_t>(c);
    if (IsHidden(raw.CurveFlags[cc])) continue;
    const double conc = info.Concentration[cc];
    size_t n = 0;
    while (n < seen.size() && seen[n] != conc) ++n;
    if (n == seen.size()) seen.push_back(conc);
    raw.CurveFlags[cc] = WithColour(raw.CurveFlags[cc], static_cast<int>(n % 15) + 1);
  }
}

}  // namespace

void ColourCurves(CurveStore& store, const ColourSettings& settings) {
  StageBuffer& raw = store.Raw();
  const CurveInfo& info = store.Info();
  if (!raw.Allocated() || info.Empty()) return;
  const auto count = static_cast<size_t>(raw.CurveCount);
  switch (settings.AnalyteMode) {
    case AnalyteColourMode::ByAnalyte:
      for (size_t c = 0; c < count; ++c) {
        // Analyte rows are numbered from 1, so row s reads AnalyteColour[s - 1]. An empty cell
        // gives colour 0.
        const int s = info.Analyte[c];
        // An analyte without a row in the table has no colour cell: its curves keep the
        // colour they have, rather than colour 0, which is not drawn.
        if (s < 1 || static_cast<size_t>(s) > settings.AnalyteColour.size()) continue;
        raw.CurveFlags[c] = WithColour(
            raw.CurveFlags[c], ColourNumber(settings.AnalyteColour[static_cast<size_t>(s - 1)]));
      }
      break;
    case AnalyteColourMode::ByConcentration:
      ColourByConcentration(raw, info);
      break;
    case AnalyteColourMode::Off:
      for (size_t c = 0; c < count; ++c) {
        // Flow cells count from 1, as analyte rows do.
        const int fc = info.FlowCell[c];
        int colour = 1;
        if (settings.ByFlowCell) {
          // Likewise a curve of no flow cell of the ligand table keeps its colour.
          if (fc < 1 || static_cast<size_t>(fc) > settings.FlowCellColour.size()) continue;
          colour = ColourNumber(settings.FlowCellColour[static_cast<size_t>(fc - 1)]);
        }
        raw.CurveFlags[c] = WithColour(raw.CurveFlags[c], colour);
      }
      break;
  }
  // A slot curve whose raw index is out of range keeps its colour.
  for (int k = 1; k <= StageKinetics; ++k) {
    StageBuffer& s = store.Slot(k);
    for (int c = 0; c < s.CurveCount; ++c) {
      const auto cc = static_cast<size_t>(c);
      const int r = s.RawCurve[cc];
      if (r < 0 || r >= raw.CurveCount) continue;
      s.CurveFlags[cc] =
          WithColour(s.CurveFlags[cc], ColourIndex(raw.CurveFlags[static_cast<size_t>(r)]));
    }
  }
}

}  // namespace delvorin
