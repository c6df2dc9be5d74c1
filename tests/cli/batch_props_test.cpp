// --props: graph property records changed from the command line, in their place among the
// settings, so that the pictures drawn afterwards have that look.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "cli/batch.h"
#include "cli/batch_props_actions.h"
#include "core/analysis.h"
#include "core/plot/colour_scale.h"
#include "core/plot/graph_properties_text.h"
#include "support/example_settings.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

// Each test starts from a reset Analysis. Props runs one --props argument directly, without
// RunBatch, and returns its error text, which is empty on success.
class BatchPropsTest : public ::testing::Test {
 protected:
  void SetUp() override { a.Reset(); }
  std::string Props(const std::string& argument) {
    std::string error;
    RunPropsAction(a, argument, error);
    return error;
  }
  // Indexes StageProps by stage number with no range check, so k must name an existing stage.
  TGraphPropData& Stage(int k) { return a.GraphProps.StageProps[static_cast<size_t>(k)]; }
  RecordingHost host;
  // host is declared before a, so it is constructed first and is ready when a is given it.
  Analysis a{host};
};

TEST_F(BatchPropsTest, CommaSeparatedPairsSetTheStageRecord) {
  // The form is slot:key:value,key:value. A comma counts as a separator only when a known key
  // follows it, so "yt:RU, baseline" and "pl:n, y" keep their commas.
  EXPECT_EQ(Props("3:sp:1,ps:2.5,xt:Time (s),yt:RU, baseline,pl:n, y,lt:2"), "");
  const TGraphPropData& r = Stage(3);
  EXPECT_TRUE(r.ShowPoints);
  EXPECT_EQ(r.PointScale, 2.5f);
  EXPECT_EQ(r.XTitle, "Time (s)");
  EXPECT_EQ(r.YTitle, "RU, baseline");  // a comma before a non-key stays in the value
  EXPECT_EQ(r.PointLabelFormat, "n, y");
  EXPECT_EQ(r.LabelMode, 2);
  // Only the addressed slot changes; the neighbouring stage keeps its reset value.
  EXPECT_FALSE(Stage(2).ShowPoints);
  // Keys not given keep their values.
  EXPECT_EQ(r.PointLabelAngle, 45);
  EXPECT_TRUE(r.ShowCurve);
}

TEST_F(BatchPropsTest, ResultTypesByNameOrNumberAndTheTypeStays) {
  EXPECT_EQ(Props("result-trend:sz:1,gt:0,cf:9"), "");
  const TGraphPropData& trend = a.GraphProps.ResultTypeProps[gtTrend];
  EXPECT_TRUE(trend.ShowZeroLines);
  EXPECT_EQ(trend.Type, gtTrend);
  EXPECT_EQ(trend.CompFcNum, 0);
  EXPECT_EQ(Props("result-4:eb:3"), "");
  EXPECT_EQ(a.GraphProps.ResultTypeProps[gtCurveRes].ErrorBars, 3);
  // A stage record cannot become another kind of graph either.
  EXPECT_EQ(Props("9:gt:3,sp:0"), "");
  EXPECT_EQ(Stage(9).Type, gtBound);
  EXPECT_FALSE(Stage(9).ShowPoints);
}

TEST_F(BatchPropsTest, TheTextFormWithEscapesCarriesInsetLines) {
  // The escaped text form: \t separates key:value items and \n ends lines. ic:2 takes the next two
  // lines as inset lines, and the leading tab of "\tx" is kept as part of that line.
  EXPECT_EQ(Props("result-curve:si:2\\tic:2\\nKD here\\n\\tx\\n"), "");
  const TGraphPropData& r = a.GraphProps.ResultTypeProps[gtCurve];
  EXPECT_EQ(r.InsetFlags, 2);
  EXPECT_EQ(r.InsetLines, (std::vector<std::string>{"KD here", "\tx"}));
}

TEST_F(BatchPropsTest, BadSlotsAndKeysChangeNothing) {
  std::string before;
  // Stage 0 is written to text before and after the bad arguments. Arguments with a valid part,
  // such as "0:sp:1,zz:3", must change nothing, so the whole argument is refused as one.
  // "0:sp:1,ic:1" is refused too, in the comma form.
  WriteGraphPropsText(before, Stage(0));
  for (const char* bad : {"14:sp:1", "result-7:sp:1", "result-foo:sp:1", "sp:1", "x:sp:1",
                          "0:sp:1,zz:3", "0:sp:1,ic:1", "0:hello"}) {
    EXPECT_NE(Props(bad), "") << bad;
  }
  std::string after;
  WriteGraphPropsText(after, Stage(0));
  EXPECT_EQ(after, before);
}

TEST_F(BatchPropsTest, ColourByChoosesWhatTheColoursFollowAndShowsTheirLegend) {
  // Each case gives the --colour-by argument, whether it is accepted, and the ColourBy value then
  // expected on stage 0, stage 9 and the result-curve record.
  struct Case {
    const char* argument;
    bool ok;
    int stage0, stage9, resultCurve;  // the records' choices afterwards
  };
  // concentration gives 1, flow-cell gives 3, and Analyte gives 2 even with its capital letter.
  // all:1 sets every record to 1 by number. An unknown name, slot 14 and a missing slot are
  // refused and change nothing.
  for (const Case& k : {Case{"0:concentration", true, 1, 0, 0}, Case{"9:flow-cell", true, 0, 3, 0},
                        Case{"result-curve:Analyte", true, 0, 0, 2}, Case{"all:1", true, 1, 1, 1},
                        Case{"0:colour", false, 0, 0, 0}, Case{"14:analyte", false, 0, 0, 0},
                        Case{"analyte", false, 0, 0, 0}}) {
    // Reset on each pass, so a case never sees the records an earlier case changed.
    a.Reset();
    std::string error;
    EXPECT_EQ(RunColourByAction(a, k.argument, error), k.ok) << k.argument;
    EXPECT_EQ(error.empty(), k.ok) << k.argument;
    EXPECT_EQ(Stage(0).ColourBy, k.stage0) << k.argument;
    EXPECT_EQ(Stage(9).ColourBy, k.stage9) << k.argument;
    EXPECT_EQ(a.GraphProps.ResultTypeProps[gtCurve].ColourBy, k.resultCurve) << k.argument;
    // A chosen colouring is explained by a legend; a record left alone keeps its labels.
    EXPECT_EQ(Stage(0).LabelMode, k.stage0 != 0 ? 2 : 0) << k.argument;
  }
  // Through --props too, unless the text sets the label mode itself.
  a.Reset();
  // cb:2 through --props also switches the record to label mode 2.
  EXPECT_EQ(Props("3:cb:2"), "");
  EXPECT_EQ(Stage(3).ColourBy, 2);
  EXPECT_EQ(Stage(3).LabelMode, 2);
  // An explicit lt:0 in the same text keeps label mode 0 alongside cb:1.
  EXPECT_EQ(Props("4:cb:1,lt:0"), "");
  EXPECT_EQ(Stage(4).ColourBy, 1);
  EXPECT_EQ(Stage(4).LabelMode, 0);
}

// The report lists what the Result graphs' colours follow and the legend of those colours,
// lowest concentration first in the scale's first colour.
TEST(BatchProps, TheReportListsTheColourLegendOfTheResultGraphs) {
  BatchHooks hooks;
  // The hook draws nothing and reports success, so the run gets to the report without rendering.
  hooks.renderResultPng = [](Analysis&, int, const std::string&, std::string&) { return true; };
  std::ostringstream out, err;
  ASSERT_EQ(RunBatch({"--colour-by", "result-curve:concentration", "--png-result", "1", "a.png",
                      "--json", "--associated", ExamplePath("example_run.dlv")},
                     out, err, hooks),
            kBatchOk)
      << err.str();
  const std::string json = out.str();
  // Each find starts where the previous match was found. The colourBy entry must therefore follow
  // resultGraphs, and the legend must follow colourBy.
  const size_t graphs = json.find("\"resultGraphs\"");
  ASSERT_NE(graphs, std::string::npos);
  const size_t by = json.find("\"colourBy\": \"Concentration\"", graphs);
  ASSERT_NE(by, std::string::npos) << json.substr(graphs, 600);
  const size_t legend = json.find("\"colourLegend\"", by);
  ASSERT_NE(legend, std::string::npos);
  char first[16];
  // Formats the scale's starting colour as the report writes colours: # followed by six uppercase
  // hex digits.
  std::snprintf(first, sizeof first, "#%06X", SequentialColour(0.0));
  const size_t firstColour = json.find("\"colour\": \"", legend);
  ASSERT_NE(firstColour, std::string::npos);
  // 11 is the length of "colour": " with its quotes and space, so the 7 characters that follow are
  // # plus six hex digits.
  EXPECT_EQ(json.substr(firstColour + 11, 7), first);
  // Without the choice the graphs list no colours.
  std::ostringstream plain, plainErr;
  ASSERT_EQ(RunBatch({"--png-result", "1", "a.png", "--json", "--associated",
                      ExamplePath("example_run.dlv")},
                     plain, plainErr, hooks),
            kBatchOk);
  // Without --colour-by, no "colourBy" key appears anywhere in the report.
  EXPECT_EQ(plain.str().find("colourBy"), std::string::npos);
}

TEST(BatchProps, ThePictureIsDrawnWithTheChangedRecord) {
  ScratchFolder folder{"delvorin_batch_props"};
  const std::string file = folder.Write("run.txt",
                                        "081208a Fc=1 - 4_X\t081208a Fc=1 - 4_Y\r\n"
                                        "0\t1\r\n1\t2\r\n2\t3\r\n");
  TGraphPropData drawn;
  BatchHooks hooks;
  // Copies the stage record at draw time, so the checks see the record the picture would be drawn
  // with.
  hooks.renderPng = [&](Analysis& a, int k, const std::string&, std::string&) {
    drawn = a.GraphProps.StageProps[static_cast<size_t>(k)];
    return true;
  };
  std::ostringstream out, err;
  const std::string png = folder.Path("raw.png");
  // --props comes before --png and is applied first, so the picture uses the changed record.
  EXPECT_EQ(RunBatch({"--props", "0:sp:1,cw:3", "--png", "0", png, file}, out, err, hooks),
            kBatchOk)
      << err.str();
  EXPECT_TRUE(drawn.ShowPoints);
  EXPECT_EQ(drawn.CurveWidth, 3);

  EXPECT_EQ(RunBatch({"--props", "0:nope:1", file}, out, err, hooks), kBatchUsage);
  // The error is prefixed with the option and its argument, then ": ".
  EXPECT_NE(err.str().find("--props 0:nope:1: "), std::string::npos) << err.str();
}

}  // namespace
}  // namespace delvorin::testing
