// The reorder table: its filling, the checks on OK with their messages, and the renumbering.
#include <gtest/gtest.h>

#include "core/analysis.h"
#include "core/dialogs/reorder.h"
#include "core/flags.h"
#include "core/scheme.h"
#include "support/recording_host.h"
#include "support/synthetic_run.h"

namespace delvorin::testing {
namespace {

class ReorderTest : public ::testing::Test {
 protected:
  // One curve per (injection, flow cell) pair.
  void Load(const std::vector<std::pair<int, int>>& curves) {
    std::vector<TestCurve> made;
    for (const auto& [injection, fc] : curves)
      made.push_back(SampledCurve(fc, injection, 0.0, 1.0, 5, [](double t) { return t; }));
    ASSERT_TRUE(LoadCurves(a, made));
    LayoutScheme(a);
  }
  CellTable& Grid() { return a.Page.Reorder.ReorderGrid; }
  // New injection and flow cell of every row.
  void Type(const std::vector<std::pair<std::string, std::string>>& rows) {
    for (size_t r = 0; r < rows.size(); ++r) {
      Grid().UserWrite(kReorderNewInjection, static_cast<int>(r) + 1, rows[r].first);
      Grid().UserWrite(kReorderNewFlowCell, static_cast<int>(r) + 1, rows[r].second);
    }
  }
  std::string PressOk() {
    host.messages.clear();
    const bool closes = ReorderOkClick(a);
    EXPECT_EQ(closes, a.Page.Reorder.CloseAllowed);
    if (closes) return {};
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages.back().caption, "Reorder error");
    return host.messages.back().text;
  }

  RecordingHost host;
  Analysis a{host};
};

TEST_F(ReorderTest, TheTableShowsEveryCurveWithItsNumbersTwice) {
  EXPECT_FALSE(ReorderItemClick(a));  // nothing loaded
  Load({{1, 1}, {1, 2}, {2, 1}});
  ASSERT_TRUE(ReorderItemClick(a));
  EXPECT_EQ(Grid().RowCount(), 4);
  EXPECT_EQ(Grid().Text(0, 0), "Curve");
  EXPECT_EQ(Grid().Text(kReorderNewFlowCell, 0), "New Fc");
  EXPECT_EQ(Grid().Text(0, 3), "3");
  EXPECT_EQ(Grid().Text(kReorderOldInjection, 3), "2");
  EXPECT_EQ(Grid().Text(kReorderNewFlowCell, 2), "2");
  // Only the new numbers can be typed.
  EXPECT_FALSE(Grid().CanWrite(kReorderOldInjection, 1));
  EXPECT_FALSE(Grid().CanWrite(kReorderOldFlowCell, 1));
  EXPECT_TRUE(Grid().CanWrite(kReorderNewInjection, 1));
  EXPECT_TRUE(Grid().CanWrite(kReorderNewFlowCell, 1));
}

TEST_F(ReorderTest, EachCheckRefusesOkWithItsMessage) {
  Load({{1, 1}, {2, 1}, {3, 2}});
  ASSERT_TRUE(ReorderItemClick(a));
  Type({{"1", "1"}, {"0", "1"}, {"2", "1"}});
  EXPECT_EQ(PressOk(), "Invalid inj num for curve 2");
  Type({{"1", "1"}, {"x", "1"}, {"2", "1"}});
  EXPECT_EQ(PressOk(), "Invalid inj num for curve 2");
  Type({{"1", "1"}, {"2", "5"}, {"2", "1"}});
  EXPECT_EQ(PressOk(), "Invalid fc num for curve 2");
  Type({{"1", "1"}, {"2", "1"}, {"3", ""}});
  EXPECT_EQ(PressOk(), "Invalid fc num for curve 3");
  Type({{"1", "1"}, {"3", "1"}, {"3", "2"}});
  EXPECT_EQ(PressOk(), "Inj not used: 2");
  // A number far beyond the rows is a gap too, found at once.
  Type({{"1", "1"}, {"2", "1"}, {"2000000000", "2"}});
  EXPECT_EQ(PressOk(), "Inj not used: 3");
  Type({{"1", "1"}, {"1", "1"}, {"2", "1"}});
  EXPECT_EQ(PressOk(), "Duplicate entries for curves 1, 2");
  Type({{"1", "1"}, {"2", "1"}, {"2", "1"}});
  EXPECT_EQ(PressOk(), "Duplicate entries for curves 2, 3");
  // Cancel lets the dialog close and changes nothing.
  ReorderCancelClick(a);
  EXPECT_TRUE(a.Page.Reorder.CloseAllowed);
  EXPECT_EQ(a.Store.Info().Injection, (std::vector<int>{1, 2, 3}));
}

TEST_F(ReorderTest, AValidTableRenumbersTheCurvesAndRunsThePipeline) {
  Load({{1, 1}, {2, 1}, {3, 1}, {4, 1}});
  a.Store.Raw().CurveFlags[3] |= CurveHidden;
  ASSERT_TRUE(ReorderItemClick(a));
  Type({{"1", "1"}, {"1", "2"}, {" 2", "1"}, {"+2", "3"}});
  EXPECT_EQ(PressOk(), "");
  ApplyReorder(a);
  EXPECT_FALSE(a.Page.Reorder.Open);
  EXPECT_EQ(a.Store.Info().Injection, (std::vector<int>{1, 1, 2, 2}));
  EXPECT_EQ(a.Store.Info().FlowCell, (std::vector<int>{1, 2, 1, 3}));
  // The hidden mark stays with its curve, and the tables hold the two injections.
  EXPECT_TRUE(IsHidden(a.Store.Raw().CurveFlags[3]));
  const CellTable& conc = a.Page.Data.SchemeGrid;
  EXPECT_FALSE(conc.Blocked(1, 2));
  EXPECT_TRUE(conc.Blocked(1, 3));
  EXPECT_TRUE(a.Store.Slot(StageCut).Allocated());
}

}  // namespace
}  // namespace delvorin::testing
