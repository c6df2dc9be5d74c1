// The Kinetics page's "Drift" check on the example run: it frees each curve's drift on the
// chosen flow cell alone, a method file keeps it (the check comes back ticked, the fitted
// drifts to the bit), and unticking it leaves nothing of it to save.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/batch_kinetics.h"
#include "cli/method_session.h"
#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/kinetics/kinetics_page.h"
#include "core/kinetics/kinetics_slot.h"
#include "io/load_data_file.h"
#include "io/method_file.h"
#include "support/example_settings.h"
#include "support/saved_at.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

// The drift blocks of the loaded curves of flow cell fc.
std::vector<ParameterBlock> DriftsOf(const Analysis& a, int fc) {
  std::vector<ParameterBlock> drifts;
  const CurveInfo& info = a.Store.Info();
  for (size_t c = 0; c < info.Kinetics.size(); ++c)
    if (info.FlowCell[c] == fc) drifts.push_back(info.Kinetics[c].Block(BlockDrift));
  return drifts;
}

void LoadExample(Session& s) {
  s.a.Load.LoadAssociatedData = true;
  ASSERT_TRUE(LoadChosenFile(s.a, ExamplePath("example_run.dlv")));
  ASSERT_TRUE(s.a.DataLoaded);
}

// The check frees each curve's drift on the chosen flow cell alone, and shows each flow
// cell's own state; while the flow cell drifts the options dialog's Bulk RI tab has a drift
// column beside the jump, whose Fix reaches the drifts of the rows' curves.
TEST(KineticsDrift, TheCheckActsOnTheChosenFlowCellAndTheOptionsFixItsDrifts) {
  Session s;
  ASSERT_NO_FATAL_FAILURE(LoadExample(s));
  ASSERT_EQ(SetControl(s.a, "KinFcTab", "1"), "");                        // flow cell 2
  EXPECT_NE(SetControl(s.a, "OptionsFixButton", "BulkGrid[D1:D3]"), "");  // no such column
  ASSERT_EQ(SetControl(s.a, "KinDriftCheck", "1"), "");
  for (const ParameterBlock& b : DriftsOf(s.a, 2)) {
    EXPECT_EQ(b.Fit, 1);
    EXPECT_EQ(b.Value, 0);
  }
  for (const ParameterBlock& b : DriftsOf(s.a, 3)) EXPECT_EQ(b.Fit, 0);
  ASSERT_EQ(SetControl(s.a, "KinFcTab", "2"), "");
  EXPECT_EQ(ControlValue(s.a, "KinDriftCheck"), "0");
  ASSERT_EQ(SetControl(s.a, "KinFcTab", "1"), "");
  EXPECT_EQ(ControlValue(s.a, "KinDriftCheck"), "1");

  ASSERT_EQ(SetControl(s.a, "OptionsFixButton", "BulkGrid[D1:D3]"), "");
  int fixed = 0;
  for (const ParameterBlock& b : DriftsOf(s.a, 2)) fixed += b.Fit == 0 ? 1 : 0;
  EXPECT_EQ(fixed, 3);
  EXPECT_EQ(ControlValue(s.a, "KinDriftCheck"), "1");  // the other curves still drift
}

// Fitted drifts: the report gives each drifting curve's drift with its sd, text and interval
// (nothing of a drift before), a method file keeps them to the bit with the check ticked,
// and unticking leaves nothing of them to save.
TEST(KineticsDrift, FittedDriftsAreReportedKeptAndUnticked) {
  Session s;
  ASSERT_NO_FATAL_FAILURE(LoadExample(s));
  EXPECT_EQ(Report(s, "example").find("\"drift"), std::string::npos);
  ASSERT_EQ(SetControl(s.a, "KinFcTab", "1"), "");
  ASSERT_EQ(SetControl(s.a, "KinDriftCheck", "1"), "");
  ASSERT_EQ(RunKineticFits(s.a, 2).size(), 1u);
  const std::vector<ParameterBlock> fitted = DriftsOf(s.a, 2);
  // The blank injections (no concentration) take no model; the others were fitted.
  EXPECT_TRUE(std::any_of(fitted.begin(), fitted.end(),
                          [](const ParameterBlock& b) { return b.Value != 0 && b.Sd > 0; }));

  const std::string report = Report(s, "example");
  size_t count = 0;
  for (size_t at = report.find("\"driftSd\": "); at != std::string::npos;
       at = report.find("\"driftSd\": ", at + 1))
    ++count;
  size_t curves = 0;  // one per curve of the table's rows: those with a concentration
  for (int k = 0; k < KineticSlotCount(s.a); ++k)
    if (FlowCellAt(s.a, k) == 2 && ConcentrationAt(s.a, k) > 0) ++curves;
  EXPECT_GT(curves, 0u);
  EXPECT_EQ(count, curves);
  for (const char* key : {"\"drifts\": [", "\"driftText\": ", "\"driftCi\": ", "\"curve\": "})
    EXPECT_NE(report.find(key), std::string::npos) << key;

  s.a.Save.SaveAssociatedData = true;
  ScratchFolder folder("delvorin_kinetics_drift");
  const std::string path = folder.Path("drift.dlv");
  ASSERT_TRUE(SaveMethodFile(s.a, path));
  Session read;
  read.a.Load.LoadAssociatedData = true;
  ASSERT_TRUE(LoadChosenFile(read.a, path));
  ASSERT_EQ(SetControl(read.a, "KinFcTab", "1"), "");
  EXPECT_EQ(ControlValue(read.a, "KinDriftCheck"), "1");
  const std::vector<ParameterBlock> back = DriftsOf(read.a, 2);
  ASSERT_EQ(back.size(), fitted.size());
  for (size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(back[i].Value, fitted[i].Value) << i;
    EXPECT_EQ(back[i].Sd, fitted[i].Sd) << i;
    EXPECT_EQ(back[i].Fit, 1) << i;
  }
  read.a.Save = s.a.Save;
  EXPECT_EQ(MethodFileText(read.a, kSavedAt), MethodFileText(s.a, kSavedAt));

  EXPECT_NE(MethodFileText(s.a, kSavedAt).find("\nKinDrift: "), std::string::npos);
  ASSERT_EQ(SetControl(s.a, "KinDriftCheck", "0"), "");
  EXPECT_EQ(MethodFileText(s.a, kSavedAt).find("\nKinDrift: "), std::string::npos);
  for (const ParameterBlock& b : DriftsOf(s.a, 2)) EXPECT_EQ(b.Value, 0);
}

}  // namespace
}  // namespace delvorin::testing
