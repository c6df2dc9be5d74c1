// The fit and result lines of the example run written, read into a fresh analysis of the
// same data and written again: the same lines, the same kinetics table and fitted records
// without fitting again, and the same affinity results.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/affinity_flags.h"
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
  rows.push_back(a.Page.Kinetics.StartKinBox.Text);
  rows.push_back(a.Page.Kinetics.EndKinBox.Text);
  rows.push_back(a.Page.Kinetics.DiagnosticsLabel);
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
    // Another run of the affinity fit gives the same numbers: it starts from the responses.
    const std::string before = FitAndResultLines(fitted);
    fitted.RunPipeline(StageAffinity);
    ASSERT_EQ(FitAndResultLines(fitted), before);
    for (int fc = 2; fc <= 4; ++fc) ASSERT_EQ(FitFlowCell(fitted, fc, nullptr).Status, 0) << fc;
    fitted.Page.Result.ShowConc = fitted.Page.Result.ShowModel = true;
    fitted.Page.Result.StoredResultProps = {DefaultGraphProperties(gtCurve)};
    fitted.Store.Raw().CurveFlags[3] |= 0x4000;
    written = FitAndResultLines(fitted);

    ReadInto(read, readHost, written);
  }

  // The same data and the settings the other lines of the file carry, then the lines, then
  // the run that follows a method read.
  static void ReadInto(Analysis& a, RecordingHost& host, const std::string& lines) {
    LoadExample(a, {"example_run.settings", "example_run_chain.settings"});
    MethodText text(lines);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
    MethodReadState s{a, text};
#pragma GCC diagnostic pop
    s.dataLoaded = true;
    a.UpdatingControls = true;
    ReadMethodSettings(s);
    a.UpdatingControls = false;
    ASSERT_TRUE(s.problems.empty()) << s.problems[0];
    a.RunPipeline(0);
    ASSERT_TRUE(host.messages.empty()) << host.messages[0].text;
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
    const std::vector<std::string> table = KineticsTable(read, fc);
    EXPECT_EQ(table, KineticsTable(fitted, fc)) << fc;
    // A header and the analyte's row; the overall residual sd shows while the fit is done.
    EXPECT_EQ(table.size(), 2u + 4u);
    EXPECT_FALSE(read.Page.Kinetics.ChisqLabel.empty()) << fc;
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

TEST_F(MethodFitRoundTrip, SecondSiteLocalRmaxAndPercentBoundComeBack) {
  // Flow cell 3: a local fitted Rmax for site 1, a second site with a typed Rmax, and the
  // percent bound.
  AffinityCellSettings& cell = fitted.Page.Affinity.Settings(3);
  cell.AllowLocal = cell.CalcBound = true;
  cell.DrugText = "5 uM";
  CurveInfo& info = fitted.Store.Info();
  for (size_t c = 0; c < info.FlowCell.size(); ++c) {
    if (info.FlowCell[c] != 3) continue;
    info.AffinityFlags[c] |= SecondSite | Rmax1Local | Rmax1Fitted | Rmax2Local;
    info.LocalRmax2[c] = 12.3456789;
  }
  fitted.RunPipeline(StageAffinity);
  const std::string lines = FitAndResultLines(fitted);
  const size_t block = lines.find("Fit3: ");
  ASSERT_NE(block, std::string::npos);
  const std::string fit3 = lines.substr(block, lines.find("Fit4: ") - block);
  EXPECT_NE(fit3.find(" (LF) %Bound "), std::string::npos) << fit3;
  EXPECT_NE(fit3.find(" Rmax2 12.3456789 (L) %Bound "), std::string::npos) << fit3;
  EXPECT_NE(lines.find("Percent calc:\n3 Drug: 5 uM Protein: 680uM\n\n\nKinetics: "),
            std::string::npos);

  RecordingHost host;
  Analysis again(host);
  ReadInto(again, host, lines);
  const AffinityCellSettings& back = again.Page.Affinity.Settings(3);
  EXPECT_TRUE(back.AllowLocal);
  EXPECT_TRUE(back.CalcBound);
  EXPECT_EQ(back.DrugText, "5 uM");
  EXPECT_FALSE(again.Page.Affinity.Settings(2).AllowLocal);
  const CurveInfo& read3 = again.Store.Info();
  int curves = 0;
  for (size_t c = 0; c < read3.FlowCell.size(); ++c) {
    if (read3.FlowCell[c] != 3 || info.AffinityFlags[c] == 0) continue;
    ++curves;
    EXPECT_EQ(read3.AffinityFlags[c], info.AffinityFlags[c]) << c;
    EXPECT_EQ(read3.LocalRmax2[c], 12.3456789) << c;
  }
  EXPECT_GT(curves, 0);
}

// A host that notes every call for its events made while a stage of the pipeline runs (the
// busy pointer shows a stage), and that asks to stop whenever it is asked.
class StageWatchingHost : public RecordingHost {
 public:
  void SetBusyPointer(int stage) override {
    busy = stage;
    RecordingHost::SetBusyPointer(stage);
  }
  bool ProcessEvents() override {
    if (busy != 0) ++callsInStages;
    return RecordingHost::ProcessEvents();
  }
  int busy = 0;
  int callsInStages = 0;
};

// The intervals of the fits read with a method are computed inside the run that follows the
// read: the host is never handed its events there, and so cannot stop them either.
TEST_F(MethodFitRoundTrip, IntervalsOfReadFitsNeverCallTheHostFromTheRun) {
  StageWatchingHost host;
  host.stopRequested = true;
  Analysis again(host);
  ReadInto(again, host, written);
  EXPECT_EQ(host.callsInStages, 0);
  for (int fc = 2; fc <= 4; ++fc) EXPECT_TRUE(again.Page.Kinetics.Settings(fc).FitDone) << fc;
  const CurveInfo& x = fitted.Store.Info();
  const CurveInfo& y = again.Store.Info();
  int intervals = 0;
  for (size_t c = 0; c < x.Kinetics.size(); ++c) {
    if (!HasModel(x.Kinetics[c])) continue;
    for (int k : {BlockKa, BlockKd, BlockRmax}) {
      const ParameterInterval& want = x.Kinetics[c].Block(k).Ci;
      const ParameterInterval& got = y.Kinetics[c].Block(k).Ci;
      ASSERT_TRUE(got.Computed) << c << " " << k;
      EXPECT_NEAR(got.Low, want.Low, 1e-6 * std::fabs(want.Low)) << c << " " << k;
      EXPECT_NEAR(got.High, want.High, 1e-6 * std::fabs(want.High)) << c << " " << k;
      ++intervals;
    }
  }
  EXPECT_EQ(intervals, 3 * 3 * 8);
}

TEST(MethodFitLinesOlderFiles, KineticsAndFitOptionsReadAlikeInVersion105) {
  RecordingHost host;
  Analysis a(host);
  a.Reset();
  MethodText text("Kinetics: 2 2 16 40 0\nFitOptions: 1 0 0\nResultGraphs: D\n");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
  MethodReadState s{a, text};
#pragma GCC diagnostic pop
  s.version = MethodVersionOf("Delvorin 1.05 Method File");
  ASSERT_EQ(s.version, 105);
  ReadMethodSettings(s);
  EXPECT_TRUE(s.problems.empty());
  EXPECT_EQ(a.Page.Kinetics.Settings(2).KineticModel, 2);
  EXPECT_DOUBLE_EQ(a.Page.Kinetics.Settings(2).CommonEnd, 40);
  EXPECT_TRUE(a.Page.Kinetics.DisplayPercentRmax);
  EXPECT_EQ(ResultGraphLetters(a.Page.Result), "D");
  EXPECT_FALSE(a.Page.Kinetics.KeepFitDone);  // no fit done, no data
}

}  // namespace
}  // namespace delvorin::testing
