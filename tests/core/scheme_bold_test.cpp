// Bold of the injection tables: the curves of the selected injections drawn bold, through
// a pipeline run that keeps the mark on the loaded curves.
#include <gtest/gtest.h>

#include "core/analysis.h"
#include "core/flags.h"
#include "core/scheme.h"
#include "support/recording_host.h"
#include "support/synthetic_run.h"

namespace delvorin::testing {
namespace {

class SchemeBold : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<TestCurve> curves;
    for (int n = 1; n <= 3; ++n)
      for (int fc = 1; fc <= 2; ++fc)
        curves.push_back(SampledCurve(fc, n, 0.0, 1.0, 5, [](double t) { return t; }));
    ASSERT_TRUE(LoadCurves(a, curves));
    LayoutScheme(a);
  }
  bool Bold(int curve) const {
    return IsBold(a.Store.Raw().CurveFlags[static_cast<size_t>(curve)]);
  }

  RecordingHost host;
  Analysis a{host};
};

TEST_F(SchemeBold, SelectedUnblockedInjectionsGetBoldThroughThePipeline) {
  CellTable& analytes = a.Page.Compound.AnalyteSchemeGrid;
  // Injection 3 is hidden, which blocks its analyte cell; a selection left on it counts not.
  a.Page.Data.SchemeGrid.SetSelected(1, 3, true);
  SchemeHideClick(a, a.Page.Data.SchemeGrid);
  a.Page.Data.SchemeGrid.ClearSelection();
  ASSERT_TRUE(analytes.Blocked(1, 3));
  analytes.SetFlags(1, 3, analytes.Flags(1, 3) | CellSelected);
  analytes.SetSelected(1, 2, true);
  const int refreshes = host.refreshCalls;

  SchemeBoldClick(a, analytes);
  EXPECT_FALSE(Bold(0));
  EXPECT_FALSE(Bold(1));
  EXPECT_TRUE(Bold(2));  // both flow cells of injection 2
  EXPECT_TRUE(Bold(3));
  EXPECT_FALSE(Bold(4));
  EXPECT_FALSE(Bold(5));
  EXPECT_EQ(host.refreshCalls, refreshes + 1);
  EXPECT_EQ(a.Store.Slot(StageCut).CurveCount, 4);  // the run left out the hidden injection

  // Bold only ever adds: a second Bold on another injection keeps the first.
  analytes.ClearSelection();
  analytes.SetSelected(1, 1, true);
  SchemeBoldClick(a, analytes);
  EXPECT_TRUE(Bold(0));
  EXPECT_TRUE(Bold(2));
}

TEST_F(SchemeBold, KeysFromOtherTablesActOnTheActivePagesInjectionTable) {
  a.ActivePage = PageId::Data;
  EXPECT_EQ(&ActiveSchemeTable(a), &a.Page.Data.SchemeGrid);
  a.ActivePage = PageId::Kinetics;
  EXPECT_EQ(&ActiveSchemeTable(a), &a.Page.Compound.AnalyteSchemeGrid);
  // Without data nothing is marked and nothing runs.
  a.DataLoaded = false;
  a.Page.Compound.AnalyteSchemeGrid.SetSelected(1, 1, true);
  const int refreshes = host.refreshCalls;
  SchemeBoldClick(a, ActiveSchemeTable(a));
  EXPECT_FALSE(Bold(0));
  EXPECT_EQ(host.refreshCalls, refreshes);
}

}  // namespace
}  // namespace delvorin::testing
