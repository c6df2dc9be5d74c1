// The solvent and bound lines of the method file read from hand-written text: both value
// forms, the standards with their rejected marks, the rejected curves, the bound table's
// excluded curves, and lines that do not read.
#include <gtest/gtest.h>

#include "core/flags.h"
#include "core/stages/reference.h"
#include "method_solvent_fixture.h"

namespace delvorin::testing {
namespace {

int CurveOf(const Analysis& a, int injection, int flowCell) {
  const CurveInfo& info = a.Store.Info();
  for (size_t c = 0; c < info.FlowCell.size(); ++c)
    if (info.FlowCell[c] == flowCell && info.Injection[c] == injection) return static_cast<int>(c);
  return -1;
}

bool Has(const Analysis& a, int curve, int32_t flag) {
  return (a.Store.Raw().CurveFlags[static_cast<size_t>(curve)] & flag) != 0;
}

TEST(MethodSolventKeys, DmsoLineInBothFormsSetsWindowTypeAndSwitch) {
  struct Case {
    const char* text;
    int version;
    int item;
    const char* start;
    const char* stop;
  };
  const Case cases[] = {
      {"DMSO: 30\t80\tlinear\n", 200, 1, "30", "80"},
      {"DMSO: 12,5\t40\tpoly2\n", 200, 2, "12,5", "40"},
      {"DMSO: 30, 80, linear\n", 105, 1, "30", "80"},
      {"DMSO: 1.5, 9, poly2\n", 105, 2, "1.5", "9"},
      // Boxes left empty are written empty and read back empty.
      {"DMSO: \t\tlinear\n", 200, 1, "", ""},
  };
  for (const Case& c : cases) {
    BareAnalysis b;
    EXPECT_TRUE(b.Read(c.text, c.version).empty()) << c.text;
    const DmsoPage& page = b.a.Page.Dmso;
    EXPECT_EQ(page.DMSOGroup.ItemIndex, c.item) << c.text;
    EXPECT_EQ(b.a.Standards.FitOrder, c.item) << c.text;
    EXPECT_EQ(page.StartDMSOBox.Text, c.start) << c.text;
    EXPECT_EQ(page.StopDMSOBox.Text, c.stop) << c.text;
    EXPECT_TRUE(b.a.Switch.Solvent) << c.text;
    EXPECT_TRUE(b.a.WindowSetByUser[StageSolvent]) << c.text;
    EXPECT_FALSE(page.DMSOFileBox.Enabled) << c.text;
  }
  // The tab form in an old file, and a line without its type, do not read.
  for (const auto& [text, version] :
       {std::pair{"DMSO: 30\t80\tlinear\n", 105}, std::pair{"DMSO: 30\t80\n", 200}}) {
    BareAnalysis b;
    EXPECT_EQ(b.Read(text, version).size(), 1u) << text;
    EXPECT_FALSE(b.a.Switch.Solvent) << text;
    EXPECT_EQ(b.a.Page.Dmso.DMSOGroup.ItemIndex, 0) << text;
    EXPECT_EQ(b.a.Page.Dmso.StartDMSOBox.Text, "") << text;
  }
}

TEST(MethodSolventKeys, DmsoSourceChoosesTheFileAndKeepsTheWindowAndFitOrder) {
  BareAnalysis b;
  b.a.Page.Dmso.StartDMSOBox.Text = "3";
  EXPECT_TRUE(b.Read("DMSOSource: /data/standards.dlv\n").empty());
  const DmsoPage& page = b.a.Page.Dmso;
  EXPECT_EQ(page.DMSOFileBox.Text, "/data/standards.dlv");
  EXPECT_TRUE(page.DMSOFileBox.Enabled);
  EXPECT_EQ(page.DMSOGroup.ItemIndex, 3);
  EXPECT_TRUE(b.a.Switch.Solvent);
  EXPECT_EQ(page.StartDMSOBox.Text, "3");

  // In the writer's order the DMSO line gives the fit order of the file's standards; in
  // the other order the same.
  for (const char* text :
       {"DMSO: 30\t80\tlinear\nDMSOSource: s.dlv\n", "DMSOSource: s.dlv\nDMSO: 30\t80\tlinear\n"}) {
    BareAnalysis c;
    c.Read(text);
    EXPECT_EQ(c.a.Page.Dmso.DMSOGroup.ItemIndex, 3) << text;
    EXPECT_EQ(c.a.Standards.FitOrder, 1) << text;
    EXPECT_EQ(c.a.Page.Dmso.StartDMSOBox.Text, "30") << text;
  }
}

TEST(MethodSolventKeys, StandardsAreKeptWithTheirDataOrWhenTheyComeFromAFile) {
  const std::string standards =
      "Standards: 3\t0\t3\t2\t0\n"
      "-100.0000\t0.0000\t100.5000\n"
      "-2.0000\t0.1000*\t2.0000\n"
      "-5.0000*\t0.2500\n"
      "\n";
  {
    // Without the data the standards of the data are dropped (the data will give them).
    BareAnalysis b;
    EXPECT_TRUE(b.Read("DMSO: 30\t80\tlinear\n" + standards).empty());
    for (const auto& list : b.a.Standards.Lists) EXPECT_TRUE(list.empty());
  }
  {
    // Standards of a file exist only in the method: kept even without the data.
    BareAnalysis b;
    EXPECT_TRUE(b.Read("DMSO: 30\t80\tlinear\nDMSOSource: s.dlv\n" + standards).empty());
    const SolventStandards& st = b.a.Standards;
    ASSERT_EQ(st.Lists[0].size(), 3u);
    ASSERT_EQ(st.Lists[2].size(), 3u);
    ASSERT_EQ(st.Lists[3].size(), 2u);
    EXPECT_TRUE(st.Lists[1].empty() && st.Lists[4].empty());
    EXPECT_DOUBLE_EQ(st.Lists[0][2].Value, 100.5);
    EXPECT_DOUBLE_EQ(st.Lists[2][1].Value, 0.1);
    EXPECT_EQ(st.Lists[2][1].CurveMark, kStandardRejected);
    EXPECT_EQ(st.Lists[2][0].CurveMark, kStandardFromFile);
    EXPECT_EQ(st.Lists[3][0].CurveMark, kStandardRejected);
    EXPECT_EQ(st.Lists[0][0].Injection, -1);
  }
  {
    // The old form: values followed by ", ", a comma as decimal separator.
    BareAnalysis b;
    EXPECT_TRUE(b.Read("DMSOSource: s.dlv\nStandards: 2, 2, 0, 0, 0\n1,5, -2,25\n"
                       "0,5*, 0,75\n",
                       105)
                    .empty());
    ASSERT_EQ(b.a.Standards.Lists[1].size(), 2u);
    EXPECT_DOUBLE_EQ(b.a.Standards.Lists[0][1].Value, -2.25);
    EXPECT_EQ(b.a.Standards.Lists[1][0].CurveMark, kStandardRejected);
    EXPECT_DOUBLE_EQ(b.a.Standards.Lists[1][1].Value, 0.75);
  }
}

TEST(MethodSolventKeys, StandardsBlockThatEndsEarlyGivesItsLineBack) {
  // Counts far beyond what follows: the block takes the two values there are, notes the
  // shortfall and the next key line is read as one.
  BareAnalysis b;
  const auto problems = b.Read(
      "DMSOSource: s.dlv\n"
      "Standards: 2000000000\t2000000000\t0\t0\t0\n"
      "1.0\t2.0\n"
      "Bound: 80\t88\n");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("fewer standards"), std::string::npos);
  EXPECT_EQ(b.a.Standards.Lists[0].size(), 2u);
  EXPECT_TRUE(b.a.Standards.Lists[1].empty());
  EXPECT_EQ(b.a.Page.Bound.StartBoundBox.Text, "80");

  // Counts that do not read: nothing taken, the standards lines pass as lines without keys.
  for (const char* counts :
       {"Standards: 1\t1\t0\n", "Standards: 1\tx\t0\t0\t0\n", "Standards: 1\t-1\t0\t0\t0\n"}) {
    BareAnalysis c;
    EXPECT_EQ(c.Read(std::string("DMSOSource: s.dlv\n") + counts + "1.0\n2.0\n").size(), 1u)
        << counts;
    for (const auto& list : c.a.Standards.Lists) EXPECT_TRUE(list.empty()) << counts;
  }
  // More values than counted: the extra ones are left and noted.
  BareAnalysis d;
  EXPECT_EQ(d.Read("DMSOSource: s.dlv\nStandards: 1\t0\t0\t0\t0\n1.0\t2.0\n").size(), 1u);
  EXPECT_EQ(d.a.Standards.Lists[0].size(), 1u);
}

TEST(MethodSolventKeys, RejectedCurvesAreMarkedOnlyWithTheDataAndAsManyAsStarsRead) {
  ExampleAnalysis e(false);
  const int first = CurveOf(e.a, 2, 2);
  const int second = CurveOf(e.a, 3, 3);
  const int third = CurveOf(e.a, 4, 4);
  ASSERT_GE(std::min({first, second, third}), 0);
  const std::string text = "Standards: 1\t1\t1\t0\t0\n0.0000\n1.0000*\n2.0000*\nRejected:\n" +
                           std::to_string(first) + "\t" + std::to_string(second) + "\t" +
                           std::to_string(third) + "\n\n";
  auto problems = e.Read(text, true);
  // Two stars: two curves; the third number is one too many.
  EXPECT_EQ(problems.size(), 1u);
  EXPECT_TRUE(Has(e.a, first, StandardExcluded));
  EXPECT_TRUE(Has(e.a, second, StandardExcluded));
  EXPECT_FALSE(Has(e.a, third, StandardExcluded));

  ExampleAnalysis without(false);
  MethodText t(text);
  MethodReadState s{.a = without.a, .text = t};
  ReadMethodSettings(s);
  EXPECT_FALSE(Has(without.a, first, StandardExcluded));

  // Numbers beyond the loaded curves change nothing; a missing number list is noted and
  // the next line is read as a key line.
  ExampleAnalysis bad(false);
  problems = bad.Read("Standards: 1\t1\t0\t0\t0\n0.0\n1.0*\nRejected:\n999999\n", true);
  EXPECT_TRUE(problems.empty());
  problems = bad.Read("Standards: 1\t1\t0\t0\t0\n0.0\n1.0*\nRejected:\nBound: 1\t2\n", true);
  EXPECT_EQ(problems.size(), 1u);
  EXPECT_EQ(bad.a.Page.Bound.StartBoundBox.Text, "1");
}

TEST(MethodSolventKeys, BoundLineAndTableExcludeTheMarkedCurves) {
  ExampleAnalysis e(false);
  const int marked = CurveOf(e.a, 16, 2);
  const int unmarked = CurveOf(e.a, 15, 3);
  ASSERT_GE(marked, 0);
  ASSERT_GE(unmarked, 0);
  const auto problems = e.Read(
      "Bound: 80\t88\n"
      "Point\tInj\tFc\tName\tConc\tResponse\tExclude\n"
      "1\t16\t2\tAnalyte 1\t1.000e-7\t12.000\tX\n"
      "2\t15\t3\tAnalyte 1\t5.000e-8\t6.000\n"
      "3\t99\t2\tAnalyte 1\t5.000e-8\t6.000\tX\n"
      "\n",
      true);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(e.a.Page.Bound.StartBoundBox.Text, "80");
  EXPECT_EQ(e.a.Page.Bound.StopBoundBox.Text, "88");
  EXPECT_TRUE(e.a.Page.Bound.BoundCheck.Checked);
  EXPECT_TRUE(e.a.WindowSetByUser[StageBound]);
  EXPECT_TRUE(Has(e.a, marked, CurveExcluded));
  EXPECT_FALSE(Has(e.a, unmarked, CurveExcluded));
  // The excluded curve carries its mark into the bound records the run made.
  const StageBuffer& bound = e.a.Store.Slot(StageBound);
  ASSERT_GT(bound.CurveCount, 0);
  for (int c = 0; c < bound.CurveCount; ++c) {
    const int raw = bound.RawCurve[static_cast<size_t>(c)];
    EXPECT_EQ((bound.CurveFlags[static_cast<size_t>(c)] & CurveExcluded) != 0, raw == marked);
  }
}

TEST(MethodSolventKeys, BoundTableEndsAtALineThatIsNoRowAndReadsItAsAKey) {
  // The old form without the data: the window is read, no curve is marked, and a key line
  // that follows the table without the blank line is still read.
  BareAnalysis b;
  const auto problems = b.Read(
      "Bound: 70, 85\n"
      "Point\tInj\tFc\tName\tConc\tResponse\tExclude\n"
      "1\t16\t2\tAnalyte 1\t1.000e-7\t12.000\tX\n"
      "DMSO: 1, 2, linear\n",
      105);
  EXPECT_EQ(problems.size(), 1u);
  EXPECT_EQ(b.a.Page.Bound.StartBoundBox.Text, "70");
  EXPECT_EQ(b.a.Page.Bound.StopBoundBox.Text, "85");
  EXPECT_EQ(b.a.Page.Dmso.StartDMSOBox.Text, "1");

  // A Bound line without its stop: the window and switch keep their start values.
  BareAnalysis c;
  EXPECT_EQ(c.Read("Bound: 80\n").size(), 1u);
  EXPECT_FALSE(c.a.Page.Bound.BoundCheck.Checked);
  EXPECT_FALSE(c.a.Switch.Bound);
}

}  // namespace
}  // namespace delvorin::testing
