// The contents of the printed report's tables on a kinetics run with its bound responses
// fitted: analytes, injections, affinity (with a second site), percent bound and kinetics.
#include "core/report/report_tables.h"

#include <gtest/gtest.h>

#include "core/affinity_flags.h"
#include "core/analysis.h"
#include "core/control_registry.h"
#include "fit/fit_status.h"
#include "support/kinetic_run.h"
#include "support/recording_host.h"

namespace delvorin::testing {
namespace {

class ReportTablesTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so host exists before a is constructed with it; each
  // test then starts from a reset analysis with the kinetic run loaded, and a failed load is
  // recorded without stopping the test body.
  ReportTablesTest() : a(host) {
    a.Reset();
    EXPECT_TRUE(LoadKineticRun(a));
  }
  // SetControl returns an empty string when the control takes the value and a message when it
  // refuses; the ASSERT ends only this helper, not the calling test.
  void Set(const char* name, const char* value) { ASSERT_EQ(SetControl(a, name, value), ""); }
  // Bound responses over 60 to 68 s with the affinity fit switched on; rerunning from StageRaw
  // makes every later stage see the new settings.
  void FitBound() {
    Set("StartBoundBox", "60");
    Set("StopBoundBox", "68");
    Set("BoundCheck", "1");
    Set("FitCheck", "1");
    a.RunPipeline(StageRaw);
  }
  RecordingHost host;
  Analysis a;
};

TEST_F(ReportTablesTest, AnalyteAndInjectionTables) {
  // Row 0 is the header, so row 1 is the first analyte; the leading blanks test that the table
  // trims them.
  a.Page.Compound.CompoundGrid.SetText(kCompoundWeight, 1, "  350");
  const DirectTable analytes = AnalyteReportTable(a);
  EXPECT_EQ(analytes.Caption, "Analytes");
  ASSERT_EQ(analytes.Rows.size(), 2u);  // header and one analyte
  EXPECT_EQ(analytes.Rows[1][1], "Analyte 1");
  EXPECT_EQ(analytes.Rows[1][2], "350");  // leading blanks dropped

  // Hiding scheme cell (1, 2) makes that injection's entry a row of dashes instead of its
  // concentration.
  a.Page.Data.SchemeGrid.SetHidden(1, 2, true);
  DirectTable injections = InjectionReportTable(a);
  EXPECT_EQ(injections.Caption, "Injections");
  ASSERT_GE(injections.Rows.size(), 5u);
  EXPECT_EQ(injections.Rows[1][1], "25n");
  EXPECT_EQ(injections.Rows[2][1], "------");

  // With two analytes a data cell names its analyte first.
  a.Page.Compound.CompoundGrid.SetSize(4, 3);
  a.Page.Compound.CompoundGrid.SetText(kCompoundName, 2, "B");
  // The analyte scheme grid is sized like the data scheme grid so that every injection cell has an
  // analyte cell.
  a.Page.Compound.AnalyteSchemeGrid.SetSize(a.Page.Data.SchemeGrid.ColCount(),
                                            a.Page.Data.SchemeGrid.RowCount());
  // Injection cell (1, 1) now belongs to analyte 2, so its entry is prefixed "2 - ".
  a.Page.Compound.AnalyteSchemeGrid.SetText(1, 1, "2");
  injections = InjectionReportTable(a);
  EXPECT_EQ(injections.Rows[1][1], "2 - 25n");
  EXPECT_EQ(injections.Rows[2][1], "------");
  EXPECT_EQ(injections.Rows[0][1], a.Page.Data.SchemeGrid.Text(1, 0));  // header as it is
}

TEST_F(ReportTablesTest, AffinityTableGainsSecondSiteColumnsAndPercentBoundHasAColumnPerCell) {
  FitBound();
  TableText t = AffinityReportTable(a, 1);
  EXPECT_EQ(t.Title, "Affinity results: Flow cell 1");
  ASSERT_EQ(t.Columns.size(), 3u);
  EXPECT_EQ(t.Columns[1][0], "KD");
  EXPECT_EQ(t.Columns[2][0], "Rmax (RU)");
  // Three rows: the header, the analyte's values and the line of confidence intervals.
  ASSERT_EQ(t.Columns[0].size(), 3u);
  EXPECT_EQ(t.Columns[0][1], "Analyte 1");
  EXPECT_NE(t.Columns[1][1], "---");        // fitted
  EXPECT_EQ(t.Columns[0][2], "  95 % CI");  // the fit's intervals under its values
  EXPECT_EQ(t.Columns[1][2].front(), '[');

  // A second site fitted on the analyte's record.
  StageBuffer& records = a.Store.Slot(StageAffinity);
  // The affinity stage must have filled its records before they can be edited by hand.
  ASSERT_TRUE(records.Allocated());
  // Flag 6 of record 0 marks a fitted second site and X[5] gives it a value, which adds the KD2
  // and Rmax2 columns.
  records.PointFlags(0)[6] |= kRecordFitted;
  records.X(0)[5] = 2e-6;
  t = AffinityReportTable(a, 1);
  ASSERT_EQ(t.Columns.size(), 5u);
  EXPECT_EQ(t.Columns[3][0], "KD2");
  EXPECT_EQ(t.Columns[4][0], "Rmax2 (RU)");
  EXPECT_FALSE(t.Columns[3][1].empty());
  EXPECT_NE(t.Columns[3][1], "---");

  // The percent bound table stays empty until CalcBoundCheck is on.
  EXPECT_TRUE(PercentBoundReportTable(a).Empty());
  Set("CalcBoundCheck", "1");
  const TableText percent = PercentBoundReportTable(a);
  EXPECT_EQ(percent.Title, "Percent Bound");
  ASSERT_EQ(percent.Columns.size(), 2u);
  // The first column labels the rows, and each further column holds one flow cell's values.
  EXPECT_EQ(percent.Columns[0],
            (std::vector<std::string>{"[Protein]", "[Drug]", "Analyte", "Analyte 1"}));
  EXPECT_EQ(percent.Columns[1][0], "680uM");
  EXPECT_EQ(percent.Columns[1][1], "10uM");
  EXPECT_EQ(percent.Columns[1][2], "Flow cell 1");
}

TEST_F(ReportTablesTest, KineticsTableFollowsTheModel) {
  // No kinetic model is selected yet, so there is no table.
  EXPECT_TRUE(KineticsReportTable(a, 1).Empty());  // no model
  Set("KinkakdButton", "1");
  a.RunPipeline(StageRaw);
  TableText t = KineticsReportTable(a, 1);
  EXPECT_EQ(t.Title, "Kinetics results: Flow cell 1");
  ASSERT_EQ(t.Columns.size(), 5u);
  EXPECT_EQ(t.Columns[0][0], "Analyte");
  EXPECT_EQ(t.Columns[1][0], "k^a^ (1/(M\xC2\xB7s))");
  EXPECT_EQ(t.Columns[3][0], "R^max^ (RU)");
  EXPECT_EQ(t.Columns[4][0], "K^D");
  ASSERT_GE(t.Columns[0].size(), 2u);
  // rfind with position 0 checks that the cell starts with the analyte's name.
  EXPECT_EQ(t.Columns[0][1].rfind("Analyte 1", 0), 0u);
  // Every column has one entry per row, the header included.
  for (const auto& column : t.Columns) EXPECT_EQ(column.size(), t.Columns[0].size());
  EXPECT_FALSE(t.Columns[1][1].empty());  // ka's text
  EXPECT_FALSE(t.Columns[4][1].empty());  // ka > 0: a KD

  // Each model button changes the column count: three columns here, six for the model selected
  // next.
  Set("KinkdButton", "1");
  a.RunPipeline(StageRaw);
  t = KineticsReportTable(a, 1);
  ASSERT_EQ(t.Columns.size(), 3u);
  EXPECT_EQ(t.Columns[2][0], "t^1/2^ (s)");
  Set("KinkmkakdButton", "1");
  a.RunPipeline(StageRaw);
  EXPECT_EQ(KineticsReportTable(a, 1).Columns.size(), 6u);
  EXPECT_TRUE(KineticsReportTable(a, 2).Empty());  // flow cell 2 has no model
}

// A fit that did not converge is said so in a "Status" column, with its values written
// without sds; computed intervals stand on a "95 % CI" line below the values.
TEST_F(ReportTablesTest, FailedFitsAndIntervalsInTheTables) {
  Set("KinkakdButton", "1");
  FitBound();
  TCurveKinetics& r = a.Store.Info().Kinetics[0];
  // Marks the group as fitted but stopped at the iteration limit, which adds a Status column and
  // writes KD as "n.d.".
  r.GroupFitted = 1;
  r.GroupStatus = FitIterationLimit;
  TableText t = KineticsReportTable(a, 1);
  ASSERT_EQ(t.Columns.size(), 6u);
  EXPECT_EQ(t.Columns[5], (std::vector<std::string>{"Status", "Iteration limit reached"}));
  EXPECT_EQ(t.Columns[4][1], "n.d.");
  // No '(' means the value is written without an sd in parentheses.
  EXPECT_EQ(t.Columns[1][1].find('('), std::string::npos);

  r.GroupStatus = FitOk;
  // With the status OK again the Status column goes away, and the ka interval adds a "95 % CI" row
  // below the values.
  r.Block(BlockKa).Ci = {9e4, 1.1e5, 1, 1, 1};
  t = KineticsReportTable(a, 1);
  ASSERT_EQ(t.Columns.size(), 5u);
  EXPECT_EQ(t.Columns[0], (std::vector<std::string>{"Analyte", "Analyte 1", "  95 % CI"}));
  EXPECT_EQ(t.Columns[1][2], "[90000, 1.1e5]");

  AffinityCellSettings& cell = a.Page.Affinity.Settings(1);
  cell.AnalyteFits.assign(1, {});
  // One analyte fit, marked fitted, that stopped with its limit exceeded.
  cell.AnalyteFits[0] = {{}, {}, true, FitLimitExceeded};
  t = AffinityReportTable(a, 1);
  ASSERT_EQ(t.Columns.size(), 4u);
  EXPECT_EQ(t.Columns[3], (std::vector<std::string>{"Status", "Limit exceeded"}));
  EXPECT_EQ(t.Columns[1][1].find('('), std::string::npos);
  cell.AnalyteFits[0].Status = FitOk;
  // An interval open above is written as a limit in both the value row and the interval row.
  cell.AnalyteFits[0].Ci[0] = {1e-8, 0, 1, 1, 0};
  t = AffinityReportTable(a, 1);
  ASSERT_EQ(t.Columns.size(), 3u);
  EXPECT_EQ(t.Columns[1][1], ">10nM");  // open above: a limit, not value(sd)
  EXPECT_EQ(t.Columns[1][2], ">10nM");
}

}  // namespace
}  // namespace delvorin::testing
