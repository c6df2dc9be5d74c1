// The Bound page's "Each step" in the method file: its line only when on, read back.
#include "method_lines_fixture.h"

namespace delvorin::testing {
namespace {

TEST_F(MethodLinesTest, BoundEachStepIsWrittenOnlyWhenOnAndReadBack) {
  a.Page.Bound.BoundCheck.Checked = true;
  a.Page.Bound.StartBoundBox.Text = "80";
  a.Page.Bound.StopBoundBox.Text = "88";
  std::string off;
  WriteBoundLines(off, a);
  EXPECT_EQ(off, "Bound: 80\t88\n");

  a.Page.Bound.BoundPerStepCheck.Checked = true;
  std::string on;
  WriteBoundLines(on, a);
  EXPECT_EQ(on, "BoundEachStep: 1\nBound: 80\t88\n");

  a.Page.Bound = BoundPage{};
  EXPECT_TRUE(Read(on).empty());
  EXPECT_TRUE(a.Page.Bound.BoundPerStepCheck.Checked);
  EXPECT_TRUE(a.Page.Bound.BoundCheck.Checked);
  EXPECT_EQ(a.Page.Bound.StopBoundBox.Text, "88");

  // Switched on without "Calc": the choice is kept all the same.
  a.Page.Bound = BoundPage{};
  a.Switch.Bound = false;
  a.Page.Bound.BoundPerStepCheck.Checked = true;
  std::string alone;
  WriteBoundLines(alone, a);
  EXPECT_EQ(alone, "BoundEachStep: 1\n");
  a.Page.Bound = BoundPage{};
  EXPECT_TRUE(Read(alone).empty());
  EXPECT_TRUE(a.Page.Bound.BoundPerStepCheck.Checked);
  EXPECT_FALSE(a.Page.Bound.BoundCheck.Checked);
}

}  // namespace
}  // namespace delvorin::testing
