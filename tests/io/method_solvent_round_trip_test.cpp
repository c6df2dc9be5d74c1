// The solvent and bound lines written from the example's everyday chain, read back into the
// same data and written again: the same text, the same corrected curves and bound
// responses, with a standard and a bound point excluded by the user.
#include <gtest/gtest.h>

#include <string>

#include "core/flags.h"
#include "core/stages/bound.h"
#include "method_solvent_fixture.h"

namespace delvorin::testing {
namespace {

void ExpectSameSlot(const Analysis& x, const Analysis& y, int k) {
  const StageBuffer& a = x.Store.Slot(k);
  const StageBuffer& b = y.Store.Slot(k);
  ASSERT_EQ(a.CurveCount, b.CurveCount) << "slot " << k;
  for (int c = 0; c < a.CurveCount; ++c) {
    const auto i = static_cast<size_t>(c);
    ASSERT_EQ(a.RawCurve[i], b.RawCurve[i]);
    ASSERT_EQ(a.PointCount[i], b.PointCount[i]);
    EXPECT_EQ(a.CurveFlags[i] & (CurveExcluded | StandardExcluded),
              b.CurveFlags[i] & (CurveExcluded | StandardExcluded));
    for (int j = 0; j < a.PointCount[i]; ++j) {
      const auto jj = static_cast<size_t>(j);
      ASSERT_EQ(a.Y(c)[jj], b.Y(c)[jj]) << "slot " << k << " curve " << c << " point " << j;
      ASSERT_EQ(a.X(c)[jj], b.X(c)[jj]) << "slot " << k << " curve " << c << " point " << j;
    }
  }
}

// The first standard of flow cell 2 excluded on the chart, and the first bound point
// excluded on the Bound page, as the user's double clicks leave them.
void ExcludeAStandardAndABoundPoint(Analysis& a) {
  const Standard& standard = a.Standards.Lists[2].at(0);
  ASSERT_GE(standard.CurveMark, 0);
  a.Store.Raw().CurveFlags[static_cast<size_t>(standard.CurveMark)] |= StandardExcluded;
  a.RunPipeline(StageSolvent);
  const StageBuffer& bound = a.Store.Slot(StageBound);
  ASSERT_GT(bound.CurveCount, 0);
  a.Store.Raw().CurveFlags[static_cast<size_t>(bound.RawCurve[0])] |= CurveExcluded;
  PropagateExclusion(a);
}

TEST(MethodSolventRoundTrip, ExampleChainWritesReadsAndWritesTheSame) {
  ExampleAnalysis before(true);
  ASSERT_TRUE(before.host.messages.empty()) << before.host.messages[0].text;
  ASSERT_TRUE(before.a.Switch.Solvent);
  ExcludeAStandardAndABoundPoint(before.a);
  ASSERT_TRUE(before.a.Standards.Calibration[2].has_value());
  const std::string written = before.OurLines();
  // What the lines hold: the window and type, eight standards per flow cell with the
  // excluded one starred and listed, the bound table with its "X".
  EXPECT_EQ(written.rfind("DMSO: 30\t80\tpoly2\nStandards: 8\t0\t8\t8\t8\n", 0), 0u) << written;
  EXPECT_NE(written.find("*"), std::string::npos);
  EXPECT_NE(written.find("Rejected:\n" + std::to_string(before.a.Standards.Lists[2][0].CurveMark) +
                         "\n\n"),
            std::string::npos);
  EXPECT_NE(written.find("Bound: 80\t88\nPoint\tInj\tFc\tName\tConc\tResponse\tExclude\n1\t"),
            std::string::npos);
  EXPECT_NE(written.find("\tX\n"), std::string::npos);

  ExampleAnalysis after(false);
  ASSERT_FALSE(after.a.Switch.Solvent);
  const auto problems = after.Read(written, true);
  EXPECT_TRUE(problems.empty()) << problems[0];
  EXPECT_TRUE(after.host.messages.empty()) << after.host.messages[0].text;
  EXPECT_EQ(after.OurLines(), written);
  for (int k : {StageSolvent, StageBlank, StageBound}) ExpectSameSlot(before.a, after.a, k);
  EXPECT_EQ(after.a.Standards.PairsUsed, before.a.Standards.PairsUsed);
}

TEST(MethodSolventRoundTrip, LinearCorrectionWithoutBoundWritesItsOwnLinesOnly) {
  ExampleAnalysis before(true, {"DMSOGroup=1", "BoundCheck=0"});
  ASSERT_TRUE(before.a.Switch.Solvent);
  const std::string written = before.OurLines();
  EXPECT_EQ(written.rfind("DMSO: 30\t80\tlinear\n", 0), 0u);
  EXPECT_EQ(written.find("Bound:"), std::string::npos);
  EXPECT_EQ(written.find("Rejected:"), std::string::npos);
  EXPECT_EQ(written.substr(written.size() - 2), "\n\n");

  ExampleAnalysis after(false);
  after.Read(written, true);
  EXPECT_EQ(after.OurLines(), written);
  ExpectSameSlot(before.a, after.a, StageSolvent);
}

// Every cut of the written lines, and every line with its last character gone, reads
// without leaving the text or the loaded curves.
TEST(MethodSolventRoundTrip, CutAndDamagedLinesReadWithinBounds) {
  ExampleAnalysis before(true);
  ExcludeAStandardAndABoundPoint(before.a);
  const std::string written = before.OurLines();
  ExampleAnalysis after(false);
  auto read = [&](const std::string& text) {
    MethodText t(text);
    MethodReadState s{.a = after.a, .text = t};
    s.dataLoaded = true;
    ReadMethodSettings(s);
    EXPECT_TRUE(t.AtEnd());
  };
  for (size_t cut = 0; cut <= written.size(); ++cut) read(written.substr(0, cut));
  for (size_t end = written.find('\n'); end != std::string::npos;
       end = written.find('\n', end + 1)) {
    std::string damaged = written;
    if (end > 0 && damaged[end - 1] != '\n') damaged.erase(end - 1, 1);
    read(damaged);
  }
}

TEST(MethodSolventRoundTrip, NothingIsWrittenWithBothStagesOff) {
  ExampleAnalysis e(false);
  EXPECT_EQ(e.OurLines(), "");
}

}  // namespace
}  // namespace delvorin::testing
