// Number cells in error: named, kept as typed, and not used as the number the lenient
// parse would make of them.
#include "core/cell_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/analysis.h"
#include "core/pages/compound_handlers.h"
#include "core/scheme.h"
#include "core/stages/scale.h"
#include "fit/number_text.h"
#include "support/recording_host.h"
#include "support/synthetic_run.h"

namespace delvorin::testing {
namespace {

class CellChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<TestCurve> curves;
    for (int n = 1; n <= 6; ++n)
      curves.push_back(SampledCurve(1, n, 0.0, 1.0, 5, [](double t) { return t; }));
    ASSERT_TRUE(LoadCurves(a, curves));
    LayoutScheme(a);
  }
  void Type(CellTable& table, const char* cell, const std::string& text) {
    const CellPos pos = *ParseCellName(cell);
    table.UserWrite(pos.col, pos.row, text);
  }
  CellTable& Conc() { return a.Page.Data.SchemeGrid; }

  RecordingHost host;
  Analysis a{host};
};

// The slips of the issue: none becomes an amount, a blank or a solvent standard; each is left
// out (no concentration) and named, with its text as typed.
TEST_F(CellChecksTest, ConcentrationSlipsAreLeftOutAndNamed) {
  const std::vector<std::pair<const char*, const char*>> typed = {
      {"A1", "31n32n"}, {"A2", "27.71n55.43n"}, {"A3", "abc"},
      {"A4", "3.5x"},   {"A5", "-5n"},          {"A6", "250n"}};
  for (const auto& [cell, text] : typed) Type(Conc(), cell, text);
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(ConcentrationOfInjection(a, n), kNoConcentrationCode) << typed[n - 1].second;
    EXPECT_EQ(Conc().Text(1, n), typed[static_cast<size_t>(n - 1)].second);
  }
  EXPECT_DOUBLE_EQ(ConcentrationOfInjection(a, 6), 250e-9);

  const std::vector<CellProblem> problems = CellProblems(a);
  ASSERT_EQ(problems.size(), 5u);
  EXPECT_EQ(problems[0].text, "A1: '31n32n' is not a concentration");
  EXPECT_EQ(problems[4].text, "A5: '-5n' is not a concentration");
  EXPECT_STREQ(problems[0].page, "Data");
  EXPECT_STREQ(problems[0].table, "SchemeGrid");
  EXPECT_EQ(problems[3].cell, (CellPos{1, 4}));
  const std::string panel = SchemeWarningText(a);
  EXPECT_NE(panel.find("A2: '27.71n55.43n' is not a concentration\n"), std::string::npos);
  EXPECT_NE(panel.find("left out until their cells are corrected"), std::string::npos);
  // The tool tip says what the cell accepts.
  EXPECT_NE(Conc().CellError(1, 1).find("dilution position"), std::string::npos);

  // Mended, the cell reads as typed and the panel empties.
  for (const char* cell : {"A1", "A2", "A3", "A4", "A5"}) Type(Conc(), cell, "0");
  EXPECT_TRUE(CellProblems(a).empty());
  EXPECT_EQ(SchemeWarningText(a), "");
  EXPECT_EQ(ConcentrationOfInjection(a, 1), 0.0);
}

// An error cell is no code: its analyte cell stays open with its number, so that mending
// the slip keeps the analyte; a code typed on purpose blocks it.
TEST_F(CellChecksTest, AnalyteCellOfAnErrorCellStaysOpen) {
  CellTable& analytes = a.Page.Compound.AnalyteSchemeGrid;
  analytes.SetText(1, 1, "2");
  Type(Conc(), "A1", "3.5x");
  EXPECT_FALSE(analytes.Blocked(1, 1));
  EXPECT_EQ(analytes.Text(1, 1), "2");
  Type(Conc(), "A2", "x");
  EXPECT_TRUE(analytes.Blocked(1, 2));
  // Blocked cells are never in error: their text is not read.
  Type(analytes, "A3", "two");
  ASSERT_EQ(CellProblems(a).size(), 2u);
  EXPECT_EQ(CellProblems(a)[1].text, "A3: 'two' is not an analyte number");
}

TEST_F(CellChecksTest, MolecularWeightInErrorReadsAsAnEmptyCell) {
  CellTable& compounds = a.Page.Compound.CompoundGrid;
  Type(compounds, "B1", "150000");
  EXPECT_EQ(MolecularWeightOfInjection(a, 1), 150000.0);
  Type(compounds, "B1", "150kDa");  // the lenient parse reads 150
  EXPECT_EQ(MolecularWeightOfInjection(a, 1), 1.0);
  EXPECT_EQ(compounds.Text(kCompoundWeight, 1), "150kDa");
  const std::vector<CellProblem> problems = CellProblems(a);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_STREQ(problems[0].table, "CompoundGrid");
  EXPECT_EQ(problems[0].text, "B1: '150kDa' is not a molecular weight");
  // The name column holds any text.
  Type(compounds, "A1", "31n32n");
  EXPECT_EQ(CellProblems(a).size(), 1u);
}

}  // namespace
}  // namespace delvorin::testing
