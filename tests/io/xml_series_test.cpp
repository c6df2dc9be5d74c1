// The numbered XML kinetics series: the naming of the series, the data-point layout with the
// sample entries of its association steps, the assay-array layout, and the files that must
// be refused without touching the loaded data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "io/base64_floats.h"
#include "io/reader_fixture.h"
#include "io/xml_kinetics_document.h"
#include "io/xml_series.h"

namespace delvorin::testing {
namespace {

const std::string kXmlData = std::string(DELVORIN_TEST_DATA) + "/xml/";

using Entry = std::tuple<int, std::string, std::string, std::string>;

class XmlSeries : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    context.SetSchemeEntry = [this](int i, std::string_view name, std::string_view weight,
                                    std::string_view conc) {
      entries.emplace_back(i, std::string(name), std::string(weight), std::string(conc));
    };
    context.SetSchemeRows = [this](int r) { rows = r; };
  }

  std::vector<Entry> entries;
  int rows = 0;
};

std::string Document(const std::string& steps) {
  return "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<ExperimentResults><KineticsData>" + steps +
         "</KineticsData></ExperimentResults>\n";
}

// A file of n points whose times count from 0 and whose responses carry the file number.
std::string PointFile(int n, int file) {
  std::string steps = "<Step><StepType>BASELINE</StepType>";
  for (int i = 0; i < n; ++i)
    steps += "<DataPoint><SensorTime>" + std::to_string(i) + "</SensorTime><nshift>" +
             std::to_string(file * 1000 + i) + "</nshift></DataPoint>";
  return Document(steps + "</Step>");
}

std::string Base64Of(const std::vector<float>& values) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes(values.size() * 4, '\0');
  std::memcpy(bytes.data(), values.data(), bytes.size());  // the test machine is little-endian
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t group = 0;
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    for (size_t j = 0; j < 3; ++j)
      group = group << 8 | (j < n ? static_cast<uint8_t>(bytes[i + j]) : 0u);
    for (size_t j = 0; j < 4; ++j) out += j <= n ? alphabet[(group >> (18 - 6 * j)) & 63] : '=';
  }
  return out;
}

std::string AssayStep(const std::string& type, const std::vector<float>& x,
                      const std::vector<float>& y) {
  return "<Step><StepType>" + type + "</StepType><AssayXData>" + Base64Of(x) +
         "</AssayXData><AssayYData>" + Base64Of(y) + "</AssayYData></Step>";
}

TEST(SeriesFileName, NumberFieldOfTheFileName) {
  EXPECT_EQ(SeriesFileName("/d/run_007.xml", 1), "/d/run_001.xml");
  EXPECT_EQ(SeriesFileName("/d/run_007.xml", 12), "/d/run_012.xml");
  EXPECT_EQ(SeriesFileName("C:\\d\\a_b_03.x", 2), "C:\\d\\a_b_02.x");
  EXPECT_EQ(SeriesFileName("/d/run_7.xml", 9), "/d/run_9.xml");
  // A number that needs more digits than the field ends the series (cut to the field's
  // width it would name an earlier file again, and the series would never end).
  EXPECT_EQ(SeriesFileName("/d/run_7.xml", 10), std::nullopt);
  for (const char* none : {"/d/run.xml", "/d/run_.xml", "/d/230309_ExpMethod.fmf", "/d_1/run.xml",
                           "/d.1/run_01", "/d/run_01"})
    EXPECT_EQ(SeriesFileName(none, 1), std::nullopt) << none;
}

TEST(MolarUnitLetter, UnitTable) {
  const std::pair<const char*, const char*> cases[] = {
      {"nM", "n"}, {"M", "M"},           {"mM", "m"}, {"\xB5M", "u"}, {"\xC2\xB5M", "u"},
      {"pM", "p"}, {"\xC2\xB5g/ml", ""}, {"nm", ""},  {"", ""}};
  for (const auto& [unit, letter] : cases) EXPECT_EQ(xmlkinetics::MolarUnitLetter(unit), letter);
}

TEST(Base64Floats, DecodesLittleEndianFloatsAcrossLineBreaks) {
  std::string text = Base64Of({1.5f, -2.25f, 1e-7f});
  text.insert(5, "\r\n ");
  ASSERT_EQ(Base64DecodedSize(text), 12u);
  EXPECT_EQ(DecodeBase64Floats(text, 100), (std::vector<float>{1.5f, -2.25f, 1e-7f}));
  EXPECT_EQ(DecodeBase64Floats(text, 2), (std::vector<float>{1.5f, -2.25f}));
  // Padded groups: 5 bytes give one float and a byte that is dropped.
  EXPECT_EQ(Base64DecodedSize("AADAPwA="), 5u);
  EXPECT_EQ(DecodeBase64Floats("AADAPwA=", 9), (std::vector<float>{1.5f}));
  for (const char* broken : {"AAA*", "AA=A", "A===", "AAAAA", "AA=", "AAA=AAAA"})
    EXPECT_EQ(Base64DecodedSize(broken), std::nullopt) << broken;
  EXPECT_EQ(Base64DecodedSize(""), 0u);
}

TEST_F(XmlSeries, ChosenFileLoadsTheWholeSeriesWithItsAssociationEntries) {
  ASSERT_TRUE(ReadNumberedXmlFiles(kXmlData + "series/run_002.xml", context));
  EXPECT_TRUE(host.messages.empty());
  const StageBuffer& raw = store.Raw();
  ASSERT_EQ(raw.CurveCount, 3);
  EXPECT_EQ(raw.Capacity, 8);
  EXPECT_EQ(
      Points(0),
      (PointList{
          {-2, 0.5}, {-1, 0.25}, {0, 0}, {1, 10}, {2, 18.5}, {3, 24.25}, {4, 20}, {5, 17.5}}));
  EXPECT_EQ(Points(1), (PointList{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}));
  // The third point has no response: it gives no point (never a response of 0), and the
  // read says so.
  EXPECT_EQ(Points(2), (PointList{{0, 1}, {0.5, 2}, {1.5, 3}}));
  EXPECT_EQ(context.Notes.leftOut,
            (std::vector<std::string>{
                "run_003.xml: 1 point without a readable time and response was left out"}));
  EXPECT_EQ(store.Info().Injection, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(store.Info().FlowCell, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(store.Info().SampleInterval, (std::vector<double>{1, 1, 0.5}));
  // File 1: "-1" is skipped, the unit follows the amount (250 nM). File 2: the unit before
  // the amount is lost; the second association step (micro sign in UTF-8) wins later.
  EXPECT_EQ(entries, (std::vector<Entry>{{1, "lysozyme", "0", "250n"},
                                         {2, "lysozyme", "0", "125"},
                                         {2, "insulin", "0", "2.5u"}}));
  EXPECT_EQ(rows, 6);
  ASSERT_FALSE(host.progress.empty());
  EXPECT_EQ(host.progress.front(), 1);
  EXPECT_EQ(host.progress.back(), 10);
}

TEST_F(XmlSeries, SeriesStartsAtOneAndEndsAtTheFirstMissingFile) {
  for (int k = 1; k <= 12; ++k)
    Write(PointFile(k == 5 ? 120 : 100, k),
          "run_" + std::string(k < 10 ? "00" : "0") + std::to_string(k) + ".xml");
  ASSERT_TRUE(ReadNumberedXmlFiles(Write(PointFile(100, 7), "run_007.xml"), context));
  ASSERT_EQ(store.Raw().CurveCount, 12);
  EXPECT_EQ(store.Raw().Capacity, 120);
  for (int c = 0; c < 12; ++c) {
    EXPECT_EQ(Count(c), c == 4 ? 120 : 100);
    EXPECT_EQ(Points(c)[3].second, (c + 1) * 1000 + 3);  // curve k from file k
  }
  ASSERT_TRUE(std::filesystem::remove(Write(PointFile(100, 3), "run_003.xml")));
  ASSERT_TRUE(ReadNumberedXmlFiles(Write(PointFile(100, 7), "run_007.xml"), context));
  EXPECT_EQ(store.Raw().CurveCount, 2);
}

TEST_F(XmlSeries, DamagedFileOfASeriesIsLeftOutAndNamed) {
  Write(PointFile(3, 1), "s_1.xml");
  Write("<?xml version=\"1.0\"?><ExperimentResults><KineticsData>", "s_2.xml");
  Write(PointFile(3, 3), "s_3.xml");
  ASSERT_TRUE(ReadNumberedXmlFiles(Write(PointFile(3, 1), "s_1.xml"), context));
  EXPECT_EQ(store.Raw().PointCount, (std::vector<int32_t>{3, 3}));
  EXPECT_EQ(store.Info().Injection, (std::vector<int>{1, 3}));
  EXPECT_EQ(context.Notes.leftOut,
            (std::vector<std::string>{
                "s_2.xml: not a whole XML kinetics document; the file was left out"}));
}

TEST_F(XmlSeries, NameWithoutNumberFieldIsReadAloneAsASeriesOfOne) {
  ASSERT_TRUE(ReadNumberedXmlFiles(Write(PointFile(4, 1), "single.xml"), context));
  EXPECT_EQ(store.Raw().CurveCount, 1);
  EXPECT_EQ(Count(0), 4);
}

TEST_F(XmlSeries, SeriesWithoutTwoPointsIsRefusedAndLeavesTheLoadedData) {
  const std::string onePoint = PointFile(1, 1);
  const std::string wrongRoot =
      "<?xml version=\"1.0\"?><Results><KineticsData><Step>"
      "<DataPoint/><DataPoint/></Step></KineticsData></Results>";
  const std::string assocWithoutData =
      Document("<Step><StepType>ASSOC</StepType><AssayXData>AAAA</AssayXData></Step>");
  for (const std::string& text :
       {onePoint, wrongRoot, assocWithoutData, std::string("<?xml garbage"), std::string()}) {
    for (const bool show : {true, false}) {
      host.messages.clear();
      PreloadOneCurve();
      context.ShowMessages = show;
      EXPECT_FALSE(ReadNumberedXmlFiles(Write(text, "one_001.xml"), context)) << text;
      EXPECT_EQ(OnlyMessage(), show ? "Could not find data" : "");
      EXPECT_EQ(OnlyCaption(), show ? "File Read Error" : "");
      EXPECT_TRUE(PreloadIntact());
    }
  }
  // A series always starts at 1: file 2 alone is no series.
  host.messages.clear();
  context.ShowMessages = true;
  EXPECT_FALSE(ReadNumberedXmlFiles(Write(PointFile(5, 2), "two_002.xml"), context));
  EXPECT_EQ(OnlyMessage(), "Could not find data");
}

TEST_F(XmlSeries, DataPointsWithoutReadableNumbersAreLeftOut) {
  const std::string text = Document(
      "<Step><DataPoint><SensorTime> 1.5</SensorTime><nshift>+2</nshift></DataPoint>"
      "<DataPoint><SensorTime>inf</SensorTime><nshift>nan</nshift></DataPoint>"
      "<DataPoint><SensorTime>1e999</SensorTime><nshift><b>4</b></nshift></DataPoint>"
      "<DataPoint><SensorTime>3x</SensorTime><nshift>-5e-1</nshift></DataPoint></Step>");
  ASSERT_TRUE(ReadXmlKineticsText(text, context));
  EXPECT_EQ(Points(0), (PointList{{1.5, 2}, {3, -0.5}}));
  EXPECT_EQ(context.Notes.leftOut,
            (std::vector<std::string>{
                "the document: 2 points without a readable time and response were left out"}));
}

TEST_F(XmlSeries, AssayArraysGiveOneCurvePerSensorAndAssociationStep) {
  ASSERT_TRUE(ReadNumberedXmlFiles(kXmlData + "assay/sensor_002.frd", context));
  EXPECT_TRUE(host.messages.empty());
  const StageBuffer& raw = store.Raw();
  ASSERT_EQ(raw.CurveCount, 4);  // two sensors, two association steps each
  EXPECT_EQ(raw.Capacity, 15);
  // Baseline (4 points), association (6) and dissociation (5), timed from the association.
  EXPECT_EQ(raw.PointCount, (std::vector<int32_t>{15, 15, 4, 4}));
  EXPECT_EQ(Points(0).front(), std::make_pair(-2.0, 1.0));
  EXPECT_EQ(Points(0)[4], std::make_pair(0.0, 1.5));
  EXPECT_EQ(Points(0).back(), std::make_pair(5.0, 2.5));
  // After a loading step and before a regeneration the association stands alone.
  EXPECT_EQ(Points(3).front(), std::make_pair(0.0, 3.0));
  EXPECT_EQ(Points(3).back(), std::make_pair(1.5, 3.375));
  EXPECT_EQ(store.Info().Injection, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(store.Info().SampleInterval, (std::vector<double>{0.5, 0.5, 0.5, 0.5}));
  // 50 ug/ml of a 50 kDa protein is 1 uM; without a weight the amount keeps its mass unit
  // (the molar unit the file names beside it is not the amount's).
  EXPECT_EQ(entries, (std::vector<Entry>{{1, "wt", "50000", "1000n"},
                                         {3, "mut", "0", "50 \xC2\xB5g/ml"},
                                         {2, "wt", "50000", "0n"},
                                         {4, "mut", "0", "0 \xC2\xB5g/ml"}}));
  EXPECT_EQ(rows, 2);
}

TEST_F(XmlSeries, AssayConcentrationsPreferTheMolarAmount) {
  const std::string common =
      "<CommonData><SampleID>s</SampleID><Concentration>7</Concentration>"
      "<ConcentrationUnits>%</ConcentrationUnits><MolarConcentration>%M</MolarConcentration>"
      "<MolarConcUnits>nM</MolarConcUnits></CommonData>";
  auto step = [&](const std::string& units, const std::string& molar) {
    std::string c = common;
    c.replace(c.find('%'), 1, units);
    c.replace(c.find("%M"), 2, molar);
    return "<Step>" + c + AssayStep("ASSOC", {0, 1}, {0, 1}).substr(6);
  };
  ASSERT_TRUE(ReadXmlKineticsText(
      Document(step("ug/ml", "12") + step("\xC2\xB5M", "-1") + step("mg/ml", "-1")), context));
  EXPECT_EQ(entries, (std::vector<Entry>{
                         {1, "s", "0", "12n"}, {2, "s", "0", "7u"}, {3, "s", "0", "7 mg/ml"}}));
}

TEST_F(XmlSeries, AssayPointsThatAreNoNumbersAreLeftOutAndCounted) {
  const float nan = std::nanf("");
  ASSERT_TRUE(ReadXmlKineticsText(
      Document(AssayStep("ASSOC", {10, 11, INFINITY, 13, 14}, {1, nan, 3, 4, 5})), context));
  EXPECT_EQ(Points(0), (PointList{{0, 1}, {3, 4}, {4, 5}}));
  EXPECT_EQ(context.Notes.leftOut,
            (std::vector<std::string>{"the document, injection 1: 2 points whose time or "
                                      "response is not a finite number were left out"}));
}

TEST_F(XmlSeries, AssayStepsWhoseArraysDifferInLengthAreNeverPaired) {
  // Times and responses of different lengths cannot be paired: the curve is left out, and
  // the curve of the next association step still loads, as injection 2.
  ASSERT_TRUE(ReadXmlKineticsText(Document(AssayStep("ASSOC", {10, 11, 12}, {1, 2, 3, 4}) +
                                           AssayStep("ASSOC", {20, 21}, {5, 6})),
                                  context));
  EXPECT_EQ(store.Info().Injection, (std::vector<int>{2}));
  EXPECT_EQ(Points(0), (PointList{{0, 5}, {1, 6}}));
  EXPECT_EQ(context.Notes.leftOut,
            (std::vector<std::string>{"the document, step 1 (ASSOC): it holds 3 times but 4 "
                                      "responses; the curve of injection 1 was left out"}));
}

TEST_F(XmlSeries, CountsOutOfProportionToTheFilesAreRefused) {
  // Three thousand association steps of one point and one of 2100 points would need a
  // table of 6.3 million points for 300 kB of text.
  std::string steps =
      AssayStep("ASSOC", std::vector<float>(2100, 1.f), std::vector<float>(2100, 2.f));
  for (int i = 0; i < 3000; ++i) steps += AssayStep("ASSOC", {1.f}, {2.f});
  PreloadOneCurve();
  EXPECT_FALSE(ReadXmlKineticsText(Document(steps), context));
  EXPECT_EQ(OnlyMessage(), "Unreadable format");
  EXPECT_TRUE(PreloadIntact());
}

// The eight files of a real run (one sensor each, A1 to H1, nine association steps each;
// the sensors dipped into a 130 to 1 ug/ml series and buffer).
TEST_F(XmlSeries, RealAssayRunLoadsOneCurvePerSensorAndAssociation) {
  const std::string folder =
      std::string(DELVORIN_SOURCE_DIR) + "/examples/real/pykingenie-octet-frd/";
  ASSERT_TRUE(ReadNumberedXmlFiles(folder + "230309_005.frd", context));
  EXPECT_TRUE(host.messages.empty());
  const StageBuffer& raw = store.Raw();
  ASSERT_EQ(raw.CurveCount, 72);
  EXPECT_EQ(raw.Capacity, 4200);  // 180 s of baseline, 300 s association, 360 s dissociation
  for (int c = 0; c < 72; ++c) {
    EXPECT_EQ(store.Info().Injection[static_cast<size_t>(c)], c + 1);
    // Steps 3, 6 and 9 follow a 180 s baseline, the others a 50 s one; 5 points a second.
    EXPECT_EQ(Count(c), (c / 8) % 3 == 2 ? 4200 : 3550) << c;
  }
  // Sensor A1, association 1: baseline from -50 s, the association from 0 s.
  EXPECT_EQ(Points(0).front(), std::make_pair(-50.0, 1.631101131439209));
  EXPECT_EQ(Points(0)[250].first, 0.0);
  EXPECT_EQ(Points(0).back(), std::make_pair(659.8000183105469, 1.7800463438034058));
  // Sensor H1 (buffer) of association 3, and of the last association.
  EXPECT_EQ(Points(23).front(), std::make_pair(-179.9990234375, 1.5728237628936768));
  EXPECT_EQ(Points(23).back(), std::make_pair(659.79931640625, 1.578639268875122));
  EXPECT_EQ(Points(71).back(), std::make_pair(659.798828125, 2.1856796741485596));
  EXPECT_EQ(store.Info().SampleInterval[0], 0.199005126953125);
  // The injection table: a column per association step, a row per sensor. The files give
  // mass concentrations without molecular weights: the amounts keep their unit (ug/ml),
  // whatever molar unit the files name beside them.
  ASSERT_EQ(entries.size(), 72u);
  const std::string series[] = {"130", "69.2", "29.9", "13", "5.6", "2.4", "1", "0"};
  const char* samples[] = {"wt", "mut", "wt dtt 2.5 mM"};
  for (const Entry& e : entries) {
    const int c = std::get<0>(e) - 1;
    EXPECT_EQ(std::get<1>(e), samples[(c / 8) % 3]) << c;
    EXPECT_EQ(std::get<2>(e), "0");
    EXPECT_EQ(std::get<3>(e), series[c % 8] + " \xC2\xB5g/ml") << c;
  }
  EXPECT_EQ(rows, 8);
  // Regeneration and loading between the association steps: no single cycle.
  for (int c = 0; c < 72; ++c) EXPECT_TRUE(store.Info().FileSteps[static_cast<size_t>(c)].Empty());
}

TEST_F(XmlSeries, AssociationsWithoutRegenerationBetweenFormOneSingleCycleCurve) {
  auto step = [](const std::string& type, const std::string& molar, const std::string& extra,
                 const std::vector<float>& x) {
    const std::string common = molar.empty() ? std::string()
                                             : "<CommonData><SampleID>s" + molar +
                                                   "</SampleID><MolarConcentration>" + molar +
                                                   "</MolarConcentration><MolarConcUnits>nM"
                                                   "</MolarConcUnits></CommonData>";
    return "<Step>" + common + extra + AssayStep(type, x, x).substr(6);
  };
  // Baseline, 10 nM, dissociation, a baseline, 20 nM (1.5 s by its ActualTime),
  // dissociation; then a regeneration, and 5 nM with its dissociation on their own.
  const std::string document =
      Document(step("BASELINE", "", "", {0, 1}) + step("ASSOC", "10", "", {2, 3, 4}) +
               step("DISASSOC", "", "", {5, 6}) + step("BASELINE", "", "", {7}) +
               step("ASSOC", "20", "<ActualTime>1.5</ActualTime>", {8, 9}) +
               step("DISASSOC", "", "", {10, 11}) + step("KREGENERATION", "", "", {12}) +
               step("ASSOC", "5", "", {13, 14}) + step("DISASSOC", "", "", {15}));
  ASSERT_TRUE(ReadXmlKineticsText(document, context));
  ASSERT_EQ(store.Raw().CurveCount, 2);
  EXPECT_EQ(store.Raw().PointCount, (std::vector<int32_t>{12, 3}));
  EXPECT_EQ(Points(0).front().first, -2);
  EXPECT_EQ(Points(0).back().first, 9);
  const StepSchedule& steps = store.Info().FileSteps[0];
  ASSERT_EQ(steps.Count, 2);
  EXPECT_EQ(steps.Steps[0].Start, 0);
  EXPECT_EQ(steps.Steps[0].End, 2);  // the span of its times
  EXPECT_DOUBLE_EQ(steps.Steps[0].Concentration, 10e-9);
  EXPECT_EQ(steps.Steps[1].Start, 6);
  EXPECT_EQ(steps.Steps[1].End, 7.5);
  EXPECT_DOUBLE_EQ(steps.Steps[1].Concentration, 20e-9);
  EXPECT_TRUE(store.Info().FileSteps[1].Empty());
  // The injection table takes the top of the series.
  EXPECT_EQ(entries, (std::vector<Entry>{{1, "s20", "0", "20n"}, {2, "s5", "0", "5n"}}));
}

TEST_F(XmlSeries, DataPointFileOfSeveralAssociationsInOneCycleCarriesTheSteps) {
  auto step = [](const std::string& type, const std::string& molar, std::vector<int> times) {
    std::string text = "<Step><StepType>" + type + "</StepType>";
    if (!molar.empty())
      text += "<CommonData><MolarConcentration>" + molar +
              "</MolarConcentration><MolarConcUnits>nM</MolarConcUnits></CommonData>";
    for (const int t : times)
      text += "<DataPoint><SensorTime>" + std::to_string(t) +
              "</SensorTime><nshift>1</nshift>"
              "</DataPoint>";
    return text + "</Step>";
  };
  const std::string cycle = step("BASELINE", "", {0, 1}) + step("ASSOC", "10", {2, 3}) +
                            step("DISASSOC", "", {4, 5}) + step("ASSOC", "20", {6, 7}) +
                            step("DISASSOC", "", {8});
  ASSERT_TRUE(ReadXmlKineticsText(Document(cycle), context));
  const StepSchedule& steps = store.Info().FileSteps[0];
  ASSERT_EQ(steps.Count, 2);
  EXPECT_EQ(steps.Steps[0].Start, 2);
  EXPECT_EQ(steps.Steps[0].End, 4);  // where the dissociation starts
  EXPECT_DOUBLE_EQ(steps.Steps[0].Concentration, 10e-9);
  EXPECT_EQ(steps.Steps[1].Start, 6);
  EXPECT_EQ(steps.Steps[1].End, 8);
  EXPECT_DOUBLE_EQ(steps.Steps[1].Concentration, 20e-9);
  // A regeneration between the associations: two cycles in one file, no steps.
  const std::string apart = step("ASSOC", "10", {2, 3}) + step("DISASSOC", "", {4}) +
                            step("KREGENERATION", "", {5}) + step("ASSOC", "20", {6, 7}) +
                            step("DISASSOC", "", {8});
  ASSERT_TRUE(ReadXmlKineticsText(Document(apart), context));
  EXPECT_TRUE(store.Info().FileSteps[0].Empty());
}

}  // namespace
}  // namespace delvorin::testing
