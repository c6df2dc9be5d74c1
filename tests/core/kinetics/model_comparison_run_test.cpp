// "Compare models" on runs simulated by integrating the rate equations step by step (not by
// the closed forms the fits use): the verdict names the model the data were made with, the
// flow cell is left as it was, and adopting a row is one undo step.
#include "core/kinetics/model_comparison_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/kinetics/kinetics_fit_run.h"
#include "core/kinetics/kinetics_page.h"
#include "core/kinetics/model_adoption.h"
#include "core/scheme.h"
#include "core/undo/undo_buttons.h"
#include "fit/fit_status.h"
#include "fit/kinetic_test_data.h"
#include "fit/model_description.h"
#include "support/recording_host.h"
#include "support/synthetic_run.h"

namespace delvorin::testing {
namespace {

constexpr double kStart = 50;
constexpr double kEnd = 150;

// The surface's constants; km 0 stands for no transport limit (plain 1:1 binding).
struct Surface {
  double ka = 2e5, kd = 5e-3, rmax = 50, km = 0;
};

class ModelComparisonRunTest : public ::testing::Test {
 protected:
  // Five concentrations on flow cell 1 with white noise of sd `noise`, fitted "ka kd".
  void Load(const Surface& s, double noise) {
    a.Reset();
    const double concs[] = {12.5e-9, 25e-9, 50e-9, 100e-9, 200e-9};
    std::mt19937 random(11);
    std::normal_distribution<double> gauss(0.0, noise);
    std::vector<TestCurve> curves;
    for (int i = 0; i < 5; ++i) {
      TestCurve c{1, i + 1, 0.0, {}, {}};
      for (int t = 0; t <= 300; ++t) c.x.push_back(t);
      // km 0 stands for no transport limit: a coefficient far beyond ka Rmax.
      c.y = testdata::IntegrateTransport(c.x, concs[i], s.km > 0 ? s.km : 1e15, s.ka, s.kd, s.rmax,
                                         kStart, kEnd);
      for (double& y : c.y) y += gauss(random);
      curves.push_back(std::move(c));
    }
    ASSERT_TRUE(LoadCurves(a, curves));
    LayoutScheme(a);
    for (int i = 0; i < 5; ++i) {
      const CellPos cell = InjectionCell(i + 1, a.Page.Data.Rows());
      char text[32];
      std::snprintf(text, sizeof text, "%g", concs[i]);
      a.Page.Data.SchemeGrid.SetText(cell.col, cell.row, text);
    }
    RecomputeConcentrations(a);
    a.RunPipeline(StageRaw);
    KineticsCellSettings& cell = a.Page.Kinetics.Settings(1);
    cell.KineticModel = ModelBinding;
    cell.CommonStart = kStart;
    cell.CommonEnd = kEnd;
    cell.OwnTimes = true;
    a.RunPipeline(StageKinetics);
    a.Page.Kinetics.KinFcTab.ItemIndex = 0;
    a.ActivePage = PageId::Kinetics;
    ASSERT_EQ(FitFlowCell(a, 1, nullptr).Status, FitOk);
  }
  // Compares the models of flow cell 1 and keeps the comparison.
  const FlowCellComparison& Compare() {
    FlowCellComparison c = CompareFlowCellModels(a, 1, nullptr);
    EXPECT_FALSE(c.Models.empty());
    return KeepComparison(a, std::move(c));
  }
  int RowOf(const FlowCellComparison& c, int model) const {
    for (size_t i = 0; i < c.Models.size(); ++i)
      if (c.Models[i].Model == model && !c.Models[i].Drift) return static_cast<int>(i);
    return -1;
  }
  const TCurveKinetics& Rec(int i) const { return a.Store.Info().Kinetics[static_cast<size_t>(i)]; }

  RecordingHost host;
  Analysis a{host};
};

// Keeps the status labels it was shown and the ends it was told of.
struct LabelDisplay final : FitProgressDisplay {
  void ShowProgress(const FitProgressState& state) override { labels.push_back(state.StatusLabel); }
  void FitValuesChanged() override {}
  void FitFinished(int status) override { finished.push_back(status); }
  std::vector<std::string> labels;
  std::vector<int> finished;
};

// The chosen model's rows and every converged fit on the same points; a fit that did not end
// well is not scored.
void ExpectVerdict(const FlowCellComparison& c, const char* chosen) {
  ASSERT_GE(c.Result.Verdict.Chosen, 0);
  const ComparedModel& named = c.Models[static_cast<size_t>(c.Result.Verdict.Chosen)];
  EXPECT_EQ(named.Name, chosen);
  for (size_t i = 0; i < c.Models.size(); ++i)
    if (c.Models[i].Status == FitOk)
      EXPECT_EQ(c.Models[i].Summary.Points, named.Summary.Points);
    else
      EXPECT_FALSE(c.Result.Scores[i].Valid) << c.Models[i].Name;
}

// On 1:1 data: "ka kd" is chosen, each model's progress is shown and a failed fit (km runs
// off towards infinity until the iterations end) does not end the comparison, the flow cell
// is left as it was with no undo step, and no row is adopted once the input changed.
TEST_F(ModelComparisonRunTest, OneToOneRunIsComparedWithoutChangingTheFlowCell) {
  ASSERT_NO_FATAL_FAILURE(Load({}, 0.3));
  const std::vector<TCurveKinetics> before = a.Store.Info().Kinetics;
  const KineticsCellSettings cell = a.Page.Kinetics.Settings(1);
  LabelDisplay display;
  const FlowCellComparison& c = KeepComparison(a, CompareFlowCellModels(a, 1, &display));
  ExpectVerdict(c, "ka kd");
  size_t binding = 0;  // every model that binds, none of them twice (no drift here)
  for (const KineticModelDescription* m : KineticModels()) binding += m->Binds ? 1 : 0;
  ASSERT_EQ(c.Models.size(), binding);
  ASSERT_EQ(c.Models[static_cast<size_t>(RowOf(c, ModelMassTransport))].Status, FitIterationLimit);
  EXPECT_TRUE(display.finished.empty());
  for (const ComparedModel& m : c.Models) {
    bool named = false;
    for (const std::string& label : display.labels) named = named || label == m.Name + ": Running";
    EXPECT_TRUE(named) << m.Name;
    // Samples a second apart: edges of 2 s. The second component's rate is the slowest of the
    // curves' (none for a model of one component).
    EXPECT_EQ(m.Summary.EdgeTime, 2) << m.Name;
    const auto rate = FindKineticModel(m.Model)->SecondComponentRate;
    double slowest = rate != nullptr ? INFINITY : 0;
    for (const auto& [curve, r] : m.Fitted.Records)
      if (rate != nullptr) slowest = std::min(slowest, rate(r));
    EXPECT_EQ(m.Summary.SecondRate, slowest) << m.Name;
  }

  EXPECT_EQ(a.Page.Kinetics.Settings(1).KineticModel, ModelBinding);
  EXPECT_EQ(a.Page.Kinetics.Settings(1).FitDone, cell.FitDone);
  EXPECT_EQ(a.Page.Kinetics.Settings(1).FittedInput, cell.FittedInput);
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(Rec(static_cast<int>(i)).ModelType, before[i].ModelType);
    for (int block = 0; block < kBlockCount; ++block) {
      EXPECT_EQ(Rec(static_cast<int>(i)).Value(block), before[i].Value(block)) << i << " " << block;
      EXPECT_EQ(Rec(static_cast<int>(i)).Block(block).Fit, before[i].Block(block).Fit);
    }
  }
  EXPECT_EQ(a.Undo.Steps(), 0);

  // Other injection times: the compared fits belong to other input.
  a.Page.Kinetics.Settings(1).CommonEnd = kEnd - 5;
  a.RunPipeline(StageKinetics);
  const std::string error = SetControl(a, "CompareModelsGroup", "1:2");
  EXPECT_NE(error.find("compare them again"), std::string::npos) << error;
  EXPECT_EQ(a.Page.Kinetics.Settings(1).KineticModel, ModelBinding);
}

// On a transport-limited run (ka Rmax eight times km): "km ka kd" is chosen, its F test
// against 1:1 (km at infinity, on the boundary) is marked approximate, and adopting its row
// is one undo step that Undo takes back and Redo makes again.
TEST_F(ModelComparisonRunTest, TransportRunIsChosenTestedOnItsBoundaryAndAdopted) {
  ASSERT_NO_FATAL_FAILURE(Load({5e5, 5e-3, 80, 5e6}, 0.1));
  const double ka = Rec(0).Value(BlockKa);
  const FlowCellComparison& c = Compare();
  ExpectVerdict(c, "km ka kd");
  const int simple = RowOf(c, ModelBinding), complex = RowOf(c, ModelMassTransport);
  ASSERT_GE(simple, 0);
  ASSERT_GE(complex, 0);
  const NestedTest* found = nullptr;
  for (const NestedTest& t : c.Result.Tests)
    if (t.Pair.Complex == complex) found = &t;
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Pair.Simple, simple);
  EXPECT_TRUE(found->Pair.Approximate);
  ASSERT_TRUE(found->Valid);
  EXPECT_LT(found->PValue, 1e-6);
  EXPECT_GT(c.Models[static_cast<size_t>(complex)].Summary.FreeParameters,
            c.Models[static_cast<size_t>(simple)].Summary.FreeParameters);

  const int row = complex + 1;
  const double fittedKm =
      c.Models[static_cast<size_t>(complex)].Fitted.Records[0].second.Value(BlockKm);
  const int steps = a.Undo.Steps();
  ASSERT_EQ(SetControl(a, "CompareModelsGroup", "1:" + std::to_string(row)), "");
  EXPECT_EQ(a.Undo.Steps(), steps + 1);
  EXPECT_EQ(a.Page.Kinetics.Settings(1).KineticModel, ModelMassTransport);
  EXPECT_EQ(Rec(0).ModelType, ModelMassTransport);
  EXPECT_EQ(Rec(0).Value(BlockKm), fittedKm);
  EXPECT_TRUE(a.Page.Kinetics.Settings(1).FitDone);
  EXPECT_EQ(ControlValue(a, "CompareModelsGroup"), "1:" + std::to_string(row));

  UndoButtonClick(a);
  EXPECT_EQ(a.Page.Kinetics.Settings(1).KineticModel, ModelBinding);
  EXPECT_EQ(Rec(0).ModelType, ModelBinding);
  EXPECT_EQ(Rec(0).Value(BlockKa), ka);
  EXPECT_TRUE(a.Page.Kinetics.Settings(1).FitDone);

  RedoButtonClick(a);
  EXPECT_EQ(Rec(0).ModelType, ModelMassTransport);
  EXPECT_EQ(Rec(0).Value(BlockKm), fittedKm);
}

}  // namespace
}  // namespace delvorin::testing
