// An analysis whose Result page is filled by hand: loaded curves, the curves of StageResult
// (sensorgrams and nine-entry bound records) and the graph descriptions that show them, for
// the data export tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/analysis.h"
#include "core/flags.h"
#include "core/pages/compound_page.h"
#include "core/result/result_graph_spec.h"
#include "support/recording_host.h"
#include "support/synthetic_run.h"

namespace delvorin::testing {

class ResultExportTest : public ::testing::Test {
 protected:
  void SetUp() override { a.Reset(); }

  // Names the analytes "A", "B", ... (count of them).
  void SetAnalytes(int count) {
    CellTable& grid = a.Page.Compound.CompoundGrid;
    grid.SetSize(grid.ColCount(), count + 1);
    for (int row = 1; row <= count; ++row)
      grid.SetText(kCompoundName, row, std::string(1, static_cast<char>('A' + row - 1)));
  }

  // A StageResult curve showing the points of loaded curve raw.
  int AddSensorgram(int raw, std::vector<double> x, std::vector<double> y) {
    curves_.push_back({raw, std::move(x), std::move(y), {}});
    return static_cast<int>(curves_.size()) - 1;
  }

  // A bound record of loaded curve raw: entry 0 holds concentration and response, the point
  // flags of entries 1 to 3 injection, analyte and flow cell.
  int AddRecord(int raw, double conc, double response, int injection, int analyte, int fc) {
    Curve c{raw, std::vector<double>(9, 0.0), std::vector<double>(9, 0.0),
            std::vector<int32_t>(9, 0)};
    c.x[0] = conc;
    c.y[0] = response;
    c.flags[1] = injection;
    c.flags[2] = analyte;
    c.flags[3] = fc;
    curves_.push_back(std::move(c));
    return static_cast<int>(curves_.size()) - 1;
  }

  // StageResult with the curves added so far.
  void BuildResult() {
    int capacity = 1;
    for (const Curve& c : curves_) capacity = std::max(capacity, static_cast<int>(c.x.size()));
    ASSERT_TRUE(a.Store.AllocateStage(StageResult, static_cast<int>(curves_.size()), capacity));
    StageBuffer& result = a.Store.Slot(StageResult);
    for (size_t i = 0; i < curves_.size(); ++i) {
      const int c = static_cast<int>(i);
      const Curve& curve = curves_[i];
      std::copy(curve.x.begin(), curve.x.end(), result.X(c).begin());
      std::copy(curve.y.begin(), curve.y.end(), result.Y(c).begin());
      std::copy(curve.flags.begin(), curve.flags.end(), result.PointFlags(c).begin());
      result.PointCount[i] = static_cast<int32_t>(curve.x.size());
      result.RawCurve[i] = curve.raw;
    }
  }

  // A graph of kind showing the given StageResult curves; excluded ones carry CurveExcluded.
  int AddGraph(ResultKind kind, const std::vector<int>& shown,
               const std::vector<int>& excluded = {}) {
    ResultGraphSpec g;
    g.Kind = kind;
    g.IsKdPlot = kind == ResultKind::Affinity || kind == ResultKind::AffinityResidual;
    g.IsTrendPlot = kind == ResultKind::Trend;
    g.IsResidualPlot =
        kind == ResultKind::SensorgramResidual || kind == ResultKind::AffinityResidual;
    g.CurveFlags.assign(curves_.size(), CurveNotShown);
    for (const int c : shown) g.CurveFlags[static_cast<size_t>(c)] &= ~CurveNotShown;
    for (const int c : excluded) g.CurveFlags[static_cast<size_t>(c)] |= CurveExcluded;
    a.Page.Result.Graphs.push_back(std::move(g));
    return static_cast<int>(a.Page.Result.Graphs.size()) - 1;
  }

  ResultGraphSpec& Graph(int g) { return a.Page.Result.Graphs[static_cast<size_t>(g)]; }

  RecordingHost host;
  Analysis a{host};

 private:
  struct Curve {
    int raw = 0;
    std::vector<double> x, y;
    std::vector<int32_t> flags;
  };
  std::vector<Curve> curves_;
};

// The lines of a text (the empty text after a last line feed is not a line).
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The tab-separated cells of a line.
inline std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  size_t start = 0;
  while (true) {
    const size_t end = line.find('\t', start);
    cells.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return cells;
}

}  // namespace delvorin::testing
