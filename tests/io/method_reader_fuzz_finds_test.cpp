// Method files the fuzzer (fuzz/method_reader_fuzz.cpp) found the reader taking in a form no
// reader of data would give: they must be refused whole, with the loaded curves of none.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/analysis.h"
#include "io/method_file.h"
#include "io/text_file.h"
#include "support/recording_host.h"
#include "support/synthetic_run.h"

namespace delvorin::testing {
namespace {

std::string MethodFuzzCase(const std::string& name) {
  return ReadTextFile(std::string(DELVORIN_TEST_DATA) + "/fuzz/" + name, size_t{1} << 20)
      .value_or("");
}

class MethodFuzzFinds : public ::testing::Test {
 protected:
  void SetUp() override {
    a.Reset();
    a.Load.LoadAssociatedData = true;
  }
  // Reads the method as the loader does, right after a reset.
  void Read(const std::string& bytes) {
    a.Reset();
    a.UpdatingControls = true;
    ReadMethodBytes(a, bytes, "/nonexistent/fuzz.dlv");
    a.UpdatingControls = false;
  }

  RecordingHost host;
  Analysis a{host};
};

TEST_F(MethodFuzzFinds, BinaryCurvesOfAFlowCellBeyondFourOrInjectionZeroAreRefused) {
  for (const char* name :
       {"method_binary_flow_cell_beyond_four.dlv", "method_binary_injection_zero.dlv"}) {
    const std::string bytes = MethodFuzzCase(name);
    ASSERT_NE(bytes.find("Input bin 1:\n\x1a"), std::string::npos) << name;
    host.messages.clear();
    Read(bytes);
    EXPECT_FALSE(a.Store.Raw().Allocated()) << name;
    EXPECT_FALSE(a.DataLoaded) << name;
    EXPECT_EQ(host.Count("Poorly formated file"), 1) << name;
  }
}

TEST_F(MethodFuzzFinds, BinaryCurvesWithPointsThatAreNotFiniteAreRefused) {
  const auto line = [](double t) { return 2.0 * t; };
  for (const double bad :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    TestCurve poisoned = SampledCurve(2, 1, 0.0, 1.0, 5, line);
    poisoned.y[3] = bad;
    ASSERT_TRUE(LoadCurves(a, {SampledCurve(1, 1, 0.0, 1.0, 5, line), poisoned}));
    a.Save.SaveAssociatedData = true;
    a.Save.DataAsText = false;
    const std::string bytes = MethodFileBytes(a, "12:00:00  01/02/26");
    host.messages.clear();
    Read(bytes);
    EXPECT_FALSE(a.Store.Raw().Allocated());
    EXPECT_EQ(host.Count("Poorly formated file"), 1);

    // The same curves with finite points are read back.
    poisoned.y[3] = 6.0;
    ASSERT_TRUE(LoadCurves(a, {SampledCurve(1, 1, 0.0, 1.0, 5, line), poisoned}));
    Read(MethodFileBytes(a, "12:00:00  01/02/26"));
    ASSERT_TRUE(a.Store.Raw().Allocated());
    EXPECT_EQ(a.Store.Raw().Y(1)[3], 6.0);
  }
}

}  // namespace
}  // namespace delvorin::testing
