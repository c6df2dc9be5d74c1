// The fit and result lines of the example run written, read into a fresh analysis of the
// same data and written again: the same lines, the same kinetics table and fitted records
// without fitting again, and the same affinity results.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/analysis.h"
#include "core/kinetics/kinetics_fit_run.h"
#include "core/kinetics/kinetics_page.h"
#include "core/settings_script.h"
#include "core/stages/affinity_page.h"
#include "io/load_data_file.h"
#include "io/method_parts.h"
#include "io/method_text.h"
#include "support/example_settings.h"
#include "support/recording_host.h"

namespace delvorin::testing {
namespace {

std::string FitAndResultLines(const Analysis& a) {
  std::string out;
  WriteResultLines(out, a);
  WriteFitLines(out, a);
  return out;
}

void LoadExample(Analysis& a, const std::vector<std::string>& files) {
  a.Reset();
  ASSERT_TRUE(LoadChosenFile(a, ExamplePath("example_run.txt")));
  std::string error;
  ASSERT_TRUE(ApplySettings(a, ExampleSettings(files, {"StartBoundBox=70"}), error)) << error;
}

// The texts of the kinetics table of flow cell fc, row by row.
std::vector<std::string> KineticsTable(Analysis& a, int fc) {
  a.Page.Kinetics.KinFcTab.ItemIndex = fc - 1;
  KineticsPageShow(a);
  const CellTable& grid = a.Page.Kinetics.KineticsGrid;
  std::vector<std::string> rows;
  for (int r = 0; r < grid.RowCount(); ++r) {
    std::string row;
    for (int c = 0; c < grid.ColCount(); ++c) row += grid.Text(c, r) + "|";
    rows.push_back(row);
  }
  rows.push_back(a.Page.Kinetics.ChisqLabel);
  return rows;
}

std::vector<std::string> AffinityTable(Analysis& a, int fc) {
  a.Page.Affinity.FitFcTab.ItemIndex = fc - 1;
  FitPageShow(a);
  const CellTable& grid = a.Page.Affinity.KmGrid;
  std::vector<std::string> rows;
  for (int r = 0; r < grid.RowCount(); ++r)
    for (int c = 0; c < grid.ColCount(); ++c) rows.push_back(grid.Text(c, r));
  rows.push_back(a.Page.Affinity.Rmax1Box.Text);
  return rows;
}

class MethodFitRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadExample(fitted, {"example_run.settings", "example_run_chain.settings",
                         "example_run_affinity.settings", "example_run_kinetics.settings"});
    // Each affinity fit starts from the Rmax of the one before; a few runs settle it.
    std::string before;
    for (int run = 0; run < 20 && FitAndResultLines(fitted) != before; ++run) {
      before = FitAndResultLines(fitted);
      fitted.RunPipeline(StageAffinity);
    }
    ASSERT_EQ(FitAndResultLines(fitted), before);
    for (int fc = 2; fc <= 4; ++fc) ASSERT_EQ(FitFlowCell(fitted, fc, nullptr).Status, 0) << fc;
    fitted.Page.Result.ShowConc = fitted.Page.Result.ShowModel = true;
    fitted.Page.Result.StoredResultProps = {DefaultGraphProperties(gtCurve)};
    fitted.Store.Raw().CurveFlags[3] |= 0x4000;
    written = FitAndResultLines(fitted);

    // The same data and the settings the other lines of the file carry.
    LoadExample(read, {"example_run.settings", "example_run_chain.settings"});
    MethodText text(written);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
    MethodReadState s{read, text};
#pragma GCC diagnostic pop
    s.dataLoaded = true;
    read.UpdatingControls = true;
    ReadMethodSettings(s);
    read.UpdatingControls = false;
    ASSERT_TRUE(s.problems.empty()) << s.problems[0];
    read.RunPipeline(0);
    ASSERT_TRUE(readHost.messages.empty()) << readHost.messages[0].text;
  }

  RecordingHost fittedHost, readHost;
  Analysis fitted{fittedHost}, read{readHost};
  std::string written;
};

TEST_F(MethodFitRoundTrip, WrittenAgainTheLinesAreTheSame) {
  EXPECT_NE(written.find("ResultGraphs: LTCM\n"), std::string::npos);
  EXPECT_NE(written.find("Fit2: Rmax "), std::string::npos);
  EXPECT_NE(written.find("Kinetics: 4 2 "), std::string::npos);
  EXPECT_NE(written.find("KinParam: "), std::string::npos);
  EXPECT_EQ(FitAndResultLines(read), written);
}

TEST_F(MethodFitRoundTrip, KineticsTableAndRecordsComeBackWithoutFitting) {
  for (int fc = 2; fc <= 4; ++fc) {
    EXPECT_TRUE(read.Page.Kinetics.Settings(fc).FitDone) << fc;
    EXPECT_EQ(KineticsTable(read, fc), KineticsTable(fitted, fc)) << fc;
  }
  const CurveInfo& a = fitted.Store.Info();
  const CurveInfo& b = read.Store.Info();
  ASSERT_EQ(a.Kinetics.size(), b.Kinetics.size());
  int modelled = 0;
  for (size_t c = 0; c < a.Kinetics.size(); ++c) {
    if (!HasModel(a.Kinetics[c])) continue;
    ++modelled;
    EXPECT_EQ(b.Kinetics[c].ModelType, a.Kinetics[c].ModelType) << c;
    EXPECT_EQ(b.Kinetics[c].KaKdCovariance, a.Kinetics[c].KaKdCovariance) << c;
    for (int k = 0; k < kBlockCount; ++k) {
      const ParameterBlock& x = a.Kinetics[c].Block(k);
      const ParameterBlock& y = b.Kinetics[c].Block(k);
      EXPECT_EQ(y.Value, x.Value) << c << " " << k;
      EXPECT_EQ(y.Sd, x.Sd) << c << " " << k;
      EXPECT_EQ(y.Fit, x.Fit) << c << " " << k;
      EXPECT_EQ(y.Linked, x.Linked) << c << " " << k;
      EXPECT_EQ(y.LinkTarget, x.LinkTarget) << c << " " << k;
      EXPECT_STREQ(y.Text, x.Text) << c << " " << k;
    }
  }
  EXPECT_EQ(modelled, 3 * 8);
}

TEST_F(MethodFitRoundTrip, AffinityResultsAreTheSame) {
  for (int fc = 2; fc <= 4; ++fc) {
    const AffinityCellSettings& x = fitted.Page.Affinity.Settings(fc);
    const AffinityCellSettings& y = read.Page.Affinity.Settings(fc);
    EXPECT_TRUE(y.AffinityFitOn);
    EXPECT_EQ(y.GlobalRmaxFitted, x.GlobalRmaxFitted);
    EXPECT_NEAR(y.GlobalRmax, x.GlobalRmax, 1e-6 * x.GlobalRmax) << fc;
    EXPECT_EQ(AffinityTable(read, fc), AffinityTable(fitted, fc)) << fc;
  }
  const StageBuffer& x = fitted.Store.Slot(StageAffinity);
  const StageBuffer& y = read.Store.Slot(StageAffinity);
  ASSERT_EQ(y.CurveCount, x.CurveCount);
  for (int q = 0; q < x.CurveCount; ++q) {
    EXPECT_NEAR(y.X(q)[1], x.X(q)[1], 1e-6 * std::fabs(x.X(q)[1])) << q;  // KD1
    EXPECT_NEAR(y.Y(q)[1], x.Y(q)[1], 1e-6 * std::fabs(x.Y(q)[1])) << q;  // Rmax 1
  }
}

TEST_F(MethodFitRoundTrip, ResultPageStateComesBack) {
  EXPECT_TRUE(read.Switch.ResultShown);
  EXPECT_EQ(ResultGraphLetters(read.Page.Result), "LTCM");
  EXPECT_EQ(read.Page.Result.StoredResultProps.size(), 1u);
  EXPECT_EQ(read.Store.Raw().CurveFlags[3] & 0x1c000, 0x4000);
}

}  // namespace
}  // namespace delvorin::testing
