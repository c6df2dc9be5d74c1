// A slot that reads rows of its input's tables exports the very table that a slot holding
// copies of those rows exports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/titled_pairs_writer.h"
#include "support/row_slots.h"

namespace delvorin {
namespace {

std::string BlankedTable(bool share) {
  CurveStore store;
  if (!testing::FillRowInput(store, StageRaw, 5, 4)) return "no loaded slot";
  const CurveStore::RowSharing all{.Times = true, .Responses = true, .Flags = true};
  if (!testing::CopyRowsOf(store, StageReference, StageRaw, {4, 1, 2, 0}, 0.5, share,
                           {.Times = true, .Flags = true}) ||
      !testing::CopyRowsOf(store, StageBlank, StageReference, {3, 0, 1}, 0.0, share, all))
    return "no slot";
  return TitledPairsText(store, StageBlank, {.datePrefix = "261214"});
}

TEST(SlotRowsExport, ATableReadThroughRowsExportsAsItsCopy) {
  const std::string copied = BlankedTable(false);
  ASSERT_NE(copied.find("Fc=0 - 0_X"), std::string::npos) << copied;
  EXPECT_EQ(BlankedTable(true), copied);
}

}  // namespace
}  // namespace delvorin
