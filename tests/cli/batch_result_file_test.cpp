// delvorin-batch on an instrument result file: the measured curves of every cycle with
// their flow cells, injections and the concentrations the file's keywords give.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/report_records.h"

namespace delvorin::testing {
namespace {

TEST(BatchResultFile, PrintsTheCurvesOfAResultFileWithTheirDilutionSeries) {
  const std::string path = std::string(DELVORIN_SOURCE_DIR) +
                           "/examples/real/allotropy-t200-blr/ED_Fig.1a_B2 binding.blr";
  std::ostringstream out, err;
  ASSERT_EQ(RunBatch({"--json", path}, out, err), 0) << err.str();
  const std::string json = out.str();
  EXPECT_NE(json.find("\"reader\": \"ReadInstrumentResultFile\""), std::string::npos) << json;
  EXPECT_TRUE(ArrayRecords(json, "messages").empty());
  const std::vector<Record> curves = ArrayRecords(json, "curves");
  ASSERT_EQ(curves.size(), 16u) << json;
  // Cycle 1 (start-up) and 2 (the 0 nM blank), then 0.33 to 2.5 nM.
  const double nM[] = {0, 0, 0.33, 0.5, 0.74, 1.1, 1.6, 2.5};
  for (size_t c = 0; c < curves.size(); ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(Num(curves[c], "flowCell"), c % 2 ? 4 : 3);
    EXPECT_EQ(Num(curves[c], "injection"), static_cast<double>(c / 2 + 1));
    EXPECT_NEAR(Num(curves[c], "concentration"), nM[c / 2] * 1e-9, 1e-20);
    EXPECT_EQ(Num(curves[c], "points"), c < 4 ? 10508 : 10512);
    EXPECT_EQ(Num(curves[c], "firstTime"), 0.1);
  }
}

}  // namespace
}  // namespace delvorin::testing
