// The fit lines of the method file read on their own: the kinetics lines, the fit controls
// and options, the kinetic records, the affinity blocks and the percent calc.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "core/affinity_flags.h"
#include "io/method_fields.h"
#include "io/method_fit_groups.h"
#include "io/method_lines_fixture.h"
#include "io/method_numbers.h"

namespace delvorin::testing {
namespace {

using MethodFitLines = MethodLinesTest;

TEST_F(MethodFitLines, KineticsLineSetsModelTimesAndOptionBits) {
  // Flow cell 2: own times, fit done, fit start, start for all (not end for all).
  EXPECT_TRUE(Read("Kinetics: 2 3 23 95.5\t12.25\n\nKinetics: 4 1 40 0,5 1e1\n").empty());
  const KineticsCellSettings& two = a.Page.Kinetics.Settings(2);
  EXPECT_EQ(two.KineticModel, 3);
  EXPECT_TRUE(two.OwnTimes);
  EXPECT_TRUE(two.FitDone);
  EXPECT_TRUE(two.FitCommonStart);
  EXPECT_FALSE(two.FitCommonEnd);
  EXPECT_TRUE(two.StartForAll);
  EXPECT_FALSE(two.EndForAll);
  EXPECT_DOUBLE_EQ(two.CommonEnd, 95.5);  // the end comes first
  EXPECT_DOUBLE_EQ(two.CommonStart, 12.25);
  const KineticsCellSettings& four = a.Page.Kinetics.Settings(4);
  EXPECT_EQ(four.KineticModel, 1);
  EXPECT_FALSE(four.StartForAll);
  EXPECT_TRUE(four.EndForAll);
  EXPECT_TRUE(four.FitCommonEnd);
  EXPECT_DOUBLE_EQ(four.CommonEnd, 0.5);
  EXPECT_DOUBLE_EQ(four.CommonStart, 10);
  EXPECT_EQ(a.TabCaption(PageId::Kinetics), "KINETICS");
  EXPECT_TRUE(a.Page.Kinetics.KeepFitDone);  // the fit of the read records stays valid
}

TEST_F(MethodFitLines, BadKineticsLinesChangeNothingAndAreNoted) {
  const KineticsCellSettings before = a.Page.Kinetics.Settings(1);
  const std::vector<std::string> problems =
      Read("Kinetics: 1 two 0 5 0\nKinetics: 9 2 0 5 0\nKinetics: 1 7 0 5 0\nKinetics:\n");
  EXPECT_EQ(problems.size(), 4u);
  EXPECT_EQ(a.Page.Kinetics.Settings(1).KineticModel, before.KineticModel);
  EXPECT_EQ(a.Page.Kinetics.Settings(1).CommonEnd, before.CommonEnd);
  EXPECT_FALSE(a.Page.Kinetics.AnyModel());
}

TEST_F(MethodFitLines, FitControlAndOptionLines) {
  EXPECT_TRUE(Read("FitControl1: 2.000e-05 1.000e-18 1.000e+18 7.500e-06\n\n"
                   "FitControl2: 2.000e-02 5.000e-03 1.000e+09 250 5\n\n"
                   "FitOptions: 1 0 3\n")
                  .empty());
  const FitControl& f = a.Page.Kinetics.Control;
  EXPECT_DOUBLE_EQ(f.EndChisqChange, 2e-5);
  EXPECT_DOUBLE_EQ(f.LambdaFloor, 1e-18);
  EXPECT_DOUBLE_EQ(f.LambdaCeiling, 1e18);
  EXPECT_DOUBLE_EQ(f.RateStep, 7.5e-6);
  EXPECT_DOUBLE_EQ(f.ResponseStep, 0.02);
  EXPECT_DOUBLE_EQ(f.TimeStep, 5e-3);
  EXPECT_DOUBLE_EQ(f.RateLimit, 1e9);
  EXPECT_EQ(f.MaxIterations, 250);
  EXPECT_EQ(f.UpdateCycles, 5);
  EXPECT_TRUE(a.Page.Kinetics.DisplayPercentRmax);
  EXPECT_FALSE(a.Page.Kinetics.ShowZeroConc);
  EXPECT_TRUE(a.Page.Kinetics.RestartIfStalled);

  // A line with a field missing or not a number keeps every field of its line.
  const std::vector<std::string> problems = Read(
      "FitControl1: 1 2 3\nFitControl2: 1 2 3 4.5x\nFitControl2: 1 2 3 4\nFitOptions: 0 1\n"
      "CiShown: 1\n");
  EXPECT_EQ(problems.size(), 5u);
  EXPECT_FALSE(a.Page.Kinetics.ShowIntervals);
  EXPECT_DOUBLE_EQ(f.EndChisqChange, 2e-5);
  EXPECT_DOUBLE_EQ(f.ResponseStep, 0.02);
  EXPECT_EQ(f.MaxIterations, 250);
  EXPECT_TRUE(a.Page.Kinetics.DisplayPercentRmax);
}

TEST_F(MethodFitLines, KineticRecordLinesFillTheCurvesBlocksAndTail) {
  const std::string text =
      "KinKa: 1 123456.78901234567 1234.5 0 1 1 0 1 1.235(12)e5\n"
      "KinKd: 1 0.0012 0 3 1 1 1 0 text with blanks\n"
      "KinA0: 1 5 0 -1 0 0 0 1 \n"
      "KinParam: -2.5e-3 17.25 2 3\n\n"
      "KinKm: 7 1 0 0 0 0 0 0 x\n"  // no such loaded curve
      "KinParam: 9 9 1 1\n";        // belongs to that line: changes nothing
  EXPECT_TRUE(Read(text).empty());
  const TCurveKinetics& r = a.Store.Info().Kinetics[1];
  const ParameterBlock& ka = r.Block(BlockKa);
  EXPECT_EQ(ka.Value, 123456.78901234567);
  EXPECT_EQ(ka.Sd, 1234.5);
  EXPECT_EQ(ka.LinkTarget, 0);
  EXPECT_EQ(ka.Fit, 1);
  EXPECT_EQ(ka.Linked, 1);
  EXPECT_EQ(ka.FitSetByUser, 0);
  EXPECT_EQ(ka.LinkSetByUser, 1);
  EXPECT_STREQ(ka.Text, "1.235(12)e5");
  const ParameterBlock& kd = r.Block(BlockKd);
  EXPECT_EQ(kd.LinkTarget, 3);
  EXPECT_EQ(kd.FitSetByUser, 1);
  EXPECT_STREQ(kd.Text, "text with blanks");
  EXPECT_STREQ(r.Block(BlockA0).Text, "");
  EXPECT_EQ(r.Block(BlockA0).LinkTarget, -1);
  EXPECT_EQ(r.KaKdCovariance, -2.5e-3);
  EXPECT_EQ(r.SumOfSquares, 17.25);
  EXPECT_EQ(r.ModelType, 2);
  EXPECT_EQ(r.TableRow, 3);
  for (size_t c : {size_t{0}, size_t{2}, size_t{3}}) {
    EXPECT_EQ(a.Store.Info().Kinetics[c].ModelType, 0);
    EXPECT_EQ(a.Store.Info().Kinetics[c].Block(BlockKm).Value, 0);
  }
}

TEST_F(MethodFitLines, KineticRecordLinesNeedDataAndSoundFields) {
  // Without data loaded by the method, no curve takes the lines.
  EXPECT_TRUE(Read("KinKa: 0 5 0 0 1 0 0 0 5\nKinParam: 1 2 2 1\n", false).empty());
  EXPECT_EQ(a.Store.Info().Kinetics[0].Block(BlockKa).Value, 0);
  EXPECT_EQ(a.Store.Info().Kinetics[0].ModelType, 0);
  // A link to a curve that is not loaded would send the fit past the records: unlinked.
  std::vector<std::string> problems = Read("KinKd: 0 5 0 40 1 1 0 1 5\n");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(a.Store.Info().Kinetics[0].Block(BlockKd).Linked, 0);
  EXPECT_EQ(a.Store.Info().Kinetics[0].Block(BlockKd).LinkTarget, 0);
  EXPECT_EQ(a.Store.Info().Kinetics[0].Block(BlockKd).Value, 5);
  // Missing fields: the block keeps what it had.
  problems = Read("KinKd: 0 6 0\nKinRmax: 0 x\nKinStart:\n");
  EXPECT_EQ(problems.size(), 3u);
  EXPECT_EQ(a.Store.Info().Kinetics[0].Block(BlockKd).Value, 5);
  // A text longer than the block holds is cut to 70 characters.
  Read("KinJump: 0 1 0 0 0 0 0 0 " + std::string(200, 'j') + "\n");
  EXPECT_EQ(std::strlen(a.Store.Info().Kinetics[0].Block(BlockJump).Text), 70u);
}

TEST_F(MethodFitLines, AffinityBlockWithOneSiteGlobalRmax) {
  const std::string text =
      "Fit2: Rmax 45.500 (F)\n\n"
      "Drug A\nPoints 1\t2\nKD1 1.500e-7 Rmax1 45.500 (G)\nError 2.000e-9 0.300\n\n"
      "Drug B\nPoints \n\n\n\n"
      "Kinetics: 1 2 0 40 0\n";
  EXPECT_TRUE(Read(text).empty());
  const AffinityCellSettings& cell = a.Page.Affinity.Settings(2);
  EXPECT_TRUE(cell.AffinityFitOn);
  EXPECT_DOUBLE_EQ(cell.GlobalRmax, 45.5);
  EXPECT_TRUE(cell.GlobalRmaxFitted);
  EXPECT_FALSE(cell.AllowLocal);
  EXPECT_FALSE(a.Page.Affinity.NormalizeAffinity);
  EXPECT_EQ(a.TabCaption(PageId::Affinity), "AFFINITY");
  const CurveInfo& info = a.Store.Info();
  for (size_t c = 0; c < 4; ++c) {
    EXPECT_EQ(info.AffinityFlags[c], KdFitted) << c;  // both analytes: no analyte has letters
    EXPECT_DOUBLE_EQ(info.LocalRmax1[c], c < 2 ? 45.5 : 0.0) << c;
  }
  EXPECT_EQ(a.Page.Kinetics.Settings(1).KineticModel, 2);  // the line after the block
}

TEST_F(MethodFitLines, AffinityBlockWithTwoSitesAndLocalRmaxLetters) {
  const std::string text =
      "Fit2: Rmax 10.000 (N)\n\n"
      "Drug A\nPoints 1\t2\n"
      "KD1 1.000e-7 Rmax1 30.000 (LF) %Bound 12.00\nError 1.000e-9 0.100 0.50\n"
      "KD2 2.000e-5 Rmax2 0.5 (L) %Bound 1.00\nError 0.000e0 0.000 0.00\n\n"
      "Drug B\nPoints 3\t4\nKD1 3.000e-6 Rmax1 10.000 (G)\nError 0.000e0 0.000\n\n";
  EXPECT_TRUE(Read(text).empty());
  const AffinityCellSettings& cell = a.Page.Affinity.Settings(2);
  EXPECT_FALSE(cell.GlobalRmaxFitted);
  EXPECT_DOUBLE_EQ(cell.GlobalRmax, 10);
  EXPECT_TRUE(cell.AllowLocal);
  EXPECT_TRUE(a.Page.Affinity.NormalizeAffinity);
  const CurveInfo& info = a.Store.Info();
  for (size_t c = 0; c < 2; ++c) {
    EXPECT_EQ(info.AffinityFlags[c], KdFitted | SecondSite | Rmax1Local | Rmax1Fitted | Rmax2Local);
    EXPECT_DOUBLE_EQ(info.LocalRmax1[c], 30);
    EXPECT_DOUBLE_EQ(info.LocalRmax2[c], 0.5);
  }
  for (size_t c = 2; c < 4; ++c) {
    EXPECT_EQ(info.AffinityFlags[c], KdFitted);
    EXPECT_DOUBLE_EQ(info.LocalRmax1[c], 10);
  }
}

TEST_F(MethodFitLines, AffinityBlockShorterThanTheAnalyteTablePutsTheNextLineBack) {
  // One analyte written, two in the table: the line after the block is a setting line.
  const std::string text =
      "Fit3: Rmax 5.000 (F)\n\n"
      "Drug A\nPoints 1\nKD1 1.000e-7 Rmax1 5.000 (G)\nError 0.000e0 0.000\n\n"
      "FitOptions: 1 1 1\n";
  const std::vector<std::string> problems = Read(text);
  EXPECT_EQ(problems.size(), 1u);
  EXPECT_TRUE(a.Page.Affinity.Settings(3).AffinityFitOn);
  EXPECT_TRUE(a.Page.Kinetics.ShowZeroConc);
  // Flow cell 3 has no curves: the flags of flow cell 2's curves are untouched.
  EXPECT_EQ(a.Store.Info().AffinityFlags[0], 0);
  // A flow cell that does not exist changes no settings, and its block is still passed over.
  const std::vector<std::string> more =
      Read("Fit7: Rmax 5.000 (F)\n\nDrug A\nPoints \n\n\n\nDrug B\nPoints \n\n\n\n");
  EXPECT_EQ(more.size(), 1u);
  for (int fc = 1; fc <= 4; ++fc) EXPECT_EQ(a.Page.Affinity.Settings(fc).AffinityFitOn, fc == 3);
}

TEST_F(MethodFitLines, PercentCalcLines) {
  const std::string text =
      "Percent calc:\n1 Drug:  Protein: 680uM\n2 Drug: 10uM Protein: 680uM\n"
      "4 Drug: 1.5 mM Protein: 0,7mM\n\n\n"
      "FitOptions: 0 0 1\n";
  EXPECT_TRUE(Read(text).empty());
  const AffinityPage& page = a.Page.Affinity;
  EXPECT_TRUE(page.Settings(1).CalcBound);
  EXPECT_EQ(page.Settings(1).DrugText, "");
  EXPECT_EQ(page.Settings(1).ProteinText, "680uM");
  EXPECT_FALSE(page.Settings(3).CalcBound);
  EXPECT_TRUE(page.Settings(2).CalcBound);
  EXPECT_EQ(page.Settings(2).DrugText, "10uM");
  EXPECT_EQ(page.Settings(2).ProteinText, "680uM");
  EXPECT_EQ(page.Settings(4).DrugText, "1.5 mM");  // a blank in a text reads back whole
  EXPECT_EQ(page.Settings(4).ProteinText, "0,7mM");
  EXPECT_TRUE(a.Page.Kinetics.RestartIfStalled);
  // A line that is not one of the block's ends it and is read as a setting line.
  EXPECT_EQ(Read("Percent calc:\nFitOptions: 1 1 1\n").size(), 1u);
  EXPECT_TRUE(a.Page.Kinetics.DisplayPercentRmax);
}

TEST(MethodFields, ScanfLikeFields) {
  std::string_view rest = "  +12 -3x 1.5e-3 +2.5 nan word  ";
  int i = 0;
  double d = 0;
  std::string_view w;
  EXPECT_TRUE(ReadIntField(rest, i));
  EXPECT_EQ(i, 12);
  EXPECT_TRUE(ReadIntField(rest, i));
  EXPECT_EQ(i, -3);
  EXPECT_FALSE(ReadIntField(rest, i));  // "x"
  EXPECT_EQ(i, -3);
  rest.remove_prefix(1);
  EXPECT_TRUE(ReadRealField(rest, d));
  EXPECT_DOUBLE_EQ(d, 1.5e-3);
  EXPECT_TRUE(ReadRealField(rest, d));
  EXPECT_DOUBLE_EQ(d, 2.5);
  EXPECT_TRUE(ReadRealField(rest, d));
  EXPECT_TRUE(std::isnan(d));
  EXPECT_TRUE(ReadWordField(rest, w));
  EXPECT_EQ(w, "word");
  EXPECT_FALSE(ReadWordField(rest, w));
  EXPECT_EQ(PointText("%.3e", 1e-4), "1.000e-04");
}

}  // namespace
}  // namespace delvorin::testing
