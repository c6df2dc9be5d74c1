// The intervals and fit states in what the batch command gives: --json carries for each
// parameter its interval (a side null where the data leave it open, null when none was
// computed), whether it is determined and its white-noise sd, and per row whether its fit
// converged; the "95 % CI" choices are controls that the method file keeps only when used.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/batch.h"
#include "cli/batch_affinity.h"
#include "cli/batch_kinetics.h"
#include "cli/json_writer.h"
#include "core/control_registry.h"
#include "core/kinetics/kinetics_slot.h"
#include "fit/fit_status.h"
#include "io/load_data_file.h"
#include "io/method_file.h"
#include "method_session.h"
#include "support/example_settings.h"

namespace delvorin::testing {
namespace {

class BatchIntervals : public ::testing::Test {
 protected:
  void SetUp() override {
    s.a.Load.LoadAssociatedData = true;
    ASSERT_TRUE(LoadChosenFile(s.a, ExamplePath("example_run.dlv")));
  }
  // The first record of flow cell 2's table (its kinetics are fitted in the example).
  TCurveKinetics& FirstRecordOfFlowCell2() {
    for (int k = 0; k < KineticSlotCount(s.a); ++k)
      if (FlowCellAt(s.a, k) == 2 && ConcentrationAt(s.a, k) > 0) return RecordAt(s.a, k);
    ADD_FAILURE() << "flow cell 2 has no curves";
    return RecordAt(s.a, 0);
  }
  std::string Json() {
    std::ostringstream out;
    {
      JsonWriter json(out, true);
      json.BeginObject();
      WriteKinetics(CollectKinetics(s.a, {}), json);
      WriteAffinity(s.a, json);
      json.EndObject();
    }
    return out.str();
  }
  Session s;
};

TEST_F(BatchIntervals, JsonGivesIntervalsDeterminationAndConvergence) {
  // The fits read with the method get their intervals again, as after a fit.
  std::string json = Json();
  for (const char* key : {"\"converged\":true", "\"status\":\"Fit OK\"", "\"kaCi\":[",
                          "\"kaDetermined\":true", "\"kaSdAsymptotic\":", "\"kDCi\":[",
                          "\"kd1Ci\":[", "\"kd1Determined\":true", "\"globalRmaxCi\":["})
    EXPECT_NE(json.find(key), std::string::npos) << key << "\n" << json;

  // kd open below, ka closed; the group of the row ended at a limit on another flow cell.
  TCurveKinetics& r = FirstRecordOfFlowCell2();
  r.Block(BlockKa).Ci = {1.5e3, 2.5e3, 1, 1, 1};
  r.Block(BlockKd).Ci = {0, 2e-4, 1, 0, 1};
  r.Block(BlockKd).SdAsymptotic = 3e-6;
  r.KdCi = {0, 1e-7, 1, 0, 1};
  r.GroupFitted = 1;
  r.GroupStatus = FitOk;
  AffinityCellSettings& cell = s.a.Page.Affinity.Settings(2);
  cell.AnalyteFits.assign(1, {});
  cell.AnalyteFits[0].Fitted = true;
  cell.AnalyteFits[0].Status = FitLimitExceeded;
  json = Json();
  for (const char* key :
       {"\"kaCi\":[1500,2500]", "\"kaDetermined\":true", "\"kdCi\":[null,2e-04]",
        "\"kdDetermined\":false", "\"kdSdAsymptotic\":3e-06", "\"kDCi\":[null,1e-07]",
        "\"kDDetermined\":false", "\"kdText\":\"<0.0002\"", "\"converged\":false",
        "\"status\":\"Limit exceeded\"", "\"kd1Determined\":false"})
    EXPECT_NE(json.find(key), std::string::npos) << key << "\n" << json;
}

TEST_F(BatchIntervals, TheChoicesSaveOnlyWhenUsedAndReadBack) {
  const std::string before = MethodFileText(s.a, "saved", {});
  EXPECT_EQ(before.find("CiShown"), std::string::npos);
  ASSERT_EQ(SetControl(s.a, "KineticsCiCheck", "1"), "");
  ASSERT_EQ(SetControl(s.a, "AffinityCiCheck", "1"), "");
  EXPECT_NE(MethodFileText(s.a, "saved", {}).find("CiShown: 1 1\n"), std::string::npos);
  // The batch command sets them as any control, and a method saved so reads them back.
  ScratchFolder folder("delvorin_intervals");
  const std::string saved = folder.Path("ci.dlv");
  std::ostringstream out, err;
  ASSERT_EQ(RunBatch({"--associated", ExamplePath("example_run.dlv"), "--set", "KineticsCiCheck=1",
                      "--save", saved},
                     out, err),
            0)
      << err.str();
  Session read;
  read.a.Load.LoadAssociatedData = true;
  ASSERT_TRUE(LoadChosenFile(read.a, saved));
  EXPECT_TRUE(read.a.Page.Kinetics.ShowIntervals);
  EXPECT_FALSE(read.a.Page.Affinity.ShowIntervals);
  // Unticked again, the analysis saves byte for byte as it did.
  ASSERT_EQ(SetControl(s.a, "KineticsCiCheck", "0"), "");
  ASSERT_EQ(SetControl(s.a, "AffinityCiCheck", "0"), "");
  EXPECT_EQ(MethodFileText(s.a, "saved", {}), before);
}

}  // namespace
}  // namespace delvorin::testing
