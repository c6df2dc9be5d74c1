#include "core/plot/plot_axes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/plot/graph_properties.h"
#include "core/plot/model_source.h"
#include "support/hand_slot.h"

namespace delvorin {
namespace {

// A slot built by hand: sensorgrams (x, y rows) or records with integer slots.
struct Slot {
  StageBuffer buffer;
  explicit Slot(int curves, int capacity) { testing::SizeSlot(buffer, curves, capacity, 0, 1); }
  void Curve(int c, std::vector<double> x, std::vector<double> y) {
    std::copy(x.begin(), x.end(), buffer.X(c).begin());
    std::copy(y.begin(), y.end(), buffer.Y(c).begin());
    buffer.PointCount[static_cast<size_t>(c)] = static_cast<int32_t>(x.size());
  }
  // An affinity or trend record: concentration, response, injection number.
  void Record(int c, double concentration, double response, int injection = 1) {
    buffer.X(c)[0] = concentration;
    buffer.X(c)[3] = concentration > 0 ? std::log10(concentration) : 0.0;
    buffer.Y(c)[0] = response;
    buffer.PointFlags(c)[kSlotInjection] = injection;
    buffer.PointCount[static_cast<size_t>(c)] = 9;
  }
  PlotData View() const { return PlotData::FromSlot(buffer); }
};

TEST(PlotRanges, SensorgramTakesFirstAndLastTimesAndAddsTenPercentOfEachEnd) {
  Slot s(3, 4);
  s.Curve(0, {10, 20, 30}, {5, 50, 20});
  s.Curve(1, {-5, 0, 40, 60}, {0, 10, 30, 40});
  s.Curve(2, {-100, 200}, {-999, 999});
  s.buffer.CurveFlags[2] |= CurveNotShown;
  const DataRange r = GetMinMax(s.View(), {});
  EXPECT_DOUBLE_EQ(r.xmin, -5);
  EXPECT_DOUBLE_EQ(r.xmax, 60);
  EXPECT_DOUBLE_EQ(r.ymin, 0);   // a zero end gets no margin
  EXPECT_DOUBLE_EQ(r.ymax, 55);  // 50 + 10 % of 50

  // The margin is a tenth of each end's magnitude: -20..50 becomes -22..55.
  s.Curve(0, {10, 20, 30}, {-20, 50, 20});
  const DataRange m = GetMinMax(s.View(), {});
  EXPECT_DOUBLE_EQ(m.ymin, -22);
  EXPECT_DOUBLE_EQ(m.ymax, 55);

  // A common-scale drawing counts the not-shown curve unless it is marked.
  RangeOptions common;
  common.commonScale = true;
  EXPECT_DOUBLE_EQ(GetMinMax(s.View(), common).xmax, 200);
  s.buffer.CurveFlags[2] |= kCommonScaleBit;
  EXPECT_DOUBLE_EQ(GetMinMax(s.View(), common).xmax, 60);

  // Switched-on time lines widen the x range.
  RangeOptions lines;
  lines.startLine = lines.endLine = true;
  lines.startTime = -30;
  lines.endTime = 75;
  lines.stopTime = 500;  // the stop line is off
  const DataRange l = GetMinMax(s.View(), lines);
  EXPECT_DOUBLE_EQ(l.xmin, -30);
  EXPECT_DOUBLE_EQ(l.xmax, 75);
}

TEST(PlotRanges, ExtremesAreFoundWhereverTheyLieAndWhateverTheLength) {
  // Each length from 1 to 11 with the lowest and the highest point at every place, so
  // that every lane of the search and its tail are tried; a NaN after the first point is
  // passed over.
  for (int n = 1; n <= 11; ++n)
    for (int low = 0; low < n; ++low)
      for (int high = 0; high < n; ++high) {
        if (n > 1 && low == high) continue;
        Slot s(1, 12);
        std::vector<double> x(static_cast<size_t>(n)), y(static_cast<size_t>(n), 1.0);
        for (int j = 0; j < n; ++j) x[static_cast<size_t>(j)] = j;
        y[static_cast<size_t>(low)] = -7.0;
        if (n > 1) y[static_cast<size_t>(high)] = 9.0;
        if (n > 2 && low != 1 && high != 1) y[1] = std::nan("");
        s.Curve(0, x, y);
        const DataRange r = GetMinMax(s.View(), {});
        ASSERT_DOUBLE_EQ(r.ymin, -7.0 * 1.1) << n << " " << low << " " << high;
        if (n > 1) {
          ASSERT_DOUBLE_EQ(r.ymax, 9.0 * 1.1) << n << " " << low << " " << high;
        }
      }
}

TEST(PlotRanges, ExtremesFoundInRunsOfCurvesGiveTheSameRange) {
  Slot s(5, 6);
  s.Curve(0, {0, 1, 2}, {1, 2, 3});
  s.Curve(1, {-5, 1, 9}, {4, -20, 6});
  s.Curve(2, {0, 1, 2, 3, 4, 5}, {0, 50, 0, 0, 0, 1});
  s.Curve(3, {-9, 20}, {-99, 99});
  s.Curve(4, {1}, {7});
  s.buffer.CurveFlags[3] |= CurveNotShown;  // takes no part
  const DataRange whole = GetMinMax(s.View(), {});
  for (int split = 0; split <= 5; ++split) {
    std::vector<CurveExtremes> extremes(5);
    SensorgramExtremes(s.View(), false, split, 5, extremes.data());  // the later run first
    SensorgramExtremes(s.View(), false, 0, split, extremes.data());
    const DataRange r = GetMinMax(s.View(), {}, extremes.data());
    EXPECT_EQ(r.xmin, whole.xmin);
    EXPECT_EQ(r.xmax, whole.xmax);
    EXPECT_EQ(r.ymin, whole.ymin);
    EXPECT_EQ(r.ymax, whole.ymax);
  }
  EXPECT_DOUBLE_EQ(whole.xmin, -5);
  EXPECT_DOUBLE_EQ(whole.ymax, 55);
  EXPECT_DOUBLE_EQ(whole.ymin, -22);
}

TEST(PlotRanges, NothingShownGivesZeros) {
  Slot s(2, 3);
  s.Curve(0, {1, 2}, {3, 4});
  s.Curve(1, {1, 2}, {3, 4});
  s.buffer.CurveFlags[0] |= CurveNotShown;
  s.buffer.CurveFlags[1] |= CurveNotShown;
  const DataRange r = GetMinMax(s.View(), {});
  EXPECT_EQ(r.xmin, 0);
  EXPECT_EQ(r.xmax, 0);
  EXPECT_EQ(r.ymin, 0);
  EXPECT_EQ(r.ymax, 0);
  EXPECT_EQ(GetMinMax(PlotData{}, {}).ymax, 0);
}

TEST(PlotRanges, AffinityAxisStartsAtZeroForPositiveConcentrations) {
  Slot s(3, 9);
  s.Record(0, 1, 10);
  s.Record(1, 2, 20);
  s.Record(2, 4, 30);
  RangeOptions o;
  o.mode = PlotMode::Affinity;
  const DataRange r = GetMinMax(s.View(), o);
  EXPECT_DOUBLE_EQ(r.xmin, 0);
  EXPECT_DOUBLE_EQ(r.xmax, 4.3);
  EXPECT_DOUBLE_EQ(r.ymin, 0);  // a positive minimum response becomes 0
  EXPECT_DOUBLE_EQ(r.ymax, 33);

  // One shared concentration c: 0 .. 10 c.
  Slot one(2, 9);
  one.Record(0, 5e-7, 1);
  one.Record(1, 5e-7, 2);
  const DataRange single = GetMinMax(one.View(), o);
  EXPECT_DOUBLE_EQ(single.xmin, 0);
  EXPECT_DOUBLE_EQ(single.xmax, 5e-6);

  // A negative concentration keeps the minimum and widens it by a tenth of the range.
  s.Record(0, -1, 10);
  const DataRange neg = GetMinMax(s.View(), o);
  EXPECT_DOUBLE_EQ(neg.xmax, 4.5);        // 4 + 0.5
  EXPECT_DOUBLE_EQ(neg.xmin, -1 - 0.55);  // with the new xmax: (4.5 + 1) * 0.1
}

TEST(PlotRanges, LogAxisUsesDecadesOfPositiveConcentrationsOnly) {
  Slot s(3, 9);
  s.Record(0, 1e-8, 5);
  s.Record(1, 1e-6, 15);
  s.Record(2, 0, 40);  // left out on a log axis, response included nowhere
  RangeOptions o;
  o.mode = PlotMode::Affinity;
  o.logX = true;
  const DataRange r = GetMinMax(s.View(), o);
  EXPECT_NEAR(r.xmax, -6 + 0.2, 1e-12);
  EXPECT_NEAR(r.xmin, -8 - 0.22, 1e-12);
  EXPECT_DOUBLE_EQ(r.ymax, 16.5);

  Slot zeros(1, 9);
  zeros.Record(0, 0, 3);
  const DataRange none = GetMinMax(zeros.View(), o);
  EXPECT_EQ(none.xmax, 0);
  EXPECT_EQ(none.xmin, 0);

  Slot single(1, 9);
  single.Record(0, 1e-7, 3);
  const DataRange one = GetMinMax(single.View(), o);
  EXPECT_NEAR(one.xmin, -8, 1e-12);
  EXPECT_NEAR(one.xmax, -6, 1e-12);
}

TEST(PlotRanges, TrendAxisUsesInjectionNumbers) {
  Slot s(3, 9);
  s.Record(0, 1e-6, 4, 2);
  s.Record(1, 1e-6, 6, 5);
  s.Record(2, 1e-6, -2, 9);
  RangeOptions o;
  o.mode = PlotMode::Trend;
  const DataRange r = GetMinMax(s.View(), o);
  EXPECT_DOUBLE_EQ(r.xmin, 0);
  EXPECT_DOUBLE_EQ(r.xmax, 9.7);
  EXPECT_DOUBLE_EQ(r.ymin, -2.2);
  EXPECT_DOUBLE_EQ(r.ymax, 6.6);
}

// Responses at the top of the doubles still give an axis with ticks: the 10 % margin stops
// at the largest double, and a span that would overflow is cut to one that does not.
TEST(PlotRanges, HugeFiniteDataGiveAFiniteAxisWithTicks) {
  auto finiteAxis = [](const DataRange& r) {
    EXPECT_TRUE(std::isfinite(r.ymin) && std::isfinite(r.ymax) && std::isfinite(r.ymax - r.ymin));
    EXPECT_TRUE(std::isfinite(r.xmin) && std::isfinite(r.xmax) && std::isfinite(r.xmax - r.xmin));
    EXPECT_LT(r.ymin, r.ymax);
    const TickStep t = Subdivide(r.ymax - r.ymin);
    EXPECT_TRUE(std::isfinite(t.step) && t.step > 0);
    EXPECT_GE(TickValues(r.ymin, r.ymax, t.step).size(), 2u);
  };
  Slot s(1, 3);
  s.Curve(0, {0, 1, 2}, {1e307, 1.7e308, 1.2e308});
  DataRange r = GetMinMax(s.View(), {});
  finiteAxis(r);
  EXPECT_GE(r.ymax, 1.7e308);  // the highest response stays on the axis
  EXPECT_LE(r.ymin, 1e307);

  s.Curve(0, {0, 1, 2}, {-1.5e308, 1.7e308, 0});
  finiteAxis(GetMinMax(s.View(), {}));

  // Huge concentrations on the linear affinity axis, and huge times.
  Slot records(2, 9);
  records.Record(0, 1.5e308, 1e308);
  records.Record(1, 1e308, 1.6e308);
  RangeOptions affinity;
  affinity.mode = PlotMode::Affinity;
  finiteAxis(GetMinMax(records.View(), affinity));
  s.Curve(0, {-1e308, 0, 1.7e308}, {1, 2, 3});
  finiteAxis(GetMinMax(s.View(), {}));
}

TEST(PlotTicks, SubdivideGivesFourToTenTicksWithStepsOfOneTwoOrFive) {
  struct Case {
    double range, step;
    int decimals;
  };
  for (const Case& c : {Case{37, 5, 0}, Case{100, 20, 0}, Case{0.8, 0.1, 1}, Case{0.003, 0.0005, 4},
                        Case{1, 0.2, 1}, Case{2, 0.2, 1}, Case{2.0001, 0.5, 1}, Case{5, 0.5, 1},
                        Case{5.0001, 1, 0}, Case{9.99, 1, 0}, Case{10, 2, 0}, Case{1234, 200, 0}}) {
    const TickStep t = Subdivide(c.range);
    EXPECT_NEAR(t.step, c.step, c.step * 1e-12) << c.range;
    EXPECT_EQ(t.decimals, c.decimals) << c.range;
    const double ticks = c.range / t.step;
    EXPECT_GE(ticks, 4.0) << c.range;
    EXPECT_LE(ticks, 10.01) << c.range;
  }
  EXPECT_GT(Subdivide(0).step, 0);  // a degenerate range never gives a zero step
}

TEST(PlotTicks, TickValuesSnapZeroAndStayInRange) {
  const std::vector<double> t = TickValues(-1.05, 1.2, 0.5);
  ASSERT_EQ(t.size(), 5u);
  EXPECT_DOUBLE_EQ(t[0], -1.0);
  EXPECT_EQ(t[2], 0.0);
  EXPECT_DOUBLE_EQ(t[4], 1.0);
  // A start that lands a rounding residue away from zero is labelled "0".
  const std::vector<double> r = TickValues(-0.3 + 0.1 + 0.2 - 3e-17, 1.0, 0.5);
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r[0], 0.0);
  EXPECT_EQ(YTickLabel(r[0], 0), "0");
  EXPECT_TRUE(TickValues(0, 1, 0).empty());
  EXPECT_TRUE(TickValues(0, 1e9, 1e-9).empty());
}

TEST(PlotTicks, Labels) {
  EXPECT_EQ(YTickLabel(2500000, 0), "2.5000e+6");
  EXPECT_EQ(XTickLabel(2500000, 0), "2.5000E+6");
  EXPECT_EQ(YTickLabel(999999, 0), "999999");
  EXPECT_EQ(YTickLabel(2500000, 1), "2500000.0");
  EXPECT_EQ(YTickLabel(0.25, 2), "0.25");
  EXPECT_EQ(YTickLabel(0, 1), "0.0");
  EXPECT_EQ(XTickLabel(0, 1), "0");
  EXPECT_EQ(XTickLabel(-12.5, 1), "-12.5");

  const ExponentLabel a = AffinityTickLabel(1e-6);
  EXPECT_EQ(a.main, "1.0 x 10");
  EXPECT_EQ(a.exponent, " -6");
  EXPECT_EQ(AffinityTickLabel(2.5e-7).main, "2.5 x 10");
  EXPECT_EQ(AffinityTickLabel(2.5e-7).exponent, " -7");
  EXPECT_EQ(AffinityTickLabel(0).main, "0");
  EXPECT_TRUE(AffinityTickLabel(0).exponent.empty());
}

TEST(PlotTicks, LogAxisDecadesAndMinorTicks) {
  const LogTick decade = LogAxisTick(-6.0004);
  EXPECT_TRUE(decade.decade);
  EXPECT_EQ(decade.position, -6);
  EXPECT_EQ(decade.label.main, "10");
  EXPECT_EQ(decade.label.exponent, " -6");
  EXPECT_EQ(LogAxisTick(0.0).label.exponent, " 0");

  // Ticks between decades are unlabelled and sit at 10^r times the distance from r.
  const LogTick half = LogAxisTick(-7.5);  // rounds to -7, distance 0.5
  EXPECT_FALSE(half.decade);
  EXPECT_NEAR(half.position, std::log10(0.5e-7), 1e-12);
  const LogTick two = LogAxisTick(-6.2);  // rounds to -6, distance 0.2
  EXPECT_NEAR(two.position, std::log10(2e-7), 1e-12);
}

TEST(PlotThinningIncrement, AboutOnePointPerTwoColumns) {
  EXPECT_EQ(CalcPinc(3000, 1500, false, true, 0, 0, 0, 0), 4);
  EXPECT_EQ(CalcPinc(3000, 1600, false, true, 0, 0, 0, 0), 4);  // 3.75 rounds up
  EXPECT_EQ(CalcPinc(3000, 2000, false, true, 0, 0, 0, 0), 3);
  EXPECT_EQ(CalcPinc(100, 1000, false, true, 0, 0, 0, 0), 1);
  EXPECT_EQ(CalcPinc(3000, 1500, true, true, 0, 0, 0, 0), 1);
  // Zoomed on a tenth of the data: ten times as many points per visible column.
  EXPECT_EQ(CalcPinc(3000, 1500, false, false, 0, 10, 0, 100), 0 + 1);  // 0.4 -> 1
  EXPECT_EQ(CalcPinc(30000, 1500, false, false, 0, 50, 0, 100), 20);
  EXPECT_EQ(CalcPinc(30000, 1500, false, false, 0, 50, 5, 5), 1);  // no x range
  EXPECT_EQ(CalcPinc(3000, 0, false, true, 0, 0, 0, 0), 1);
}

TEST(PlotZoom, RectangleSelectsTheRangeUnderIt) {
  PlotArea a;
  a.left = 50;
  a.right = 450;
  a.top = 10;
  a.bottom = 210;
  a.xmin = 0;
  a.xmax = 100;
  a.ymin = -10;
  a.ymax = 10;
  a.xscale = (a.right - a.left) / (a.xmax - a.xmin);  // 4 px per second
  a.yscale = (a.top - a.bottom) / (a.ymax - a.ymin);  // -10 px per unit
  EXPECT_FALSE(CanZoom(a, {100, 50, 103, 90}));       // 3 pixels wide
  EXPECT_TRUE(CanZoom(a, {100, 50, 104, 90}));
  EXPECT_FALSE(CanZoom(a, {10, 50, 52, 90}));  // only 2 pixels of it inside
  EXPECT_FALSE(CanZoom(a, {-1, -1, -1, -1}));

  const DataRange r = ZoomedRange(a, {250, 160, 150, 60});
  EXPECT_DOUBLE_EQ(r.xmin, 25);
  EXPECT_DOUBLE_EQ(r.xmax, 50);
  EXPECT_DOUBLE_EQ(r.ymin, -5);
  EXPECT_DOUBLE_EQ(r.ymax, 5);
  // Corners beyond the plot area are moved onto its border.
  const DataRange wide = ZoomedRange(a, {0, 0, 1000, 1000});
  EXPECT_DOUBLE_EQ(wide.xmin, 0);
  EXPECT_DOUBLE_EQ(wide.xmax, 100);
  EXPECT_DOUBLE_EQ(wide.ymax, 10);
  EXPECT_DOUBLE_EQ(wide.ymin, -10);
}

TEST(PlotModels, TransformsScaleToPercentAndStartAtZero) {
  ModelParameters m;
  m.Type = 2;
  m.InjectionStart = 100;
  m.InjectionEnd = 250;
  m.Rmax = 40;
  const DrawnModel n = ModelForDrawing(m, true, false);
  EXPECT_DOUBLE_EQ(n.factor, 2.5);
  EXPECT_EQ(n.model.InjectionStart, 100);
  EXPECT_FALSE(n.model.NoBulkJump);
  m.Rmax = -1;
  EXPECT_EQ(ModelForDrawing(m, true, false).factor, 1.0);
  const DrawnModel z = ModelForDrawing(m, false, true);
  EXPECT_EQ(z.model.InjectionStart, 0);
  EXPECT_EQ(z.model.InjectionEnd, 150);
  EXPECT_TRUE(z.model.NoBulkJump);
}

TEST(GraphProperties, DefaultsDifferByTypeAndSlot) {
  GraphPropertySet set;
  EXPECT_EQ(set.StageProps[StageRaw].Type, gtCurve);
  EXPECT_EQ(set.StageProps[StageBound].Type, gtBound);
  EXPECT_EQ(set.StageProps[StageAffinity].Type, gtBoundNorm);
  EXPECT_EQ(set.StageProps[StageAffinity].YTitle, "Percent capacity");
  EXPECT_FALSE(set.StageProps[StageRaw].ShowPoints);
  EXPECT_EQ(set.StageProps[StageRaw].XTitle, "Time");
  EXPECT_EQ(set.StageProps[StageRaw].PointLabelAngle, 45);
  const TGraphPropData& res = set.ResultTypeProps[gtBoundRes];
  EXPECT_FALSE(res.ShowCurve);
  EXPECT_FLOAT_EQ(res.PointScale, 1.2f);
  EXPECT_EQ(res.ErrorBars, 2);
  EXPECT_FALSE(set.ResultTypeProps[gtTrend].ShowZeroLines);
  EXPECT_EQ(set.ResultTypeProps[gtTrend].XTitle, "Injection");

  TGraphPropData r;
  r.XMin = -3;
  r.AutoScaleX = false;
  r.InsetLines = {"x"};
  SetGraphDefaults(r, gtBound);
  EXPECT_EQ(r.XMin, -3);  // ranges stay
  EXPECT_TRUE(r.AutoScaleX);
  EXPECT_TRUE(r.InsetLines.empty());
  EXPECT_TRUE(r.LogScale);
  EXPECT_EQ(r.LabelMode, 2);
}

}  // namespace
}  // namespace delvorin
