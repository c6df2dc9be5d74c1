// The check of the Kinetics table's parameter cells: the limits a fit writes there are the
// table's own texts, while the same texts typed (or left where no fit wrote them) are no
// numbers and are named among the cell problems.
#include <string>
#include <vector>

#include "core/cell_checks.h"
#include "core/kinetics/kinetics_support.h"
#include "core/kinetics/rate_bounds.h"
#include "kinetics_page_fixture.h"

namespace delvorin::testing {
namespace {

// A binding that hardly dissociates (kd 1e-5) at three concentrations on flow cell 2: the
// fit converges with kd within an sd of 0, and its interval has no lower end.
std::vector<SimCurve> Lasting() {
  std::vector<SimCurve> sims;
  const double concs[] = {25e-9, 50e-9, 100e-9};
  for (int i = 0; i < 3; ++i) sims.push_back({2, i + 1, concs[i], 1, 2e5, 1e-5, 50});
  return sims;
}

class KineticsCellCheck : public KineticsPageFixture {
 protected:
  void SetUp() override {
    Load(Lasting(), 0.5, 1);
    Prepare(2, ModelBinding);
    ASSERT_EQ(RunFlowCellFit(a, nullptr).Status, 0);
  }
  std::vector<std::string> KineticsProblems() const {
    std::vector<std::string> texts;
    for (const CellProblem& p : CellProblems(a))
      if (std::string(p.table) == "KineticsGrid") texts.push_back(p.text);
    return texts;
  }
};

// A limit is the table's own text only in the cell where the fit wrote it: the kd limit of
// the fit in SetUp, or a rate the fit left at a bound (put into the records here), shows
// there in place of value(sd); the same text typed, or in another cell, is no number.
TEST_F(KineticsCellCheck, LimitsTheFitWroteAreNoProblemsButTypedOnesAre) {
  const std::string kdLimit = Grid().Text(2, 1);
  ASSERT_EQ(kdLimit.substr(0, 1), "<") << kdLimit;  // the case the check must know
  EXPECT_TRUE(KineticsProblems().empty());

  const double rateLimit = a.Page.Kinetics.Control.RateLimit;
  struct Case {
    const char* what;
    int block;  // a block the fit left at a bound, or -1 for the fit of SetUp
    double value, sd;
    int col;  // 1 ka, 2 kd
    std::string text;
    bool problem;
  };
  const std::vector<Case> cases = {
      {"the kd limit as the table wrote it", -1, 0, 0, 2, kdLimit, false},
      {"another limit in the kd cell", -1, 0, 0, 2, "<5", true},
      {"kd's limit in the ka cell, whose interval is closed", -1, 0, 0, 1, kdLimit, true},
      {"the rate limit in the ka cell", -1, 0, 0, 1, ">1e10", true},
      {"the bound's text in the ka cell", -1, 0, 0, 1, "0 (at bound)", true},
      {"a number", -1, 0, 0, 1, "2e5", false},
      {"a word", -1, 0, 0, 1, "fast", true},
      {"not determined", -1, 0, 0, 1, "n.d.", false},
      {"kd at 0, below two sds", BlockKd, 0, 1.13e-5, 2, "<2.3e-5", false},
      {"kd at 0 without an sd", BlockKd, 0, 0, 2, "0 (at bound)", false},
      {"kd's bound text in the ka cell", BlockKd, 0, 0, 1, "0 (at bound)", true},
      {"ka at the rate limit", BlockKa, rateLimit, 0, 1, ">1e10", false},
      {"ka's limit in the kd cell", BlockKa, rateLimit, 0, 2, ">1e10", true},
  };
  for (const Case& c : cases) {
    if (c.block >= 0) {
      for (int i = 0; i < 3; ++i) {
        ParameterBlock& b = Rec(i).Block(c.block);
        b.Value = c.value;
        b.Sd = c.sd;
        SetBlockText(b, FittedBlockText(Rec(i), c.block, rateLimit));
      }
      RefreshKineticsTable(a);
    }
    const std::string before = Grid().Text(c.col, 1);
    // Where the fit wrote the text, the table shows it as it stands.
    if (c.block >= 0 && !c.problem) {
      EXPECT_EQ(before, c.text) << c.what;
    }
    Grid().SetText(c.col, 1, c.text);
    const std::string cell = c.col == 1 ? "A1" : "B1";
    const std::vector<std::string> expected = {cell + ": '" + c.text + "' is not a number"};
    EXPECT_EQ(KineticsProblems(), c.problem ? expected : std::vector<std::string>{}) << c.what;
    Grid().SetText(c.col, 1, before);
  }
}

TEST_F(KineticsCellCheck, AnIntervalOpenOnOneSideIsTheTablesOwnLimit) {
  // ka's interval as the profiles leave it when they never cross above: only a lower end.
  for (int i = 0; i < 3; ++i) {
    ParameterInterval& ci = Rec(i).Block(BlockKa).Ci;
    ci = {};
    ci.Computed = 1;
    ci.LowDetermined = 1;
    ci.Low = 1.5e5;
  }
  RefreshKineticsTable(a);
  ASSERT_EQ(Grid().Text(1, 1), ">1.5e5");
  EXPECT_TRUE(KineticsProblems().empty());
  // Without that interval the same text is no number.
  for (int i = 0; i < 3; ++i) Rec(i).Block(BlockKa).Ci = {};
  EXPECT_EQ(KineticsProblems(), (std::vector<std::string>{"A1: '>1.5e5' is not a number"}));
}

}  // namespace
}  // namespace delvorin::testing
