// The batch command on a real XML series (eight sensor files of one run): the report lists
// one curve per sensor and association step, with the concentrations the files give.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/report_records.h"

namespace delvorin::testing {
namespace {

TEST(BatchXmlSeries, JsonListsTheCurvesOfEverySensorAndAssociation) {
  const std::string path =
      std::string(DELVORIN_SOURCE_DIR) + "/examples/real/pykingenie-octet-frd/230309_003.frd";
  std::ostringstream out, err;
  ASSERT_EQ(RunBatch({"--json", path}, out, err), 0) << err.str();
  const std::string json = out.str();
  EXPECT_NE(json.find("\"reader\": \"ReadNumberedXmlFiles\""), std::string::npos) << json;
  EXPECT_EQ(ArrayRecords(json, "messages").size(), 0u);
  const std::vector<Record> curves = ArrayRecords(json, "curves");
  ASSERT_EQ(curves.size(), 72u);
  // The files' amounts are ug/ml (on the g/ml scale), not nM.
  EXPECT_NE(json.find("\"concentrationUnit\": \"\xC2\xB5g/ml\""), std::string::npos);
  const double series[] = {130e-6, 69.2e-6, 29.9e-6, 13e-6, 5.6e-6, 2.4e-6, 1e-6, 0};
  for (size_t c = 0; c < curves.size(); ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(Num(curves[c], "flowCell"), 1);
    EXPECT_EQ(Num(curves[c], "injection"), static_cast<double>(c + 1));
    EXPECT_EQ(Num(curves[c], "analyte"), static_cast<double>(c / 8 % 3 + 1));
    EXPECT_NEAR(Num(curves[c], "concentration"), series[c % 8], 1e-17);
    EXPECT_EQ(Num(curves[c], "points"), c / 8 % 3 == 2 ? 4200 : 3550);
    EXPECT_NEAR(Num(curves[c], "firstTime"), c / 8 % 3 == 2 ? -180 : -50, 0.002);
    EXPECT_NEAR(Num(curves[c], "lastTime"), 659.8, 0.002);
  }
}

}  // namespace
}  // namespace delvorin::testing
