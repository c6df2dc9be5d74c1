// Writes the curves of a slot as a titled pair table: titles "<yymmdd>a Fc=<cell> - <cycle>_X"
// and "..._Y", then one line per point index with X and Y of every curve (empty cells for
// shorter curves). The loader reads it back with the titled pair reader.
#pragma once

#include <functional>
#include <string>

#include "core/curve_store.h"

namespace delvorin {

// How X and Y are written; the default writes the shortest text that reads back exactly.
using PairNumberFormat = std::function<std::string(double)>;
std::string ExactNumber(double value);

struct TitledPairsOptions {
  std::string datePrefix;       // "yymmdd"; today's date when empty
  bool writePointFlags = true;  // ":flags" after Y when the point's flag word is not 0
  PairNumberFormat format = ExactNumber;
};

// The table text of slot k. Flow cell and injection of each curve are those of its loaded
// curve.
std::string TitledPairsText(const CurveStore& store, int k, const TitledPairsOptions& options);

// Writes the text beside path and renames it into place, so a failed write leaves any
// earlier file intact. False when it could not be written.
bool WriteTextFileAtomically(const std::string& path, const std::string& text);

// Today's date as "yymmdd".
std::string TodayYymmdd();

}  // namespace delvorin
