// The Graph Properties dialog's form: how a record fills the controls and how the controls
// are read back into the record, and which record each graph of the window reads and
// writes.
#include "core/plot/graph_prop_form.h"

#include <gtest/gtest.h>

#include "core/analysis.h"
#include "core/plot/graph_record_choice.h"
#include "support/recording_host.h"

namespace delvorin::testing {
namespace {

const GraphKindFlags kAffinity{true, false, false, false};
const GraphKindFlags kSensorgram{};
const GraphKindFlags kTrend{false, false, false, true};
const GraphKindFlags kResidual{false, true, false, false};

// The last two arguments are the copy size the form starts with;
// BoxesReadLenientlyWithTheirDefaults shows a copy width box of "0" reading back as this 1000.
GraphPropForm Filled(const TGraphPropData& r, const GraphKindFlags& kind, bool result = false) {
  return FillGraphPropForm(r, kind, result, 1000, 600);
}

TEST(GraphPropForm, RangeTextsFollowTheAxis) {
  // Exponent text keeps three significant digits and writes the exponent with no plus sign or
  // leading zeros, so 0 gives "0.00e0".
  EXPECT_EQ(RangeExponentText(1e-9), "1.00e-9");
  EXPECT_EQ(RangeExponentText(2.5e-7), "2.50e-7");
  EXPECT_EQ(RangeExponentText(123.0), "1.23e2");
  EXPECT_EQ(RangeExponentText(0.0), "0.00e0");
  // Fixed text always shows two decimals, yet 1234.5678 becomes "1235.00" while -0.123456 keeps
  // its fraction as "-0.12".
  EXPECT_EQ(RangeFixedText(1234.5678), "1235.00");
  EXPECT_EQ(RangeFixedText(-0.123456), "-0.12");
  EXPECT_EQ(RangeFixedText(12.0), "12.00");
}

TEST(GraphPropForm, LogAffinityRangeShowsConcentrationsAndStoresExponents) {
  TGraphPropData r = DefaultGraphProperties(gtBound);
  // On a log affinity axis the record holds decimal exponents: -9 fills the box as the
  // concentration 1.00e-9.
  r.XMin = -9;
  r.XMax = -5;
  r.YMax = 12.34567;
  GraphPropForm f = Filled(r, kAffinity);
  EXPECT_TRUE(f.LogAxis);
  EXPECT_EQ(f.XminBox, "1.00e-9");
  EXPECT_EQ(f.XmaxBox, "1.00e-5");
  EXPECT_EQ(f.YmaxBox, "12.35");  // y is always fixed notation
  EXPECT_TRUE(f.LogXEnabled);

  // Typing the concentration 1e-6 stores its exponent -6, and clearing the auto check turns
  // AutoScaleX off.
  f.XmaxBox = "1e-6";
  f.AutoXCheck = false;
  ReadGraphPropForm(f, r);
  EXPECT_NEAR(r.XMin, -9.0, 1e-12);
  EXPECT_NEAR(r.XMax, -6.0, 1e-12);
  EXPECT_FALSE(r.AutoScaleX);

  // An unreadable box keeps the old exponent; a value of 0 or less is kept as typed.
  f = Filled(r, kAffinity);
  f.XminBox = "abc";
  // "-3" cannot be a concentration on a log axis, so it is stored as -3 rather than converted.
  f.XmaxBox = "-3";
  ReadGraphPropForm(f, r);
  EXPECT_NEAR(r.XMin, -9.0, 1e-12);
  EXPECT_EQ(r.XMax, -3.0);
}

TEST(GraphPropForm, LinearAffinityAxisUsesExponentTextOtherGraphsFixed) {
  TGraphPropData r = DefaultGraphProperties(gtBound);
  // With the log scale off, the affinity box still uses exponent notation, now for the value
  // itself.
  r.LogScale = false;
  r.XMin = 2.5e-7;
  EXPECT_EQ(Filled(r, kAffinity).XminBox, "2.50e-7");
  TGraphPropData s = DefaultGraphProperties(gtCurve);
  s.XMin = 99.987;
  const GraphPropForm f = Filled(s, kSensorgram);
  EXPECT_EQ(f.XminBox, "99.99");
  EXPECT_FALSE(f.LogXEnabled);
  EXPECT_FALSE(f.LogAxis);
}

// Whichever way the log check flips, AutoScaleX comes back on, though the record had it off and
// fixed limits of 1 and 2.
TEST(GraphPropForm, TogglingTheLogScaleTurnsAutoScaleXOn) {
  for (const bool log : {true, false}) {
    TGraphPropData r = DefaultGraphProperties(gtBound);
    r.LogScale = log;
    r.AutoScaleX = false;
    r.XMin = 1;
    r.XMax = 2;
    GraphPropForm f = Filled(r, kAffinity);
    f.LogXCheck = !log;
    ReadGraphPropForm(f, r);
    EXPECT_TRUE(r.AutoScaleX) << log;
    EXPECT_EQ(r.LogScale, !log);
  }
  // Left alone, the switch stays off.
  TGraphPropData r = DefaultGraphProperties(gtBound);
  r.AutoScaleX = false;
  // A form filled and read back untouched leaves AutoScaleX off.
  ReadGraphPropForm(Filled(r, kAffinity), r);
  EXPECT_FALSE(r.AutoScaleX);
}

TEST(GraphPropForm, InsetChecksAndApplyToAllBelongToTheResultPage) {
  const TGraphPropData r = DefaultGraphProperties(gtCurve);
  // The four inset checks are enabled only when the form is filled for the result page; an
  // affinity graph enables only the first, and trend and residual graphs enable none.
  const std::array<bool, 4> none{}, all{true, true, true, true}, kdOnly{true, false, false, false};
  EXPECT_EQ(Filled(r, kSensorgram).InsetCheckEnabled, none);
  EXPECT_FALSE(Filled(r, kSensorgram).AllButtonEnabled);
  EXPECT_EQ(Filled(r, kSensorgram, true).InsetCheckEnabled, all);
  EXPECT_TRUE(Filled(r, kSensorgram, true).AllButtonEnabled);
  EXPECT_EQ(Filled(r, kAffinity, true).InsetCheckEnabled, kdOnly);
  EXPECT_EQ(Filled(r, kTrend, true).InsetCheckEnabled, none);
  EXPECT_EQ(Filled(r, kResidual, true).InsetCheckEnabled, none);
}

TEST(GraphPropForm, InsetBitsAreReportedOnlyWhenTheyChange) {
  TGraphPropData r = DefaultGraphProperties(gtCurve);
  // Check k maps to bit 0x2 shifted left by k: 0x2 is check 0 and 0x10 is check 3, so ticking
  // check 2 adds 0x8.
  r.InsetFlags = 0x2 | 0x10;
  GraphPropForm f = Filled(r, kSensorgram, true);
  EXPECT_EQ(f.InsetChecks, (std::array<bool, 4>{true, false, false, true}));
  // Reading an unchanged form must not report an inset change.
  EXPECT_FALSE(ReadGraphPropForm(f, r).insetChanged);
  f.InsetChecks[2] = true;
  // Memo lines are stored as typed, including an empty line and a tab.
  f.InsetMemo = {"", "B\tC"};
  EXPECT_TRUE(ReadGraphPropForm(f, r).insetChanged);
  EXPECT_EQ(r.InsetFlags, 0x2 | 0x8 | 0x10);
  EXPECT_EQ(r.InsetLines, (std::vector<std::string>{"", "B\tC"}));
}

TEST(GraphPropForm, BoxesReadLenientlyWithTheirDefaults) {
  TGraphPropData r = DefaultGraphProperties(gtCurve);
  r.YMin = -3;
  GraphPropForm f = Filled(r, kSensorgram);
  EXPECT_EQ(f.PointScaleBox, "1.0");
  EXPECT_EQ(f.PointAngleBox, "45");
  // "x" and "-2" fall back to a width of 1, and " 3 " is trimmed to 3. An empty scale gives 1.0.
  // "90.5" is not whole, so the angle becomes 0. An empty Ymin keeps -3, and "1,5" reads as 1.5.
  f.AxisWidthBox = "x";
  f.CurveWidthBox = " 3 ";
  f.ModelWidthBox = "-2";
  f.PointScaleBox = "";
  f.PointAngleBox = "90.5";
  f.YminBox = "";
  f.YmaxBox = "1,5";
  f.CopyWidthBox = "0";
  f.CopyHeightBox = "800";
  f.LabelRadio = 2;
  f.ErrorRadio = 3;
  f.ShowPointCheck = true;
  const GraphPropReadBack back = ReadGraphPropForm(f, r);
  EXPECT_EQ(r.AxisWidth, 1);
  EXPECT_EQ(r.CurveWidth, 3);
  EXPECT_EQ(r.ModelWidth, 1);
  EXPECT_EQ(r.PointScale, 1.0f);
  EXPECT_EQ(r.PointLabelAngle, 0);
  EXPECT_EQ(r.YMin, -3);
  EXPECT_EQ(r.YMax, 1.5);
  EXPECT_EQ(back.copyWidth, 1000);
  EXPECT_EQ(back.copyHeight, 800);
  EXPECT_EQ(r.LabelMode, 2);
  EXPECT_EQ(r.ErrorBars, 3);
  EXPECT_TRUE(r.ShowPoints);
  // A label mode the radios do not know is kept.
  r.LabelMode = 5;
  ReadGraphPropForm(Filled(r, kSensorgram), r);
  EXPECT_EQ(r.LabelMode, 5);
}

TEST(GraphPropForm, WholeNumbersMustBeWholeTexts) {
  // Surrounding whitespace and a leading sign are accepted. Trailing characters, empty text and a
  // value too large for an int all give the fallback.
  EXPECT_EQ(WholeNumberOr("12", 1), 12);
  EXPECT_EQ(WholeNumberOr(" -4\t", 1), -4);
  EXPECT_EQ(WholeNumberOr("+7", 1), 7);
  EXPECT_EQ(WholeNumberOr("7a", 1), 1);
  EXPECT_EQ(WholeNumberOr("", 9), 9);
  EXPECT_EQ(WholeNumberOr("99999999999", 9), 9);
}

// Which record a graph writes into, page by page.
class ChosenRecordTest : public ::testing::Test {
 protected:
  // Reset leaves no stage computed, so each test starts from the raw-data case.
  void SetUp() override { a.Reset(); }
  const TGraphPropData* Chosen(PageId page, GraphRole role, const GraphKindFlags& kind = {}) {
    return &ChosenPropsRecord(a, page, role, kind);
  }
  // Stage constants index StageProps directly; the tests compare the addresses of records, not
  // their contents.
  const TGraphPropData* Stage(int k) { return &a.GraphProps.StageProps[static_cast<size_t>(k)]; }
  const TGraphPropData* Type(GraphType t) {
    return &a.GraphProps.ResultTypeProps[static_cast<size_t>(t)];
  }
  RecordingHost host;
  // Members are built in declaration order, so host exists before the Analysis that takes it by
  // reference.
  Analysis a{host};
};

TEST_F(ChosenRecordTest, StagePagesWriteTheirStageOrTheShownInput) {
  EXPECT_EQ(Chosen(PageId::Data, GraphRole::DataGraph), Stage(StageRaw));
  EXPECT_EQ(Chosen(PageId::Ref, GraphRole::OutputGraph), Stage(StageReference));
  // Nothing computed yet: the input shows the raw data's look.
  EXPECT_EQ(Chosen(PageId::Ref, GraphRole::InputGraph), Stage(StageRaw));
  // Allocating the Zero and Align stages changes which stage an input graph reads: Ref and Blank
  // now show Align, and Crop shows Zero.
  ASSERT_TRUE(a.Store.AllocateStage(StageZero, 1, 4));
  ASSERT_TRUE(a.Store.AllocateStage(StageAlign, 1, 4));
  EXPECT_EQ(Chosen(PageId::Ref, GraphRole::InputGraph), Stage(StageAlign));
  EXPECT_EQ(Chosen(PageId::Blank, GraphRole::InputGraph), Stage(StageAlign));
  EXPECT_EQ(Chosen(PageId::Crop, GraphRole::InputGraph), Stage(StageZero));
  EXPECT_EQ(Chosen(PageId::Blank, GraphRole::OutputGraph), Stage(StageBlank));
  // The kinetics graph reads the last sensorgram stage before the bound responses.
  EXPECT_EQ(Chosen(PageId::Kinetics, GraphRole::KineticsGraph), Stage(StageAlign));
  // The kinetics residual graph writes a result-type record rather than a stage record.
  EXPECT_EQ(Chosen(PageId::Kinetics, GraphRole::KineticsResidual), Type(gtCurveRes));
}

TEST_F(ChosenRecordTest, AffinityPageFollowsShowAsPercentAlone) {
  // Only NormalizeAffinity decides the record: off gives the Bound stage, on gives the Affinity
  // stage.
  a.Page.Affinity.NormalizeAffinity = false;
  EXPECT_EQ(Chosen(PageId::Affinity, GraphRole::AffinityGraph), Stage(StageBound));
  a.Page.Affinity.NormalizeAffinity = true;
  EXPECT_EQ(Chosen(PageId::Affinity, GraphRole::AffinityGraph), Stage(StageAffinity));
}

TEST_F(ChosenRecordTest, ResultGraphsWriteTheRecordOfTheirKind) {
  const GraphRole g = GraphRole::ResultGraph;
  // The first flag picks the bound family, and the third the normalized one. The second gives a
  // residual, unless the fourth flag is also set, which makes it a trend. All flags false gives
  // gtCurve.
  EXPECT_EQ(Chosen(PageId::Result, g, {true, true, false, false}), Type(gtBoundRes));
  EXPECT_EQ(Chosen(PageId::Result, g, {true, false, true, false}), Type(gtBoundNorm));
  EXPECT_EQ(Chosen(PageId::Result, g, {true, false, false, false}), Type(gtBound));
  EXPECT_EQ(Chosen(PageId::Result, g, {false, true, false, true}), Type(gtTrend));
  EXPECT_EQ(Chosen(PageId::Result, g, {false, true, false, false}), Type(gtCurveRes));
  EXPECT_EQ(Chosen(PageId::Result, g, {false, false, true, false}), Type(gtCurveNorm));
  EXPECT_EQ(Chosen(PageId::Result, g, {}), Type(gtCurve));
}

}  // namespace
}  // namespace delvorin::testing
