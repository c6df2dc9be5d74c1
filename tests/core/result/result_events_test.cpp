// The mouse on the Result graphs: selection, the trend graph's hover highlight and its double
// click, which shows the matching sensorgram in the sensorgram graph of the same cell.
#include "core/result/result_events.h"

#include "core/flags.h"
#include "result_fixture.h"

namespace delvorin::testing {
namespace {

class ResultEvents : public ResultTest {
 protected:
  // Flow cells 1 and 2 with three injections each; per flow cell a sensorgram graph and a
  // trend graph.
  void SetUp() override {
    Setup({{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}});
    BoundOn();
    Show();
    Letters("LTD");
    ASSERT_EQ(Kinds(), (std::vector<ResultKind>{ResultKind::Sensorgram, ResultKind::Trend,
                                                ResultKind::Sensorgram, ResultKind::Trend}));
  }
  // The trend curve of loaded curve raw.
  int TrendCurve(int raw) const {
    for (int c = Page().FirstTrendCurve; c < Result().CurveCount; ++c)
      if (Result().RawCurve[static_cast<size_t>(c)] == raw) return c;
    return -1;
  }
  std::vector<int> Highlighted(int g) const {
    std::vector<int> curves;
    const std::vector<int32_t>& flags = Graph(g).CurveFlags;
    for (size_t c = 0; c < flags.size(); ++c)
      if (flags[c] & CurveHighlighted) curves.push_back(static_cast<int>(c));
    return curves;
  }
};

TEST_F(ResultEvents, ATrendDoubleClickShowsTheMatchingSensorgramOfItsCellThenAllAgain) {
  const int point = TrendCurve(1);
  ASSERT_GE(point, 0);
  std::vector<GraphCurveChoice> choices = ResultTrendDoubleClick(a, 1, point, -1);
  ASSERT_EQ(choices.size(), 1u);  // only the sensorgram graph of flow cell 1
  EXPECT_EQ(choices[0].Graph, 0);
  ASSERT_GE(choices[0].Curve, 0);
  EXPECT_LT(choices[0].Curve, Page().FirstBoundCurve);
  EXPECT_EQ(Result().RawCurve[static_cast<size_t>(choices[0].Curve)], 1);
  // The trend graph now shows that point alone: the next double click shows all curves.
  choices = ResultTrendDoubleClick(a, 1, point, point);
  ASSERT_EQ(choices.size(), 1u);
  EXPECT_EQ(choices[0].Curve, -1);
  choices = ResultTrendDoubleClick(a, 1, -1, -1);
  EXPECT_EQ(choices[0].Curve, -1);
  // Flow cell 2's trend graph reaches flow cell 2's sensorgrams.
  choices = ResultTrendDoubleClick(a, 3, TrendCurve(4), -1);
  ASSERT_EQ(choices.size(), 1u);
  EXPECT_EQ(choices[0].Graph, 2);
  EXPECT_EQ(Result().RawCurve[static_cast<size_t>(choices[0].Curve)], 4);
}

TEST_F(ResultEvents, TrendHoverHighlightsOneCurveAndAClickSelectsTheGraph) {
  const int first = TrendCurve(0);
  const int second = TrendCurve(1);
  std::vector<std::string> names(static_cast<size_t>(first) + 1);
  names.back() = "Analyte 1: 10nM";
  std::vector<int> changed;
  EXPECT_EQ(ResultTrendMouseOver(a, 1, first, names, changed), "Analyte 1: 10nM");
  EXPECT_EQ(Highlighted(1), (std::vector<int>{first}));
  // A curve beyond the names: no hint, still highlighted; both points are repainted.
  EXPECT_EQ(ResultTrendMouseOver(a, 1, second, names, changed), "");
  EXPECT_EQ(Highlighted(1), (std::vector<int>{second}));
  EXPECT_EQ(changed, (std::vector<int>{first, second}));
  EXPECT_TRUE(Highlighted(3).empty());
  // Beside the points: nothing highlighted.
  EXPECT_EQ(ResultTrendMouseOver(a, 1, -1, names, changed), "");
  EXPECT_TRUE(Highlighted(1).empty());
  ResultGraphSelect(a, 2);
  EXPECT_EQ(Page().SelectedResultGraph, 2);
  ResultGraphSelect(a, 9);
  EXPECT_EQ(Page().SelectedResultGraph, -1);
}

}  // namespace
}  // namespace delvorin::testing
