/*
 * Builds the results summary: a table with one row per fit result, followed by lines naming the
 * data file, when the method was saved and the program version. Missing numbers print as "-". An
 * empty list of rows gives no table, but the lines are still written.
 */
#include "core/report/results_summary.h"

#include <cmath>

#include "core/curve_sources.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

constexpr const char* kNoValue = "-";

// The summary's columns, left to right.
enum SummaryColumn {
  // The order is used as the column index and must match kSummaryHeaders.
  kSumCell,
  kSumAnalyte,
  kSumModel,
  kSumChiSquare,
  kSumResidualSd,
  kSumToNoise,
  kSumWindow,
  kSumStatus,
  kSumColumnCount
};

constexpr const char* kSummaryHeaders[kSumColumnCount] = {"Fc",
                                                          "Analyte",
                                                          "Model",
                                                          "Chi-square (RU\u00b2)",
                                                          "Residual sd (RU)",
                                                          "Residual sd / noise",
                                                          "Fit window (s)",
                                                          "Fit"};

std::string NumberOrDash(double value) {
  // NaN or an infinite value prints as "-".
  return std::isfinite(value) ? FormatByMagnitude(value) : std::string(kNoValue);
}

std::string WindowText(const ResultRow& row) {
  // Either end not finite gives "-" for the whole window.
  if (!std::isfinite(row.WindowStart) || !std::isfinite(row.WindowEnd)) return kNoValue;
  return FormatWithPattern(row.WindowStart, "0.0") + " - " +
         FormatWithPattern(row.WindowEnd, "0.0");
}

// How the fit ended, in a word or two: its status, or that it never ran.
std::string FitText(const ResultRow& row) {
  // A status text always wins; a fitted row without one shows "-", and only an unfitted row says
  // "not fitted".
  if (!row.Status.empty()) return row.Status;
  return row.Fitted ? std::string(kNoValue) : std::string("not fitted");
}

std::string ModelText(const ResultRow& row) {
  // Affinity rows ignore the Model text and are named by their site count.
  if (row.IsAffinity()) return row.TwoSites ? "affinity, two sites" : "affinity, steady state";
  return row.Model.empty() ? std::string(kNoValue) : row.Model;
}

std::string AnalyteText(const ResultRow& row) {
  // The label is preferred, and the analyte name is used only when the label is empty.
  const std::string& name = row.Label.empty() ? row.AnalyteName : row.Label;
  return name.empty() ? std::string(kNoValue) : name;
}

}  // namespace

ResultsSummary SummariseResults(const std::vector<ResultRow>& rows, std::string_view dataFile,
                                std::string_view version, std::string_view methodSaved) {
  ResultsSummary s;
  // Without rows the table gets no title or header and stays empty.
  if (!rows.empty()) {
    TableText& t = s.Fits;
    t.Title = "Results summary";
    for (int c = 0; c < kSumColumnCount; ++c) t.AddCell(c, kSummaryHeaders[c]);
    for (const ResultRow& row : rows) {
      // The row index comes from adding the flow cell number to the first column.
      const int r = t.AddCell(kSumCell, std::to_string(row.FlowCell));
      t.SetCell(kSumAnalyte, r, AnalyteText(row));
      t.SetCell(kSumModel, r, ModelText(row));
      t.SetCell(kSumChiSquare, r, NumberOrDash(row.ChiSquare));
      t.SetCell(kSumResidualSd, r, NumberOrDash(row.ResidualSd));
      // The ratio always has two decimals, unlike the chi-square and sd, which are formatted by
      // magnitude.
      t.SetCell(kSumToNoise, r,
                std::isfinite(row.ResidualSdToNoise)
                    ? FormatWithPattern(row.ResidualSdToNoise, "0.00")
                    : std::string(kNoValue));
      t.SetCell(kSumWindow, r, WindowText(row));
      t.SetCell(kSumStatus, r, FitText(row));
    }
  }
  if (!dataFile.empty()) s.Lines.push_back("Data file: " + FileNameOf(dataFile));
  if (!methodSaved.empty()) s.Lines.push_back("Method saved: " + std::string(methodSaved));
  // The program line is always added, even when the version text is empty.
  s.Lines.push_back("Program: Delvorin " + std::string(version));
  return s;
}

}  // namespace delvorin
