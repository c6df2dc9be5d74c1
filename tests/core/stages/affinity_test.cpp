// The affinity stage on bound records written straight into slot 9: starting values, the
// fit of a flow cell against SciPy's minimum, the warnings, normalisation, the table's
// texts and commands, and percent bound.
#include "core/stages/affinity.h"

#include <cmath>
#include <cstdio>

#include "core/affinity_flags.h"
#include "core/control_registry.h"
#include "core/stages/affinity_page.h"
#include "fit/fit_status.h"
#include "fit/number_text.h"
#include "stage_fixture.h"

namespace delvorin::testing {
namespace {

// One bound record: flow cell, analyte, window count, sum and sum of squares, concentration.
struct BoundValues {
  int fc = 2;
  int analyte = 1;
  int n = 1;
  double sum = 0;
  double squares = 0;
  double c = 0;
};

// The one-site responses of tests/fit/reference/affinity_fit_reference.py (KD 25 nM, Rmax
// 80, 19 responses per window), whose SciPy minimum is KD 2.4320495653e-08 and Rmax
// 7.9187928637e+01. Each injection carries its own offset (sd 0.6 RU) beside the responses'
// noise (0.12 RU), so the window means scatter about the isotherm far more than 19 noisy
// responses would: read as one observation per injection (8 means, 2 parameters) the same
// fit gives sds of 4.7548852403e-10 and 4.2355561721e-01, 4.8 times those of the responses'
// own noise (9.8894557617e-11 and 8.8093283589e-02), and those are the sds to report.
const std::vector<BoundValues> kOneSite = {
    {2, 1, 19, 306.1263865708647, 4932.466772081572, 6.25e-09},
    {2, 1, 19, 508.7860363166926, 13624.584342545839, 1.25e-08},
    {2, 1, 19, 768.221220580021, 31061.496316296, 2.5e-08},
    {2, 1, 19, 994.5504054757715, 52059.75834848237, 5e-08},
    {2, 1, 19, 1218.6645446567084, 78165.80325877681, 1e-07},
    {2, 1, 19, 1340.2283082044391, 94537.73859193765, 2e-07},
    {2, 1, 19, 1416.1612299222434, 105553.60129186459, 4e-07},
    {2, 1, 19, 1021.7239465771444, 54943.534996755116, 5e-08},
};

// The two-site responses of the same script: KD1 5.1890128703e-09, Rmax1 4.0813934159e+01,
// KD2 5.0610239053e-07, Rmax2 5.9120298561e+01 at SciPy's minimum; Rmax2's sd between the
// 11 injections 5.0304096332e-01 (the responses' noise alone: 1.1471324370e-01).
const std::vector<BoundValues> kTwoSites = {
    {3, 1, 15, 54.03204067639318, 194.87111315908243, 5e-10},
    {3, 1, 15, 115.69954578077078, 892.5447258893108, 1.25e-09},
    {3, 1, 15, 238.1170806032087, 3780.1279723888447, 3.1250000000000003e-09},
    {3, 1, 15, 378.6267342487448, 9557.407639725468, 7.812500000000001e-09},
    {3, 1, 15, 525.1506198614425, 18385.70769633443, 1.953125e-08},
    {3, 1, 15, 626.792846914936, 26191.518465704536, 4.8828125e-08},
    {3, 1, 15, 757.4621415549689, 38250.137807091334, 1.220703125e-07},
    {3, 1, 15, 936.2328780836892, 58435.626844515136, 3.0517578125e-07},
    {3, 1, 15, 1140.4474510138286, 86708.29552508076, 7.62939453125e-07},
    {3, 1, 15, 1315.7452738490301, 115412.59721999252, 1.9073486328125e-06},
    {3, 1, 15, 1410.2776722996432, 132592.47032902698, 4.76837158203125e-06},
};

std::string Text(double v) {
  char s[32];
  std::snprintf(s, sizeof s, "%.17g", v);
  return s;
}

class Affinity : public StageTest {
 protected:
  // Loads one curve per record (injection = record + 1) and writes the bound records with
  // the group's starting values: the largest response, and the KD given.
  void Setup(const std::vector<BoundValues>& records, double kdGuess = 30e-9, int analytes = 1) {
    std::vector<TestCurve> curves;
    for (size_t i = 0; i < records.size(); ++i) {
      const int injection = static_cast<int>(i) + 1;
      TestCurve t = SampledCurve(records[i].fc, injection, 0.0, 1.0, 2, [](double) { return 0.0; });
      t.concentration = records[i].c;
      curves.push_back(t);
    }
    Load(curves);
    CompoundPage& compound = a.Page.Compound;
    compound.CompoundGrid.SetSize(4, analytes + 1);
    for (int g = 1; g <= analytes; ++g)
      compound.CompoundGrid.SetText(kCompoundName, g, "Analyte " + std::to_string(g));
    for (size_t i = 0; i < records.size(); ++i) {
      const int injection = static_cast<int>(i) + 1;
      SetConcentration(injection, Text(records[i].c));
      const CellPos cell = InjectionCell(injection, a.Page.Data.Rows());
      compound.AnalyteSchemeGrid.SetText(cell.col, cell.row, std::to_string(records[i].analyte));
    }
    a.ConcentrationsStale = true;
    WriteBound(records, kdGuess);
    a.Switch.Bound = true;
    a.Page.Bound.BoundCheck.Checked = true;
  }

  void WriteBound(const std::vector<BoundValues>& records, double kdGuess) {
    CurveStore& store = a.Store;
    store.FreeStagesFrom(StageBound);
    ASSERT_TRUE(store.AllocateStage(StageBound, static_cast<int>(records.size()), 9));
    StageBuffer& b = store.Slot(StageBound);
    for (size_t i = 0; i < records.size(); ++i) {
      const BoundValues& r = records[i];
      const int q = static_cast<int>(i);
      double largest = 0;
      for (const BoundValues& o : records)
        if (o.fc == r.fc && o.analyte == r.analyte) largest = std::max(largest, o.sum / o.n);
      b.Y(q)[0] = r.sum / r.n;
      b.Y(q)[1] = largest;
      b.Y(q)[4] = r.sum;
      b.Y(q)[5] = r.squares;
      b.Y(q)[6] = largest / 2;
      b.X(q)[0] = r.c;
      b.X(q)[3] = std::log10(r.c);
      b.X(q)[1] = b.X(q)[6] = kdGuess;
      b.PointFlags(q)[0] = r.n;
      b.PointFlags(q)[1] = q + 1;
      b.PointFlags(q)[2] = r.analyte;
      b.PointFlags(q)[3] = r.fc;
      b.PointCount[i] = 9;
      b.RawCurve[i] = q;
      b.CurveFlags[i] = 1 | ((r.fc - 1) << 4) | (((r.analyte - 1) * 4 + r.fc - 1) << kGroupShift);
    }
  }

  void ChooseFlowCell(int fc) { ASSERT_EQ(SetControl(a, "FitFcTab", std::to_string(fc - 1)), ""); }
  void Set(const char* name, const std::string& value) {
    ASSERT_EQ(SetControl(a, name, value), "") << name;
  }
  void FitOn(int fc) {
    ChooseFlowCell(fc);
    Set("FitCheck", "1");
  }
  const StageBuffer& Records() const { return a.Store.Slot(StageAffinity); }
  double X(int q, int i) const { return Records().X(q)[static_cast<size_t>(i)]; }
  double Y(int q, int i) const { return Records().Y(q)[static_cast<size_t>(i)]; }
  int Int(int q, int i) const { return Records().PointFlags(q)[static_cast<size_t>(i)]; }
  std::string Cell(int col, int row) const { return a.Page.Affinity.KmGrid.Text(col, row); }
  // Gives analytes 1 .. analytes of flow cell 2 their own fitted Rmax and fits them.
  void FitOnLocalRmax(int analytes) {
    FitOn(2);
    Set("IndependentCheck", "1");
    const std::string local = ColumnLetters(KmColumn(a, kKmLocal));
    for (int g = 1; g <= analytes; ++g)
      Set(("KmGrid[" + local + std::to_string(g) + "]").c_str(), "*");
    a.RunPipeline(StageAffinity);
  }
  // Every fitted number of the records, and the flow cell's global Rmax and its sd.
  std::vector<double> Fitted(int fc) const {
    std::vector<double> v;
    for (int q = 0; q < Records().CurveCount; ++q)
      for (int i : {1, 2, 4, 6, 7}) v.insert(v.end(), {X(q, i), Y(q, i)});
    const AffinityCellSettings& cell = a.Page.Affinity.Settings(fc);
    v.insert(v.end(), {cell.GlobalRmax, cell.GlobalRmaxSd});
    return v;
  }
};

TEST_F(Affinity, TwoCurvesAreNotEnoughForAFit) {
  Setup({kOneSite[0], kOneSite[3]});
  FitOn(2);
  EXPECT_EQ(a.Page.Affinity.FitWarningLabel.Text, "Not enough points for fit for flowcell 2.");
  EXPECT_TRUE(a.Page.Affinity.FitWarningLabel.Visible);
  // The starting values are no result: the records carry no fit, the table no KD.
  EXPECT_EQ(Int(0, 4) & kRecordFitted, 0);
  EXPECT_EQ(Cell(2, 1), "---");
  EXPECT_EQ(a.TabCaption(PageId::Affinity), "AFFINITY");
}

TEST_F(Affinity, ThreeCurvesFitKdAndTheGlobalRmax) {
  Setup({kOneSite[0], kOneSite[3], kOneSite[6]});
  FitOn(2);
  EXPECT_FALSE(a.Page.Affinity.FitWarningLabel.Visible);
  EXPECT_EQ(Int(0, 4) & kRecordFitted, kRecordFitted);
  // Three points, two parameters: a second site (a third and a fourth) is too much.
  a.Page.Affinity.IndependentCheck.Checked = true;
  IndependentCheckClick(a);
  Set("KmGrid[A1]", "*");
  a.RunPipeline(StageAffinity);
  EXPECT_EQ(a.Page.Affinity.FitWarningLabel.Text,
            "More parameters than points in fit for flowcell 2.");
}

TEST_F(Affinity, RecoversOneSiteThroughTheStage) {
  Setup(kOneSite);
  FitOn(2);
  ASSERT_EQ(Records().CurveCount, 8);
  for (int q = 0; q < 8; ++q) {
    EXPECT_NEAR(X(q, 1), 2.4320495653e-08, 2.4320495653e-08 * 1e-5) << q;
    EXPECT_NEAR(X(q, 2), 4.7548852403e-10, 4.7548852403e-10 * 1e-3) << q;
    EXPECT_NEAR(Y(q, 1), 7.9187928637e+01, 7.9187928637e+01 * 1e-6) << q;
    EXPECT_NEAR(Y(q, 2), 4.2355561721e-01, 4.2355561721e-01 * 1e-3) << q;
    EXPECT_EQ(X(q, 4), X(q, 1));  // within 100 x the highest concentration
    EXPECT_EQ(Y(q, 6), 0);
  }
  const AffinityCellSettings& cell = a.Page.Affinity.Settings(2);
  EXPECT_DOUBLE_EQ(cell.GlobalRmax, Y(0, 1));
  EXPECT_DOUBLE_EQ(cell.GlobalRmaxSd, Y(0, 2));
  // The responses' own noise stays beside them.
  ASSERT_EQ(cell.AnalyteFits.size(), 1u);
  EXPECT_NEAR(cell.AnalyteFits[0].SdAsymptotic[0], 9.8894557617e-11, 9.8894557617e-11 * 1e-3);
  EXPECT_NEAR(cell.GlobalRmaxSdAsymptotic, 8.8093283589e-02, 8.8093283589e-02 * 1e-3);
  // The table: 24.32(48) nM rounds its sd to one digit, 0.5 nM: 24.3(5)nM; Rmax 79.19(42)
  // to 79.2(4).
  EXPECT_EQ(Cell(0, 1), "Analyte 1");
  EXPECT_EQ(Cell(2, 1), "24.3(5)nM");
  EXPECT_EQ(a.Page.Affinity.Rmax1Box.Text, "79.2(4)");
  Set("MolarItem", "1");
  EXPECT_EQ(Cell(2, 1), "2.43(5)e-8");
  const AffinityTexts header = AnalyteAffinityTexts(a, 2, 0);
  EXPECT_EQ(header.Kd[0], "Flow cell 2");
  EXPECT_EQ(header.Rmax[0], "Rmax");
  // The other flow cells' records are not drawn while flow cell 2 is shown.
  EXPECT_FALSE(IsNotShown(Records().CurveFlags[0]));
  ChooseFlowCell(3);
  EXPECT_TRUE(IsNotShown(Records().CurveFlags[0]));
  EXPECT_FALSE(a.Page.Affinity.FitCheck.Checked);  // flow cell 3's own switch
}

TEST_F(Affinity, RecoversTwoSitesWithLocalRmaxThroughTheStage) {
  Setup(kTwoSites, 2.5e-8);
  FitOn(3);
  Set("IndependentCheck", "1");
  ASSERT_EQ(KmColumn(a, kKmSecondSite), 1);
  Set("KmGrid[A1]", "*");  // a second site
  EXPECT_EQ(a.Page.Affinity.KmGrid.RowCount(), 3);
  EXPECT_EQ(Cell(1, 2), "#");
  const int local = KmColumn(a, kKmLocal);
  ASSERT_GT(local, 0);
  Set(("KmGrid[" + ColumnLetters(local) + "1]").c_str(), "*");
  Set(("KmGrid[" + ColumnLetters(local) + "2]").c_str(), "*");
  for (int flags : a.Store.Info().AffinityFlags)
    EXPECT_EQ(flags, KdFitted | SecondSite | Rmax1Local | Rmax1Fitted | Rmax2Local | Rmax2Fitted);
  a.RunPipeline(StageAffinity);  // the scheduled run (slot 9 is written by hand here)
  EXPECT_FALSE(a.Page.Affinity.FitWarningLabel.Visible) << a.Page.Affinity.FitWarningLabel.Text;
  EXPECT_NEAR(X(0, 1), 5.1890128703e-09, 5.1890128703e-09 * 1e-5);
  EXPECT_NEAR(Y(0, 1), 4.0813934159e+01, 4.0813934159e+01 * 1e-5);
  EXPECT_NEAR(X(0, 6), 5.0610239053e-07, 5.0610239053e-07 * 1e-5);
  EXPECT_NEAR(Y(0, 6), 5.9120298561e+01, 5.9120298561e+01 * 1e-5);
  EXPECT_NEAR(Y(0, 7), 5.0304096332e-01, 5.0304096332e-01 * 1e-3);
  // Every curve of the flow cell has its own Rmax: the global one is greyed out.
  FitPageShow(a);
  EXPECT_FALSE(a.Page.Affinity.Rmax1Box.Enabled);
  EXPECT_FALSE(a.Page.Affinity.FloatCheck.Enabled);
  EXPECT_FALSE(a.Page.Affinity.FloatCheck.Checked);
  EXPECT_FALSE(a.Page.Affinity.Settings(3).GlobalRmaxFitted);
  const int fitted = KmColumn(a, kKmFitted);
  EXPECT_EQ(Cell(fitted, 1), "*");
  EXPECT_EQ(Cell(fitted, 2), "*");
}

TEST_F(Affinity, TypingAnRmaxInASecondSiteRowFixesItForTheAnalyte) {
  Setup(kTwoSites, 2.5e-8);
  FitOn(3);
  Set("IndependentCheck", "1");
  Set("KmGrid[A1]", "*");
  const int rmax = KmColumn(a, kKmRmax);
  ASSERT_GT(rmax, 0);
  EXPECT_TRUE(KmGridSelectCell(a, rmax, 2));
  EXPECT_FALSE(KmGridSelectCell(a, 2, 2));
  Set(("KmGrid[" + ColumnLetters(rmax) + "2]").c_str(), "0.5");
  for (size_t r = 0; r < a.Store.Info().AffinityFlags.size(); ++r) {
    EXPECT_EQ(a.Store.Info().LocalRmax2[r], 0.5);
    EXPECT_EQ(a.Store.Info().AffinityFlags[r] & (Rmax2Local | Rmax2Fitted), Rmax2Local);
  }
  EXPECT_TRUE(host.timerRunning);  // a run from the affinity stage is on its way
  a.RunPipeline(StageAffinity);
  FitPageShow(a);
  EXPECT_EQ(Y(0, 6), 0.5);
  EXPECT_EQ(Cell(rmax, 2), "0.50");
  EXPECT_EQ(Cell(KmColumn(a, kKmLocal), 2), "*");
  EXPECT_EQ(Cell(KmColumn(a, kKmFitted), 2), "");
}

TEST_F(Affinity, NormalisationScalesToPercentOfRmaxButTheTableShowsRmax) {
  Setup(kOneSite);
  FitOn(2);
  const double r0 = Y(0, 0), rmax = Y(0, 1);
  const std::string rmaxText = a.Page.Affinity.Rmax1Box.Text;
  Set("IndependentCheck", "1");
  const int local = KmColumn(a, kKmLocal);
  Set(("KmGrid[" + ColumnLetters(local) + "1]").c_str(), "*");
  a.RunPipeline(StageAffinity);
  FitPageShow(a);
  const std::string localText = Cell(KmColumn(a, kKmRmax), 1);
  Set("NormalizeAffinityCheck", "1");
  const double factor = 100 / rmax;
  EXPECT_NEAR(Y(0, 8), factor, factor * 1e-6);
  EXPECT_NEAR(Y(0, 0), r0 * factor, 1e-6);
  EXPECT_NEAR(Y(0, 1), 100, 1e-9);
  EXPECT_EQ(Int(0, 8) & kRecordNormalised, kRecordNormalised);
  EXPECT_EQ(Cell(KmColumn(a, kKmRmax), 1), localText);
  EXPECT_EQ(localText, rmaxText);  // local or global, the same Rmax of one analyte
}

TEST_F(Affinity, PercentBoundFromTheDrugAndProteinTexts) {
  Setup(kOneSite);
  AffinityCellSettings& cell = a.Page.Affinity.Settings(2);
  cell.DrugText = "";
  EXPECT_EQ(PercentBound(a, 2, 25e-9), 0);
  cell.DrugText = "10uM";  // protein 680uM: more protein than drug, KD 0 binds it all
  EXPECT_DOUBLE_EQ(PercentBound(a, 2, 0), 100);
  // KD 25 nM: ((m - sqrt(m^2 - 4 P D)) / 2) / D with m = 690.025 uM.
  const double m = 690.025e-6, disc = m * m - 4 * 680e-6 * 10e-6;
  EXPECT_NEAR(PercentBound(a, 2, 25e-9), (m - std::sqrt(disc)) / 2 / 10e-6 * 100, 1e-9);
  EXPECT_EQ(PercentBoundSd(a, 2, -1e-9, 1e-9), 0);
  const double up = PercentBound(a, 2, 35e-9), down = PercentBound(a, 2, 15e-9);
  EXPECT_DOUBLE_EQ(PercentBoundSd(a, 2, 25e-9, 10e-9),
                   std::max(std::abs(up - PercentBound(a, 2, 25e-9)),
                            std::abs(PercentBound(a, 2, 25e-9) - down)));
  Set("FitFcTab", "1");
  Set("CalcBoundCheck", "1");
  EXPECT_TRUE(a.Page.Affinity.DrugBox.Visible);
  Set("FitCheck", "1");
  const int percent = KmColumn(a, kKmPercent);
  ASSERT_EQ(percent, 3);
  const double kd = X(0, 1), sd = X(0, 2);
  EXPECT_EQ(Cell(percent, 1), FormatWithSd(PercentBoundSd(a, 2, kd, sd), PercentBound(a, 2, kd)));
}

TEST_F(Affinity, AKdBeyondTheConcentrationsIsShownAsALowerBound) {
  // Responses that grow in proportion to the concentration: no saturation in sight, the
  // fitted KD lies far beyond 100 x 400 nM.
  std::vector<BoundValues> linear;
  for (int i = 0; i < 5; ++i) {
    const double c = 25e-9 * std::pow(2.0, i);
    const double r = c * 2e7 * (1 + 0.001 * (i % 2 ? 1 : -1));
    linear.push_back({2, 1, 1, r, r * r, c});
  }
  Setup(linear, 1e-7);
  ChooseFlowCell(2);
  Set("CalcBoundCheck", "1");
  Set("FitCheck", "1");
  // With Rmax fitted the data only say that KD lies above the highest concentration, and
  // the page says why.
  EXPECT_NE(a.Page.Affinity.FitWarningLabel.Text.find(
                "Fc2 Analyte 1: KD above the highest concentration (400nM)"),
            std::string::npos);
  EXPECT_GT(X(0, 1), 40e-6);
  EXPECT_DOUBLE_EQ(X(0, 4), -400e-9);  // -Cmax
  // The KD's interval is open above: the table gives its lower end, which these precise
  // data put far beyond the highest concentration, and no percentage bound.
  const ParameterInterval& ci = a.Page.Affinity.Settings(2).AnalyteFits.at(0).Ci[0];
  ASSERT_TRUE(ci.Computed && ci.LowDetermined && !ci.HighDetermined);
  EXPECT_GT(ci.Low, 400e-9);
  EXPECT_EQ(Cell(2, 1).front(), '>');
  EXPECT_EQ(Cell(3, 1), "n.d.");
}

TEST_F(Affinity, SwitchingTheFitOffClearsItsMarks) {
  Setup(kOneSite);
  FitOn(2);
  Set("FitCheck", "0");
  EXPECT_EQ(Int(0, 4) & kRecordFitted, 0);
  EXPECT_EQ(a.Store.Info().AffinityFlags[0] & KdFitted, 0);
  EXPECT_EQ(a.TabCaption(PageId::Affinity), "Affinity");
  EXPECT_EQ(Cell(2, 1), "");
  // Without bound responses the fit cannot be switched on, and nothing of it survives.
  Set("FitCheck", "1");
  a.Switch.Bound = false;
  a.Store.FreeStagesFrom(StageBound);
  a.RunPipeline(StageAffinity);
  EXPECT_FALSE(a.Page.Affinity.Settings(2).AffinityFitOn);
  EXPECT_EQ(a.Store.Info().AffinityFlags[0], 0);
  FitPageShow(a);
  EXPECT_EQ(a.Page.Affinity.FitWarningLabel.Text,
            "Amount bound not calculated. See Bound page");
}

TEST_F(Affinity, HoverNamesTheAnalyteAndConcentration) {
  Setup(kOneSite);
  FitOn(2);
  EXPECT_EQ(AffinityPlotMouseOver(a, 2), "Analyte 1  [25.0nM]");
  EXPECT_TRUE(Records().CurveFlags[2] & CurveHighlighted);
  EXPECT_EQ(AffinityPlotMouseOver(a, -1), "");
  EXPECT_FALSE(Records().CurveFlags[2] & CurveHighlighted);
}

// Analyte 1 (kOneSite) and a second analyte that cannot be fitted, each on its own Rmax:
// the second fails on its own, analyte 1 ends as when fitted without it.
TEST_F(Affinity, AnAnalyteThatCannotBeFittedLeavesTheOthersAsFittedAlone) {
  BoundValues single = kOneSite[0];
  single.analyte = 2;
  std::vector<BoundValues> flat;  // at the baseline at every concentration: no binding
  for (const BoundValues& b : kOneSite) flat.push_back({2, 2, 19, -0.19, 0.0019, b.c});
  struct Case {
    const char* what;
    std::vector<BoundValues> second;
    const char* warning;
  };
  const Case cases[] = {
      {"one injection for KD and Rmax", {single}, "More parameters than points"},
      {"no binding", flat, "Fit failed"},
  };
  Setup(kOneSite, 30e-9, 2);
  FitOnLocalRmax(1);
  const std::vector<double> alone = Fitted(2);
  for (const Case& c : cases) {
    std::vector<BoundValues> both = kOneSite;
    both.insert(both.end(), c.second.begin(), c.second.end());
    Setup(both, 30e-9, 2);
    FitOnLocalRmax(2);
    const std::vector<double> together = Fitted(2);
    EXPECT_EQ(std::vector<double>(together.begin(), together.begin() + 80),
              std::vector<double>(alone.begin(), alone.begin() + 80))
        << c.what;
    const auto& fits = a.Page.Affinity.Settings(2).AnalyteFits;
    ASSERT_EQ(fits.size(), 2u) << c.what;
    EXPECT_TRUE(fits[0].Fitted && fits[0].Status == FitOk) << c.what;
    EXPECT_TRUE(fits[1].Fitted && fits[1].Status != FitOk) << c.what;
    EXPECT_EQ(Int(0, 4) & kRecordFitted, kRecordFitted) << c.what;
    EXPECT_EQ(Int(8, 4) & kRecordFitted, 0) << c.what;  // starting values are no result
    EXPECT_NE(a.Page.Affinity.FitWarningLabel.Text.find(c.warning), std::string::npos) << c.what;
  }
}

// The fit starts from the responses, not from what ran before: running the pipeline again,
// or starting with another global Rmax (as a method file read back brings), changes no bit.
TEST_F(Affinity, TheSameDataGiveTheSameNumbersWhateverRanBefore) {
  std::vector<BoundValues> twoAnalytes = kOneSite;
  for (int i = 0; i < 6; ++i)
    twoAnalytes.push_back(
        {2, 2, 19, kOneSite[i].sum * 0.6, kOneSite[i].squares * 0.36, kOneSite[i].c});
  const std::vector<BoundValues> designs[] = {kOneSite, twoAnalytes};
  for (const std::vector<BoundValues>& design : designs) {
    Setup(design, 30e-9, design.back().analyte);
    FitOn(2);
    ASSERT_FALSE(a.Page.Affinity.FitWarningLabel.Visible);
    const std::vector<double> first = Fitted(2);
    a.RunPipeline(StageAffinity);
    EXPECT_EQ(Fitted(2), first) << "run again, " << design.size() << " injections";
    a.Page.Affinity.Settings(2).GlobalRmax = 1000;
    a.RunPipeline(StageAffinity);
    EXPECT_EQ(Fitted(2), first) << "another start, " << design.size() << " injections";
  }
}

}  // namespace
}  // namespace delvorin::testing
