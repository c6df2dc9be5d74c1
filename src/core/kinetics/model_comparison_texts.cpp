/*
 * Turns a finished flow-cell comparison into table cells, a verdict paragraph and a report table.
 * A row's cells come from its model's summary and, when the model was scored, from its score. The
 * verdict reads the chosen and best rows, the edge fits and the over-fits from the result. It adds
 * a warning when the named model's residuals are far above the noise.
 */
#include "core/kinetics/model_comparison_texts.h"

#include <cmath>
#include <cstdio>

#include "core/kinetics/model_comparison_run.h"
#include "fit/fit_status.h"

namespace delvorin {

namespace {

std::string Number(const char* format, double value) {
  // Non-finite values give an empty cell rather than printing "inf" or "nan".
  if (!std::isfinite(value)) return {};
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// The F tests in which the row is the larger model: "≈0.012 vs ka kd", "; " between them.
std::string TestsOf(const FlowCellComparison& c, int i) {
  std::string text;
  for (const NestedTest& t : c.Result.Tests) {
    // A test is listed only beside its larger model, so each valid test appears once.
    if (!t.Valid || t.Pair.Complex != i) continue;
    if (!text.empty()) text += "; ";
    // Below 1e-15 the tail is lost in the rounding of its complement: a limit, not a value.
    const std::string p = t.PValue < 1e-15 ? "<1e-15" : Number("%.2g", t.PValue);
    // Pairs marked approximate get the "≈" prefix: a p of 0.0123 against ka kd reads "≈0.012 vs ka
    // kd".
    text += (t.Pair.Approximate ? "≈" : "") + p + " vs " +
            c.Models[static_cast<size_t>(t.Pair.Simple)].Name;
  }
  return text;
}

const std::string& NameOf(const FlowCellComparison& c, int i) {
  return c.Models[static_cast<size_t>(i)].Name;
}

// Whether a scored fit has fewer free parameters than fit i.
bool HasSimplerFit(const FlowCellComparison& c, int i) {
  const int k = c.Models[static_cast<size_t>(i)].Summary.FreeParameters;
  for (size_t j = 0; j < c.Models.size(); ++j)
    if (c.Result.Scores[j].Valid && c.Models[j].Summary.FreeParameters < k) return true;
  return false;
}

}  // namespace

std::vector<std::string> ComparisonColumnTitles() {
  return {"Model", "Free parameters", "Chi-square", "Res sd",  "Res sd / noise",
          "AICc",  "ΔAICc",           "BIC",        "F-test p"};
}

std::vector<std::string> ComparisonRowCells(const FlowCellComparison& c, int i) {
  const ComparedModel& m = c.Models[static_cast<size_t>(i)];
  std::string name = m.Name;
  // Only one note is added, in this order: a failed fit's status, then within the edges, then
  // over-fit.
  if (m.Status != FitOk) {
    name += " (" + std::string(FitStatusText(m.Status)) + ")";
  } else if (WithinEdges(m.Summary)) {
    name += " (within the edges)";
  } else if (m.Summary.Undetermined) {
    name += " (over-fit)";
  }
  std::vector<std::string> cells{name, std::to_string(m.Summary.FreeParameters),
                                 Number("%.4g", m.Summary.ChiSquare)};
  const bool scored = static_cast<size_t>(i) < c.Result.Scores.size() &&
                      c.Result.Scores[static_cast<size_t>(i)].Valid;
  if (!scored) {
    // Unscored rows are padded with empty cells to the nine titles, so every row has the same
    // width.
    cells.resize(ComparisonColumnTitles().size());
    return cells;
  }
  const ModelScore& s = c.Result.Scores[static_cast<size_t>(i)];
  cells.push_back(Number("%.4g", s.ResidualSd));
  // A ratio that is not above 0 leaves its cell empty.
  cells.push_back(s.SdOverNoise > 0 ? Number("%.2f", s.SdOverNoise) : std::string());
  cells.push_back(Number("%.1f", s.Aicc));
  cells.push_back(Number("%.2f", s.DeltaAicc));
  cells.push_back(Number("%.1f", s.Bic));
  cells.push_back(TestsOf(c, i));
  return cells;
}

// Residual sd over noise above which no model is taken to describe the curves: well-fitted
// curves give 1 to 1.5 (correlated noise raises it a little).
constexpr double kNoModelDescribes = 3;

std::string ComparisonVerdict(const FlowCellComparison& c) {
  const ModelVerdict& v = c.Result.Verdict;
  if (c.Models.empty()) return "No model was compared.";
  // A negative Best ends the verdict here, before the edge fits, the over-fits and the noise
  // check.
  if (v.Best < 0) return "No fit ended \"Fit OK\" with more points than parameters: no verdict.";
  std::string text;
  if (v.Chosen < 0) {
    text = "No model has all its parameters determined by the data: no verdict.";
  } else if (v.Chosen == v.Best) {
    text = "Verdict: " + NameOf(c, v.Chosen) + ", the lowest AICc";
    // The clause about simpler models is added only when some scored row has fewer free parameters
    // than the chosen one.
    text += HasSimplerFit(c, v.Chosen) ? "; no simpler model comes within ΔAICc 2 of it." : ".";
  } else {
    text = "Verdict: " + NameOf(c, v.Chosen) + ", the simplest model within ΔAICc 2 of the best.";
  }
  for (const int edge : v.EdgeFits) {
    const ModelFitSummary& f = c.Models[static_cast<size_t>(edge)].Summary;
    // 1 / SecondRate turns the slowest second-component rate into a time: a rate of 0.5 per second
    // reads "2 s".
    text += " " + NameOf(c, edge) +
            " fits with a lower AICc, but its second component relaxes in " +
            Number("%.2g", 1 / f.SecondRate) + " s, within the injection's edges (" +
            Number("%.2g", f.EdgeTime) + " s): it cannot be told from the bulk jump, not to adopt.";
  }
  for (const int over : v.OverFits)
    text += " " + NameOf(c, over) +
            " fits with a lower AICc, but its extra parameters are not determined (their " +
            "intervals are open): an over-fit, not to adopt.";
  // Residuals far above the noise: every model misses something systematic, and the
  // criteria, which count the residuals as independent noise, overstate their differences.
  const int named = v.Chosen >= 0 ? v.Chosen : v.Best;
  const double ratio = c.Result.Scores[static_cast<size_t>(named)].SdOverNoise;
  // A ratio of 4.25 is above 3 and reads "4.25 times the noise"; a ratio of exactly 3 adds
  // nothing.
  if (ratio > kNoModelDescribes) {
    char times[32];
    std::snprintf(times, sizeof times, "%.3g", ratio);
    text += std::string(" No model describes these curves: ") + NameOf(c, named) +
            " leaves residuals " + times +
            " times the noise, so the criteria overstate the differences and its constants " +
            "depend on which points weigh most.";
  }
  return text;
}

TableText ComparisonReportTable(const FlowCellComparison& c, const std::string& ligand) {
  TableText t;
  // An empty comparison gives an empty table, with no title and no header row.
  if (c.Models.empty()) return t;
  t.Title = "Model comparison: " + ligand;
  const std::vector<std::string> titles = ComparisonColumnTitles();
  for (size_t col = 0; col < titles.size(); ++col) t.AddCell(static_cast<int>(col), titles[col]);
  for (size_t i = 0; i < c.Models.size(); ++i) {
    const std::vector<std::string> cells = ComparisonRowCells(c, static_cast<int>(i));
    // AddCell in column 0 starts the model's row and returns its index, which places the remaining
    // cells.
    const int row = t.AddCell(0, cells[0]);
    for (size_t col = 1; col < cells.size(); ++col)
      t.SetCell(static_cast<int>(col), row, cells[col]);
  }
  return t;
}

}  // namespace delvorin
