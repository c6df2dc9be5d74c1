// The Kinetics table says per row how its fit ended: a "Status" column while some row did
// not converge, whose values then are grey and without sds; with "95 % CI" ticked the
// intervals stand in the cells, and a copy of the table carries value(sd) and interval.
#include <gtest/gtest.h>

#include "core/kinetics/kinetics_row_status.h"
#include "fit/fit_status.h"
#include "kinetics_page_fixture.h"

namespace delvorin::testing {
namespace {

class KineticsRowStatusTest : public KineticsPageFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(
        Load({{2, 1, 1e-7, 1}, {2, 2, 2e-7, 1}, {2, 3, 1e-7, 2}, {2, 4, 2e-7, 2}}, 0.05));
    ASSERT_NO_FATAL_FAILURE(Prepare(2, ModelBinding));
    ASSERT_EQ(FitFlowCell(a, 2, nullptr).Status, FitOk);
  }
  // Every curve of an analyte ends its group's fit with `status`.
  void GroupEnds(int analyte, int status) {
    for (size_t i = 0; i < sims_.size(); ++i) {
      if (sims_[i].analyte != analyte) continue;
      Rec(static_cast<int>(i)).GroupFitted = 1;
      Rec(static_cast<int>(i)).GroupStatus = status;
    }
  }
  int Column(const char* title) { return KineticsColumn(a, title); }
};

TEST_F(KineticsRowStatusTest, AFailedRowIsMarkedWithItsStatus) {
  ASSERT_EQ(Grid().RowCount(), 3);  // one row per analyte
  GroupEnds(1, FitOk);
  GroupEnds(2, FitNoEffect);
  RefreshKineticsTable(a);
  const int status = Column(kKinStatus);
  ASSERT_EQ(status, Grid().ColCount() - 1);  // after "Res sd"
  EXPECT_EQ(Grid().Text(status, 1), "Fit OK");
  EXPECT_EQ(Grid().Text(status, 2), "Parameter has no effect");
  const int ka = Column(kKinKa);
  EXPECT_NE(Grid().Text(ka, 1).find('('), std::string::npos);  // a result: value(sd)
  EXPECT_EQ(Grid().Text(ka, 2), "!" + FormatCompactWithSd(0, Rec(2).Value(BlockKa)));
  EXPECT_EQ(Grid().Text(Column(kKinKD), 2), "!n.d.");
  // Both converged: the column goes, the lamp says it all.
  GroupEnds(2, FitOk);
  RefreshKineticsTable(a);
  EXPECT_EQ(Column(kKinStatus), -1);
}

TEST_F(KineticsRowStatusTest, IntervalsInTheCellsAndBothInACopy) {
  GroupEnds(1, FitOk);
  Rec(0).Block(BlockKa).Ci = {1.9e5, 2.1e5, 1, 1, 1};
  const int ka = Column(kKinKa);
  const std::string value = Grid().Text(ka, 1);
  ASSERT_EQ(SetControl(a, "KineticsCiCheck", "1"), "");
  EXPECT_EQ(Grid().Text(ka, 1), "[1.9e5, 2.1e5]");
  Grid().SetSelected(ka, 1, true);
  EXPECT_EQ(Grid().CopySelected(false), value + " [1.9e5, 2.1e5]\n");
  ASSERT_EQ(SetControl(a, "KineticsCiCheck", "0"), "");
  EXPECT_EQ(Grid().Text(ka, 1), value);
}

}  // namespace
}  // namespace delvorin::testing
