// Cell names and the concentration and analyte lookups of the injection tables.
#include "core/scheme.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/analysis.h"
#include "core/flags.h"
#include "fit/number_check.h"
#include "fit/number_text.h"

namespace delvorin {

// Columns fill top to bottom: with 8 rows, injection 10 is column 9/8+1 = 2, row 9%8+1 = 2, i.e.
// B2. Rows below 1 count as 1, and injections below 1 give a default CellPos.
CellPos InjectionCell(int injection, int rows) {
  if (rows < 1) rows = 1;
  if (injection < 1) return {};
  return {(injection - 1) / rows + 1, (injection - 1) % rows + 1};
}

// The inverse of InjectionCell: B2 with 8 rows gives 1*8+2 = 10; a row beyond the row count gives
// 0.
int InjectionOfCell(CellPos cell, int rows) {
  if (cell.col < 1 || cell.row < 1 || rows < 1 || cell.row > rows) return 0;
  return (cell.col - 1) * rows + cell.row;
}

std::string ColumnLetters(int col) {
  std::string letters;
  // Letters count from 1 without a zero digit: 26 gives "Z", 27 gives "AA"; a column below 1 gives
  // "".
  for (int n = col; n > 0; n = (n - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
  return letters;
}

std::string CellName(CellPos cell) {
  return ColumnLetters(cell.col) + std::to_string(cell.row);
}

std::optional<CellPos> ParseCellName(std::string_view name) {
  size_t i = 0;
  int col = 0;
  while (i < name.size() && std::isalpha(static_cast<unsigned char>(name[i]))) {
    const int letter = std::toupper(static_cast<unsigned char>(name[i])) - 'A' + 1;
    // Stopping before the multiply keeps a long run of letters from overflowing int.
    if (col > 100000) return std::nullopt;
    col = col * 26 + letter;
    ++i;
  }
  // A name needs both letters and something after them.
  if (i == 0 || i == name.size()) return std::nullopt;
  int row = 0;
  const auto [end, ec] = std::from_chars(name.data() + i, name.data() + name.size(), row);
  // Trailing characters, a row of 0 and a negative row are all rejected, so "A0" and "A-1" give
  // nothing.
  if (ec != std::errc() || end != name.data() + name.size() || row < 1) return std::nullopt;
  return CellPos{col, row};
}

int WholeNumber(std::string_view text, int defaultValue) {
  // Empty or all-blank text gives the default; spaces and tabs are trimmed and one leading '+' is
  // allowed, while "+" alone still gives the default.
  const size_t a = text.find_first_not_of(" \t");
  if (a == std::string_view::npos) return defaultValue;
  const size_t b = text.find_last_not_of(" \t") + 1;
  const char* first = text.data() + a;
  if (*first == '+') ++first;
  int value = 0;
  const auto [end, ec] = std::from_chars(first, text.data() + b, value);
  if (ec != std::errc() || end != text.data() + b || first == end) return defaultValue;
  return value;
}

namespace {

// Text of injection n's cell, or nothing when n lies outside the table.
const std::string* InjectionText(const CellTable& table, int injection, int rows) {
  if (injection < 1) return nullptr;
  const CellPos cell = InjectionCell(injection, rows);
  if (!table.Contains(cell.col, cell.row)) return nullptr;
  return &table.Text(cell.col, cell.row);
}

// A plain position number ("1", "3") rather than an amount: no separator, exponent or
// metric prefix, and a value of about one or more.
bool IsDilutionPosition(const std::string& text, double value) {
  return value >= 0.99 && text.find_first_of(".,eEnum") == std::string::npos;
}

}  // namespace

double ConcentrationOfInjection(const Analysis& a, int injection) {
  const DataPage& page = a.Page.Data;
  const std::string* text = InjectionText(page.SchemeGrid, injection, page.Rows());
  if (!text) return 0.0;
  // A missing cell gives 0, while text that is not a concentration gives the code value.
  if (!IsConcentrationText(*text)) return kNoConcentrationCode;
  const double value = ParseConcentration(*text);
  if (!IsDilutionPosition(*text, value)) return value;
  const int position = WholeNumber(*text, 0);
  const double stock = ParseConcentration(page.StockConcBox.Text);
  const double dilution = ParseNumber(page.DilutionBox.Text, 0.0);
  // E.g. stock 1e-6, dilution 2 and position 3 give 1e-6 / 2^2 = 2.5e-7; position 1 gives the
  // stock itself.
  if (stock == 0.0 || !(dilution > 0.0) || position <= 0) return 0.0;
  return stock / std::pow(dilution, position - 1);
}

bool IsCodeText(const std::string& text) {
  // Codes are concentration texts that parse to a negative value.
  return IsConcentrationText(text) && ParseConcentration(text) < 0.0;
}

int AnalyteOfInjection(const Analysis& a, int injection) {
  const std::string* text =
      InjectionText(a.Page.Compound.AnalyteSchemeGrid, injection, a.Page.Data.Rows());
  return text ? WholeNumber(*text, 0) : 0;
}

void RecomputeConcentrations(Analysis& a) {
  CurveInfo& info = a.Store.Info();
  // Injection is indexed alongside Concentration, so the two must be the same length.
  for (size_t i = 0; i < info.Concentration.size(); ++i)
    info.Concentration[i] = ConcentrationOfInjection(a, info.Injection[i]);
  a.ConcentrationsStale = false;
}

namespace {

void RecomputeIfChanged(Analysis& a) {
  // HasChanged clears itself, so it is read even when the boxes already demand a run.
  const bool tableChanged = a.Page.Data.SchemeGrid.HasChanged();
  if (tableChanged || a.ConcentrationsStale) RecomputeConcentrations(a);
}

}  // namespace

double ConcentrationOfCurve(Analysis& a, int curve) {
  RecomputeIfChanged(a);
  const CurveInfo& info = a.Store.Info();
  // An out-of-range curve gives 0 after the refresh.
  if (curve < 0 || static_cast<size_t>(curve) >= info.Concentration.size()) return 0.0;
  return info.Concentration[static_cast<size_t>(curve)];
}

double FirstConcentrationOfInjection(Analysis& a, int injection) {
  RecomputeIfChanged(a);
  const CurveInfo& info = a.Store.Info();
  const StageBuffer& raw = a.Store.Raw();
  // The first raw curve of that injection that is not hidden decides; if there is none, the code
  // value is returned.
  for (int i = 0; i < raw.CurveCount; ++i) {
    const auto c = static_cast<size_t>(i);
    if (info.Injection[c] == injection && !IsHidden(raw.CurveFlags[c]))
      return info.Concentration[c];
  }
  return kNoConcentrationCode;
}

void AssignAnalytes(Analysis& a) {
  RecomputeIfChanged(a);
  CurveInfo& info = a.Store.Info();
  // Analytes are read after any concentration refresh; a missing cell or text that is not a whole
  // number gives analyte 0.
  for (size_t i = 0; i < info.Analyte.size(); ++i)
    info.Analyte[i] = AnalyteOfInjection(a, info.Injection[i]);
}

}  // namespace delvorin
