// The Result page of the bundled example (a method with its data, affinity and kinetic
// fits): for every choice of switches each shown curve is in exactly one graph, of the kind
// of its section and of its own cell.
#include <gtest/gtest.h>

#include <string>

#include "core/analysis.h"
#include "core/flags.h"
#include "core/result/result_stage.h"
#include "io/load_data_file.h"
#include "support/example_settings.h"
#include "support/recording_host.h"

namespace delvorin::testing {
namespace {

// Result curves fall into three runs: sensorgrams before FirstBoundCurve, affinity curves up to
// FirstTrendCurve, and trend curves after that. A residual graph turns the first two kinds into
// their residual kinds, while trend has no residual kind.
ResultKind SectionOf(const ResultPage& page, int c, bool residual) {
  if (c < page.FirstBoundCurve)
    return residual ? ResultKind::SensorgramResidual : ResultKind::Sensorgram;
  if (c < page.FirstTrendCurve)
    return residual ? ResultKind::AffinityResidual : ResultKind::Affinity;
  return ResultKind::Trend;
}

TEST(ResultExample, EveryCurveIsInOneGraphOfItsSectionAndCell) {
  RecordingHost host;
  Analysis a(host);
  a.Reset();
  // The asserts after the load need a kinetics stage and the Bound switch, both set up by the
  // example's associated data.
  a.Load.LoadAssociatedData = true;
  ASSERT_TRUE(LoadChosenFile(a, ExamplePath("example_run.dlv")));
  ASSERT_TRUE(a.Store.Slot(StageKinetics).Allocated());
  ASSERT_TRUE(a.Switch.Bound);
  ResultPageShow(a);
  const CurveInfo& info = a.Store.Info();
  const ResultPage& page = a.Page.Result;
  const StageBuffer& result = a.Store.Slot(StageResult);
  const StageBuffer& kinetics = a.Store.Slot(StageKinetics);
  int sensorgrams = 0;
  // Counts the sensorgrams that should appear: kinetics curves that have points and whose raw
  // curve is not hidden.
  for (int c = 0; c < kinetics.CurveCount; ++c)
    if (kinetics.PointCount[static_cast<size_t>(c)] > 0 &&
        !IsHidden(a.Store.Raw()
                      .CurveFlags[static_cast<size_t>(kinetics.RawCurve[static_cast<size_t>(c)])]))
      ++sensorgrams;
  ASSERT_GT(sensorgrams, 0);

  // Each string is one combination of graph switches. The switches are cleared first, so only the
  // letters decide.
  for (const char* letters : {"LT", "T", "LATCDMR", "ACR", "LDR", "LACD", "CD"}) {
    SCOPED_TRACE(letters);
    ResultPage& switches = a.Page.Result;
    switches.ShowAnalyte = switches.ShowConc = switches.ShowTrend = false;
    switches.ShowModel = switches.ShowResidual = false;
    SetResultGraphLetters(switches, letters);
    a.RunPipeline(StageResult);
    ASSERT_TRUE(a.Switch.ResultShown);
    ASSERT_FALSE(page.Graphs.empty());
    // The splitting checks go by the letters the page reports as on after the pipeline run.
    const std::string on = ResultGraphLetters(page);
    const bool byFlowCell = on.find('L') != std::string::npos;
    const bool byAnalyte = on.find('A') != std::string::npos;
    std::vector<int> curvesOf(page.Graphs.size(), 0);
    int sensorgramCurves = 0;
    for (int c = 0; c < result.CurveCount; ++c) {
      int owner = -1;
      int owners = 0;
      // A curve belongs to every graph in which it is not flagged as not shown, and exactly one
      // such graph is required.
      for (size_t g = 0; g < page.Graphs.size(); ++g) {
        if (IsNotShown(page.Graphs[g].CurveFlags[static_cast<size_t>(c)])) continue;
        owner = static_cast<int>(g);
        ++owners;
      }
      ASSERT_EQ(owners, 1) << "curve " << c;
      const ResultGraphSpec& g = page.Graphs[static_cast<size_t>(owner)];
      ++curvesOf[static_cast<size_t>(owner)];
      EXPECT_EQ(g.Kind, SectionOf(page, c, g.IsResidualPlot)) << "curve " << c;
      if (g.Kind == ResultKind::Sensorgram) ++sensorgramCurves;
      const auto raw = static_cast<size_t>(result.RawCurve[static_cast<size_t>(c)]);
      // A graph is split by flow cell or by analyte only when L or A is on; otherwise it reports
      // 0.
      EXPECT_EQ(g.FlowCell(), byFlowCell ? info.FlowCell[raw] : 0);
      EXPECT_EQ(g.AnalyteRow(), byAnalyte ? info.Analyte[raw] : 0);
    }
    for (const int n : curvesOf) EXPECT_GT(n, 0);
    // With T on, every counted sensorgram appears; with T off, none does.
    EXPECT_EQ(sensorgramCurves, on.find('T') != std::string::npos ? sensorgrams : 0);
  }
  EXPECT_TRUE(host.messages.empty());
}

}  // namespace
}  // namespace delvorin::testing
