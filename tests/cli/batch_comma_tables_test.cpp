// delvorin-batch --json on the real comma-separated exports prints their curves.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/report_records.h"

namespace delvorin::testing {
namespace {

// The real exports are read in place under the source folder the build names.
const std::string kReal = std::string(DELVORIN_SOURCE_DIR) + "/examples/real/";

// The batch tool is run on one export and its JSON returned; a nonzero status fails the test with
// the error text, but the output is still returned and checked.
std::string BatchJson(const std::string& file) {
  std::ostringstream out, err;
  EXPECT_EQ(RunBatch({"--json", kReal + file}, out, err), 0) << err.str();
  return out.str();
}

TEST(BatchCommaTables, GciReferencedExportPrintsFortyFiveCurvesOnFlowCellsTwoToFour) {
  const std::string json = BatchJson("gci-creoptix-zikv/ZIKV_Subtraction.csv");
  EXPECT_NE(json.find("\"reader\": \"ReadCommaTitledPairs\""), std::string::npos) << json;
  const std::vector<Record> curves = ArrayRecords(json, "curves");
  ASSERT_EQ(curves.size(), 45u);
  for (size_t i = 0; i < curves.size(); ++i) {
    // Curves come flow cell by flow cell, 15 injections each: i = 16 gives flow cell 2 + 16 / 15 =
    // 3 and injection 1 + 16 % 15 = 2.
    EXPECT_EQ(Num(curves[i], "flowCell"), static_cast<double>(2 + i / 15)) << i;
    EXPECT_EQ(Num(curves[i], "injection"), static_cast<double>(1 + i % 15)) << i;
    EXPECT_EQ(Num(curves[i], "points"), 4819) << i;
    EXPECT_EQ(Num(curves[i], "firstTime"), -69.925) << i;
    EXPECT_EQ(Num(curves[i], "lastTime"), 50.525) << i;
  }
  // The messages array is empty: the tool reported nothing about this export.
  EXPECT_TRUE(ArrayRecords(json, "messages").empty()) << json;
}

TEST(BatchCommaTables, HeadedDilutionSeriesPrintsItsConcentrations) {
  const std::string json =
      BatchJson("huhn2023-spr-aligned/Data_FC2_310122_Protein02_FD5D_Ligand-RBD-15.3_aligned.csv");
  // This export is picked up by the headed reader, not the titled one of the test above.
  EXPECT_NE(json.find("\"reader\": \"ReadCommaHeadedPairs\""), std::string::npos) << json;
  const std::vector<Record> curves = ArrayRecords(json, "curves");
  ASSERT_EQ(curves.size(), 6u);
  // 9.375 nM doubling to 300 nM, as the scheme holds them (three significant digits).
  const double nM[] = {9.38, 18.8, 37.5, 75, 150, 300};
  for (size_t i = 0; i < curves.size(); ++i) {
    EXPECT_EQ(Num(curves[i], "flowCell"), 1);
    EXPECT_EQ(Num(curves[i], "injection"), static_cast<double>(i + 1));
    // A tolerance of 1e-20 M is far below the three-digit rounding, so 9.375 nM must come back as
    // exactly 9.38e-9.
    EXPECT_NEAR(Num(curves[i], "concentration"), nM[i] * 1e-9, 1e-20) << i;
    EXPECT_EQ(Num(curves[i], "points"), 587);
    EXPECT_EQ(Num(curves[i], "firstTime"), 5);
    EXPECT_EQ(Num(curves[i], "lastTime"), 599);
  }
}

}  // namespace
}  // namespace delvorin::testing
