// Damaged copies of numbered XML series: a file cut short, broken files, a gap in the
// numbering, a step whose arrays cannot be read whole, points that are no numbers. The
// curves that load are whole, never empty, short or shifted, and the read says what it
// left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "io/reader_fixture.h"
#include "io/text_file.h"
#include "io/xml_series.h"

namespace delvorin::testing {
namespace {

const std::string kRealRun =
    std::string(DELVORIN_SOURCE_DIR) + "/examples/real/pykingenie-octet-frd/";

std::string RealFile(int k) {
  return ReadTextFile(kRealRun + "230309_00" + std::to_string(k) + ".frd", size_t{1} << 24)
      .value_or("");
}

// The element text of the first array `array` (AssayXData or AssayYData) of the first
// association step of a real file, as [start, end) offsets into the file.
std::pair<size_t, size_t> AssociationArray(const std::string& file, const std::string& array) {
  const size_t type = file.find("<StepType>ASSOC</StepType>");
  const size_t stepStart = file.rfind("<Step>", type);
  const size_t open = file.find(">", file.find("<" + array, stepStart)) + 1;
  return {open, file.find("</" + array + ">", open)};
}

class XmlSeriesDamage : public ReaderTest {
 protected:
  // The eight files of the real run in the scratch folder, each after `damage` (given the
  // file number and its text); the path of file 1.
  std::string CopyRun(const std::function<void(int, std::string&)>& damage) {
    std::string first;
    for (int k = 1; k <= 8; ++k) {
      std::string text = RealFile(k);
      EXPECT_FALSE(text.empty());
      damage(k, text);
      const std::string path = Write(text, "230309_00" + std::to_string(k) + ".frd");
      if (k == 1) first = path;
    }
    return first;
  }

  bool InjectionsLoaded(const std::vector<int>& injections) const {
    const std::vector<int>& loaded = store.Info().Injection;
    return std::all_of(injections.begin(), injections.end(), [&](int i) {
      return std::find(loaded.begin(), loaded.end(), i) != loaded.end();
    });
  }
  // Every curve of the real run is a whole one: its baseline from -50 s or -180 s, 3550 or
  // 4200 points.
  void ExpectWholeCurves() const {
    const StageBuffer& raw = store.Raw();
    for (int c = 0; c < raw.CurveCount; ++c) {
      const int n = Count(c);
      EXPECT_TRUE(n == 3550 || n == 4200) << c << ": " << n;
      EXPECT_NEAR(raw.X(c)[0], n == 3550 ? -50.0 : -180.0, 0.01) << c;
    }
  }
  std::vector<std::string> Notes() const { return context.Notes.leftOut; }
};

TEST_F(XmlSeriesDamage, FilesThatDoNotParseAreLeftOutAndNamed) {
  // The first file cut in half; then files 2 and 3 broken.
  const std::string cut = CopyRun([](int k, std::string& text) {
    if (k == 1) text.resize(text.size() / 2);
  });
  ASSERT_TRUE(ReadNumberedXmlFiles(cut, context));
  EXPECT_EQ(store.Raw().CurveCount, 63);  // eight sensors of nine steps, less sensor 1's
  ExpectWholeCurves();
  EXPECT_FALSE(InjectionsLoaded({1}));
  EXPECT_TRUE(InjectionsLoaded({2, 8, 10, 72}));
  EXPECT_EQ(Notes(),
            (std::vector<std::string>{
                "230309_001.frd: not a whole XML kinetics document; the file was left out"}));

  context.Notes = {};
  const std::string broken = CopyRun([](int k, std::string& text) {
    if (k == 2 || k == 3) text.replace(text.size() / 3, 20, "<<<broken>>>");
  });
  ASSERT_TRUE(ReadNumberedXmlFiles(broken, context));
  EXPECT_EQ(store.Raw().CurveCount, 54);
  ExpectWholeCurves();
  ASSERT_EQ(Notes().size(), 2u);
  EXPECT_EQ(Notes()[1].substr(0, 16), "230309_003.frd: ");
}

TEST_F(XmlSeriesDamage, FilesPastAGapInTheNumberingAreNamed) {
  const std::string first = CopyRun([](int, std::string&) {});
  std::filesystem::remove(std::filesystem::path(first).parent_path() / "230309_004.frd");
  ASSERT_TRUE(ReadNumberedXmlFiles(first, context));
  EXPECT_EQ(store.Raw().CurveCount, 27);
  EXPECT_EQ(Notes(), (std::vector<std::string>{"230309_005.frd and 3 more: not loaded, after a "
                                               "gap in the numbering (no 230309_004.frd)"}));
  EXPECT_EQ(SeriesFilesPastGap(first, 3),
            (std::vector<std::string>{"230309_005.frd", "230309_006.frd", "230309_007.frd",
                                      "230309_008.frd"}));
  EXPECT_TRUE(SeriesFilesPastGap(first, 8).empty());
}

TEST_F(XmlSeriesDamage, AStepThatCannotBeReadWholeLeavesOutItsCurve) {
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    const char* why;
  };
  const Case cases[] = {
      {"bad base64 in the association's responses",
       [](std::string& text) { text[AssociationArray(text, "AssayYData").first + 40] = '*'; },
       "its time or response array is no base64 text"},
      {"the association's times shorter than its responses",
       [](std::string& text) {
         const auto [start, end] = AssociationArray(text, "AssayXData");
         text.erase(end - 8, 8);  // two groups of base64: six bytes
       },
       "it holds 1498 times but 1500 responses"},
      {"the association's times missing",
       [](std::string& text) {
         const auto [start, end] = AssociationArray(text, "AssayXData");
         const size_t open = text.rfind("<AssayXData", start);
         text.erase(open, end + 13 - open);
       },
       "its time or response array is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    context.Notes = {};
    ASSERT_TRUE(ReadNumberedXmlFiles(CopyRun([&](int k, std::string& text) {
                                       if (k == 2) c.damage(text);
                                     }),
                                     context));
    EXPECT_EQ(store.Raw().CurveCount, 71);
    ExpectWholeCurves();
    EXPECT_FALSE(InjectionsLoaded({2}));  // sensor 2, first association step
    EXPECT_EQ(Notes(),
              (std::vector<std::string>{"230309_002.frd, step 12 (ASSOC): " + std::string(c.why) +
                                        "; the curve of injection 2 was left out"}));
  }
}

TEST_F(XmlSeriesDamage, PointsThatAreNoNumbersAreLeftOutAndCounted) {
  Write(
      "<?xml version=\"1.0\"?><ExperimentResults><KineticsData><Step>"
      "<DataPoint><SensorTime>0</SensorTime><nshift>1</nshift></DataPoint>"
      "<DataPoint><SensorTime>1</SensorTime><nshift>NaN</nshift></DataPoint>"
      "<DataPoint><SensorTime>2</SensorTime></DataPoint>"
      "<DataPoint><SensorTime>3</SensorTime><nshift>4</nshift></DataPoint>"
      "</Step></KineticsData></ExperimentResults>",
      "p_2.xml");
  const std::string one = Write(
      ReadTextFile(std::string(DELVORIN_TEST_DATA) + "/xml/series/run_001.xml", 1 << 20).value(),
      "p_1.xml");
  ASSERT_TRUE(ReadNumberedXmlFiles(one, context));
  EXPECT_EQ(Points(1), (PointList{{0, 1}, {3, 4}}));  // never a response of 0
  EXPECT_EQ(Notes(), (std::vector<std::string>{
                         "p_2.xml: 2 points without a readable time and response were left out"}));
}

}  // namespace
}  // namespace delvorin::testing
