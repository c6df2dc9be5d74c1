// The text form of graph property records: what is written, and what reading gives back
// from written, reordered, partial and damaged texts.
#include "core/plot/graph_properties_text.h"

#include <gtest/gtest.h>

#include <string>

namespace delvorin {
namespace {

std::string Written(const TGraphPropData& r) {
  std::string out;
  WriteGraphPropsText(out, r);
  return out;
}

// Reads text from its start into a record that starts as `into`.
TGraphPropData Read(std::string_view text, bool& whole, size_t& position,
                    TGraphPropData into = {}) {
  position = 0;
  whole = ReadGraphPropsText(text, position, into);
  return into;
}

TGraphPropData Unusual() {
  TGraphPropData r = DefaultGraphProperties(gtBoundRes);
  r.CompFcNum = 13;
  r.AxisWidth = 3;
  r.CurveWidth = 2;
  r.ModelWidth = 4;
  r.ShowCurve = true;
  r.PointScale = 1.25f;
  r.AutoScaleX = false;
  r.AutoScaleY = false;
  r.ShowZeroLines = false;
  r.XMin = -9.0;
  r.XMax = -5.5;
  r.YMin = -12.5;
  r.YMax = 1234.5;
  r.AutoFont = false;
  r.Font = GraphFont{"DejaVu Sans", 14, -19, 0x00ff8000, 0, 2};
  r.XTitle = "Conc: M";
  r.YTitle = "";
  r.GraphTitle = "Fc 2 - Analyte 1";
  r.LabelMode = -1;
  r.LegendLeft = true;
  r.LegendTop = true;
  r.LegendBox = false;
  r.PointLabelAngle = -30;
  r.PointLabelFormat = "\"K = \"a, y";
  r.InsetLines = {"first", "", "third\twith a tab"};
  r.InsetFlags = 0x1e;
  r.InsetLeft = true;
  r.InsetTop = false;
  r.InsetBox = false;
  r.ErrorBars = 3;
  return r;
}

void ExpectSame(const TGraphPropData& a, const TGraphPropData& b) {
  EXPECT_EQ(a.CompFcNum, b.CompFcNum);
  EXPECT_EQ(a.Type, b.Type);
  EXPECT_EQ(a.AxisWidth, b.AxisWidth);
  EXPECT_EQ(a.CurveWidth, b.CurveWidth);
  EXPECT_EQ(a.ModelWidth, b.ModelWidth);
  EXPECT_EQ(a.ShowCurve, b.ShowCurve);
  EXPECT_EQ(a.ShowPoints, b.ShowPoints);
  EXPECT_FLOAT_EQ(a.PointScale, b.PointScale);
  EXPECT_EQ(a.AutoScaleX, b.AutoScaleX);
  EXPECT_EQ(a.AutoScaleY, b.AutoScaleY);
  EXPECT_EQ(a.LogScale, b.LogScale);
  EXPECT_EQ(a.ShowZeroLines, b.ShowZeroLines);
  EXPECT_DOUBLE_EQ(a.XMin, b.XMin);
  EXPECT_DOUBLE_EQ(a.XMax, b.XMax);
  EXPECT_DOUBLE_EQ(a.YMin, b.YMin);
  EXPECT_DOUBLE_EQ(a.YMax, b.YMax);
  EXPECT_EQ(a.AutoFont, b.AutoFont);
  EXPECT_EQ(a.Font.Name, b.Font.Name);
  EXPECT_EQ(a.Font.Size, b.Font.Size);
  EXPECT_EQ(a.Font.Height, b.Font.Height);
  EXPECT_EQ(a.Font.Colour, b.Font.Colour);
  EXPECT_EQ(a.Font.Charset, b.Font.Charset);
  EXPECT_EQ(a.Font.Pitch, b.Font.Pitch);
  EXPECT_EQ(a.XTitle, b.XTitle);
  EXPECT_EQ(a.YTitle, b.YTitle);
  EXPECT_EQ(a.GraphTitle, b.GraphTitle);
  EXPECT_EQ(a.LabelMode, b.LabelMode);
  EXPECT_EQ(a.LegendLeft, b.LegendLeft);
  EXPECT_EQ(a.LegendTop, b.LegendTop);
  EXPECT_EQ(a.LegendBox, b.LegendBox);
  EXPECT_EQ(a.PointLabelAngle, b.PointLabelAngle);
  EXPECT_EQ(a.PointLabelFormat, b.PointLabelFormat);
  EXPECT_EQ(a.InsetLines, b.InsetLines);
  EXPECT_EQ(a.InsetFlags, b.InsetFlags);
  EXPECT_EQ(a.InsetLeft, b.InsetLeft);
  EXPECT_EQ(a.InsetTop, b.InsetTop);
  EXPECT_EQ(a.InsetBox, b.InsetBox);
  EXPECT_EQ(a.ErrorBars, b.ErrorBars);
  EXPECT_EQ(a.ColourBy, b.ColourBy);
}

TEST(GraphPropsText, DefaultSensorgramRecordIsSixLinesEnAndAnEmptyLine) {
  const std::string text = Written(DefaultGraphProperties(gtCurve));
  EXPECT_EQ(text.substr(0, 3), "cf:");
  EXPECT_NE(text.find("\tps:1.00\t"), std::string::npos);
  EXPECT_NE(text.find("xt:Time\tyt:Response\tpt:\n"), std::string::npos);
  EXPECT_NE(text.find("\tic:0\nen:\n\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 5), "en:\n\n");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8);  // six lines, en:, the empty one
}

TEST(GraphPropsText, EveryFieldComesBackAndReadingStopsAfterEn) {
  const TGraphPropData r = Unusual();
  const std::string text = Written(r) + "PointLabels: 1\n";
  bool whole = false;
  size_t position = 0;
  TGraphPropData back = Read(text, whole, position);
  EXPECT_TRUE(whole);
  EXPECT_EQ(text.substr(position), "\n\nPointLabels: 1\n");  // the empty line is the caller's
  // A tab inside an inset line is kept (inset lines end at the line end).
  ExpectSame(r, back);
  // Written again: the same text.
  EXPECT_EQ(Written(back), Written(r));
}

// The colour choice is written only when a graph uses one: a record without it keeps the
// text earlier versions wrote, and the choice read back over any record is exactly it.
TEST(GraphPropsText, ColourChoiceIsWrittenOnlyWhenUsedAndReadsBackExactly) {
  const TGraphPropData plain = Unusual();
  const std::string withoutChoice = Written(plain);
  EXPECT_EQ(withoutChoice.find("cb:"), std::string::npos);
  for (int by : {1, 2, 3}) {
    TGraphPropData r = plain;
    r.ColourBy = by;
    const std::string text = Written(r);
    // The same lines with the key added to the last one.
    EXPECT_EQ(text, [&] {
      std::string expected = withoutChoice;
      expected.insert(expected.find("ic:"), "cb:" + std::to_string(by) + "\t");
      return expected;
    }()) << by;
    bool whole = false;
    size_t position = 0;
    TGraphPropData over = plain;
    over.ColourBy = by == 1 ? 2 : 1;
    over.InsetLines.clear();  // reading adds the record's inset lines
    const TGraphPropData back = Read(text, whole, position, over);
    EXPECT_TRUE(whole);
    ExpectSame(r, back);
  }
  // A record without the key leaves the choice as it was (earlier files read as before).
  bool whole = false;
  size_t position = 0;
  TGraphPropData over;
  over.ColourBy = 3;
  EXPECT_EQ(Read(withoutChoice, whole, position, over).ColourBy, 3);
}

TEST(GraphPropsText, NumbersAreRoundedToTheirPatterns) {
  TGraphPropData r = Unusual();
  r.PointScale = 1.237f;
  r.YMax = 123456.789;
  bool whole = false;
  size_t position = 0;
  const TGraphPropData back = Read(Written(r), whole, position);
  EXPECT_FLOAT_EQ(back.PointScale, 1.24f);
  EXPECT_DOUBLE_EQ(back.YMax, 1.2346e5);  // five significant digits
}

TEST(GraphPropsText, SeparatorsInsideStringsAreWrittenAsBlanks) {
  TGraphPropData r = Unusual();
  r.XTitle = "time\t(s)";
  r.Font.Name = "A\nB";
  r.GraphTitle = "two\nlines";
  r.InsetLines = {"a\nb"};
  bool whole = false;
  size_t position = 0;
  const TGraphPropData back = Read(Written(r), whole, position);
  EXPECT_TRUE(whole);
  EXPECT_EQ(back.XTitle, "time (s)");
  EXPECT_EQ(back.Font.Name, "A B");
  EXPECT_EQ(back.GraphTitle, "two lines");
  EXPECT_EQ(back.InsetLines, std::vector<std::string>{"a b"});
  EXPECT_EQ(back.YTitle, r.YTitle);  // the fields after them are where they belong
  EXPECT_EQ(back.PointLabelFormat, r.PointLabelFormat);
}

TEST(GraphPropsText, KeysInAnyOrderMissingKeysKeepTheirFieldsUnknownKeysChangeNothing) {
  TGraphPropData start = DefaultGraphProperties(gtTrend);
  start.XMin = 7;
  const std::string text = "zz:5\tsc:5\tlt:2\r\nyt:Bound: RU\tgt:6\nxn:1,5e+00\nen:\n\n";
  bool whole = false;
  size_t position = 0;
  const TGraphPropData back = Read(text, whole, position, start);
  EXPECT_TRUE(whole);
  EXPECT_TRUE(back.ShowCurve);
  EXPECT_EQ(back.LabelMode, 2);
  EXPECT_EQ(back.YTitle, "Bound: RU");  // a title is read up to the tab, ":" and all
  EXPECT_EQ(back.Type, 6);
  EXPECT_DOUBLE_EQ(back.XMin, 1.5);  // either decimal separator
  // Everything else as it was.
  TGraphPropData expected = start;
  expected.ShowCurve = true;
  expected.LabelMode = 2;
  expected.YTitle = "Bound: RU";
  expected.XMin = 1.5;
  ExpectSame(expected, back);
}

TEST(GraphPropsText, InsetLinesAreAddedAfterTheOnesTheRecordHas) {
  TGraphPropData start;
  start.InsetLines = {"kept"};
  const std::string text = "ic:2\n\nB\nen:\n\n";
  bool whole = false;
  size_t position = 0;
  const TGraphPropData back = Read(text, whole, position, start);
  EXPECT_TRUE(whole);
  EXPECT_EQ(back.InsetLines, (std::vector<std::string>{"kept", "", "B"}));
}

TEST(GraphPropsText, TextEndingBeforeEnGivesTheFieldsReadSoFar) {
  const std::string full = Written(Unusual());
  const std::string cut = full.substr(0, full.find("lt:"));
  bool whole = true;
  size_t position = 0;
  const TGraphPropData back = Read(cut, whole, position);
  EXPECT_FALSE(whole);
  EXPECT_EQ(position, cut.size());
  EXPECT_EQ(back.GraphTitle, "Fc 2 - Analyte 1");
  EXPECT_EQ(back.LabelMode, TGraphPropData{}.LabelMode);
  // An inset count larger than the lines that follow reads the lines there are.
  const std::string shortInset = "ic:1000000\nonly\n";
  const TGraphPropData inset = Read(shortInset, whole, position);
  EXPECT_FALSE(whole);
  EXPECT_EQ(inset.InsetLines, std::vector<std::string>{"only"});
}

TEST(GraphPropsText, ARecordCutShortStopsAtTheNextSettingLine) {
  const std::string text = "cf:3\tgt:1\nPointLabels: 2\n0:1 1:2\n";
  bool whole = true;
  size_t position = 0;
  const TGraphPropData back = Read(text, whole, position);
  EXPECT_FALSE(whole);
  EXPECT_EQ(back.CompFcNum, 3);
  EXPECT_EQ(text.substr(position), "PointLabels: 2\n0:1 1:2\n");
}

}  // namespace
}  // namespace delvorin
