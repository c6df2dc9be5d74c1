// The instrument result reader on small result files built here: cycle files of each
// instrument kind, older curve files, the samples they carry and the files they refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "io/compound_builder.h"
#include "io/instrument_result_reader.h"
#include "io/instrument_texts.h"
#include "io/reader_fixture.h"

namespace delvorin::testing {
namespace {

// Copies the raw bytes of value, sizeof value of them in the host's byte order, onto the end of s.
// The stream builders below use it for doubles, floats and int32_t, so each field has a fixed
// width.
template <typename T>
void Append(std::string& s, T value) {
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  s.append(bytes, sizeof value);
}

// A Segment stream: first time, step, then the responses.
std::string Segment(double first, double step, const std::vector<float>& y) {
  // Layout built here: 8 zero bytes, first at offset 8, step at 16, zeros up to offset 40, the
  // int32 point count at 40 and the floats from 44. Three points make 44 + 12 = 56 bytes, which
  // the short-curve refusal below cuts to 54.
  std::string s(8, '\0');
  Append(s, first);
  Append(s, step);
  // The count must start at byte 40, so the gap after the two doubles (bytes 24 to 39) is filled
  // with zeros.
  s.resize(40, '\0');
  Append(s, static_cast<int32_t>(y.size()));
  for (float v : y) Append(s, v);
  return s;
}

// Builds an XY stream: 8 zero bytes, an int32 count taken from x, all x floats, then all y floats
// with no second count, so y is expected to be as long as x. {1, 2} and {3, 4} give 8 + 4 + 8 + 8
// = 28 bytes.
std::string XYData(const std::vector<float>& x, const std::vector<float>& y) {
  std::string s(8, '\0');
  Append(s, static_cast<int32_t>(x.size()));
  for (float v : x) Append(s, v);
  for (float v : y) Append(s, v);
  return s;
}

// One call of the reader's scheme callback as the fixture records it. The defaulted == compares
// all four fields, so whole vectors of entries can be checked at once.
struct SchemeEntry {
  int injection;
  std::string name, weight, concentration;
  bool operator==(const SchemeEntry&) const = default;
};

// Lets gtest print a failing entry with its strings in quotes, so an empty field shows as ''.
std::ostream& operator<<(std::ostream& os, const SchemeEntry& e) {
  return os << e.injection << " '" << e.name << "' '" << e.weight << "' '" << e.concentration
            << "'";
}

// Adds to ReaderTest a run record, the list of scheme entries the reader hands back, and a helper
// that builds curve storages.
class ResultFileTest : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    // Each string_view is copied into an owned string before the entry is stored, so the record
    // keeps its text after the callback returns.
    context.SetSchemeEntry = [this](int i, std::string_view name, std::string_view weight,
                                    std::string_view conc) {
      entries.push_back({i, std::string(name), std::string(weight), std::string(conc)});
    };
    // Samples are taken unless a test turns this off, as the first test does to show the opposite.
    run.TakeSamples = true;
  }
  // Build is called on every read, so one builder can be read more than once.
  bool Read(CompoundBuilder& b) { return ReadInstrumentResultBytes(b.Build(), context, run); }

  // A curve storage with a segment of three points, its label and keywords.
  int Curve(CompoundBuilder& b, int parent, const std::string& name, const std::string& labels,
            const std::string& keywords, double first = 1.0) {
    // The segment has the given first time, step 0.5 and responses 1.5, 2.5 and 3e10. The last
    // response is above the 1e10 limit and reads as 0.
    const int curve = b.Storage(name, parent);
    b.Stream("Segment 1", Segment(first, 0.5, {1.5f, 2.5f, 3e10f}), curve);
    // An empty labels or keywords argument leaves that stream out; tests use this to get a curve
    // skipped or to take its flow cell from other keys. Labels get a newline because the last byte
    // of a label stream is not read.
    if (!labels.empty()) b.Stream("Labels", labels + "\n", curve);
    if (!keywords.empty()) b.Stream("\x03Keywords", keywords, curve);
    return curve;
  }

  InstrumentRun run;
  std::vector<SchemeEntry> entries;
};

TEST_F(ResultFileTest, CycleFileOfANewerInstrumentFindsCurvesInsideWindowsAndTakesItsSamples) {
  CompoundBuilder b;
  // This processing unit with this chip type leads to instrument mode 0, which is checked below.
  b.Stream("Environment", "Application=x\nProcessingUnit=BiacoreT200\nIFCType=TYPE105\n");
  b.Stream("FileTag", "ConcUnit=nM");
  // Cycle 10 is listed before cycle 2 but read after it.
  for (const int number : {10, 2, 1}) {
    const int cycle = b.Storage("_Cycle " + std::to_string(number));
    // Only cycle 2 has an event log. Record 13 carries the temperature after the letter t and
    // record 28 the flow rate after f, so one flow rate and a temperature of 25.005 are expected.
    if (number == 2) b.Stream("EventLog", "2\nF0;93;bA\nF0;13;t25.005\nF0;28;f50\n", cycle);
    const int window = b.Storage("_Window 1", cycle);
    // Cycle 1 is a startup step with running buffer and gives an entry with empty fields. Cycles 2
    // and 10 name sample B2 of weight 33000, at 0.33 and 2.5e-7 in the file's nM; these come back
    // as 0.33n and 250n.
    std::string keywords =
        number == 1
            ? "AssayStep=Startup\nSample_1_Sample=running buffer\n"
            : "Sample_1_Sample=B2\nSample_1_Conc#=" + std::string(number == 2 ? "0.33" : "2.5e-7") +
                  "\nSample_1_MW#=33000\n";
    // Each cycle gets a Fc=3 and a Fc=4 curve whose segment starts at the cycle's number, so the
    // order of cycles can be read off the first X.
    Curve(b, window, "_Curve 1", "Sensorgram Fc=3", keywords, number);
    Curve(b, window, "_Curve 2", "Sensorgram Fc=4", keywords, number);
    // The reference-subtracted curve has no segment: it is not a measured curve.
    const int subtracted = b.Storage("_Curve 3", window);
    b.Stream("XYData", XYData({1, 2}, {3, 4}), subtracted);
    b.Stream("Labels", "Subtracted Fc=4-3\n", subtracted);
  }
  ASSERT_TRUE(Read(b));
  // Three cycles times two segment curves. The three XY-only curves are not stored.
  ASSERT_EQ(store.Raw().CurveCount, 6);
  EXPECT_EQ(store.Info().FlowCell, (std::vector<int>{3, 4, 3, 4, 3, 4}));
  // Injections are numbered in the order the cycles are read (1, 2, 10), so cycle 10 becomes
  // injection 3.
  EXPECT_EQ(store.Info().Injection, (std::vector<int>{1, 1, 2, 2, 3, 3}));
  // X = i step + first; a response above 1e10 is stored as 0.
  EXPECT_EQ(Points(2), (PointList{{2.0, 1.5}, {2.5, 2.5}, {3.0, 0.0}}));
  // Curve 5, the last one stored, is cycle 10's Fc=4 curve; its first X of 10 shows that cycle 10
  // was read last.
  EXPECT_EQ(Points(5).front().first, 10.0);
  EXPECT_EQ(run.InstrumentMode, 0);
  EXPECT_EQ(run.Temperature, 25.005);
  EXPECT_EQ(flowRates, (std::vector<double>{50.0}));
  // Entries are numbered by injection, not by cycle name.
  EXPECT_EQ(entries,
            (std::vector<SchemeEntry>{
                {1, "", "", ""}, {2, "B2", "33000", "0.33n"}, {3, "B2", "33000", "250n"}}));
  EXPECT_TRUE(host.messages.empty());

  // Without Clear method over a table the user keeps, the file's samples stay out.
  entries.clear();
  run.TakeSamples = false;
  ASSERT_TRUE(Read(b));
  // With TakeSamples off, the second read still succeeds but makes no scheme callback.
  EXPECT_TRUE(entries.empty());
}

TEST_F(ResultFileTest, CyclesRecordTheirInjectionTheReferenceAndTheRolesOfTheirSamples) {
  CompoundBuilder b;
  b.Stream("FileTag", "ConcUnit=nM");
  // Records read F<time>;<code>;..., with 100000 meaning 100.0 s; code 33 starts an injection and
  // code 34 stops it. The first starts are 100.0, 100.2 and 99.9 s and the stops 400.0, 400.1 and
  // 400.3 s, whose medians are 100.0 and 400.1.
  const char* logs[] = {"2\nF100000;33;p\nF400000;34;p\n", "2\nF100200;33;p\nF400100;34;p\n",
                        "2\nF99900;33;p\nF400300;34;p\nF900000;33;p\nF910000;34;p\n"};
  // A solvent correction step gives the name "d". A blank gives "blank" with concentration "0". A
  // sample keeps its name, and 5 in nM comes back as "5n".
  const char* keywords[] = {
      "AssayStepPurpose=Solvent correction\nSample_1_Sample=Solvent 1\nSample_1_Conc#=\n",
      "AssayStepPurpose=Blank\nSample_1_Sample=Running buffer\nSample_1_Conc#=\n",
      "AssayStepPurpose=Sample\nSample_1_Sample=Cpd\nSample_1_Conc#=5\n"};
  for (int n = 0; n < 3; ++n) {
    const int cycle = b.Storage("_Cycle " + std::to_string(n + 1));
    b.Stream("EventLog", logs[n], cycle);
    Curve(b, cycle, "_Curve 1", "Sensorgram Fc=1", keywords[n]);
    Curve(b, cycle, "_Curve 2", "Sensorgram Fc=2", keywords[n]);
    const int subtracted = b.Storage("_Curve 3", cycle);
    b.Stream("XYData", XYData({1, 2}, {3, 4}), subtracted);
    // The reference flow cell comes from the number after the dash in this label, 1 here.
    b.Stream("Labels", "Subtracted Fc=2-1\n", subtracted);
  }
  ASSERT_TRUE(Read(b));
  // The median of the cycles' first injection; a later one (regeneration) does not count.
  ASSERT_TRUE(run.Injection.has_value());
  EXPECT_DOUBLE_EQ(run.Injection->first, 100.0);
  EXPECT_DOUBLE_EQ(run.Injection->second, 400.1);
  EXPECT_EQ(run.ReferenceFlowCell, 1);
  EXPECT_EQ(entries, (std::vector<SchemeEntry>{
                         {1, "d", "", ""}, {2, "blank", "", "0"}, {3, "Cpd", "", "5n"}}));
}

TEST_F(ResultFileTest, FourFlowCellInstrumentNamesBlanksAndSolventStandards) {
  CompoundBuilder b;
  // This processing unit sets instrument mode 2. The unit's letter is u, as the UnitLetter checks
  // below show.
  b.Stream("Environment", "ProcessingUnit=T100\n");
  b.Stream("FileTag", "ConcUnit=\xB5M");
  // A blank's concentration becomes "0" whatever the file says. "DMSO 5%" becomes "d" with 1u. An
  // empty concentration is taken from the number in brackets after AssayStep, so 100 gives "100u".
  // 2.5e-7 is rewritten as 250n even though the unit is u.
  const char* samples[] = {
      "Sample_1_Sample=Buffer Blank 1\nSample_1_Conc#=5\n",
      "Sample_1_Sample=DMSO 5%\nSample_1_Conc#=1\n",
      "Sample_1_Sample=Cpd\nSample_1_Conc#=\nAssayStep=Sample (100)\nSample_1_MW#=420\n",
      "Sample_1_Sample=Cpd\nSample_1_Conc#=2.5e-7\n",
  };
  for (int n = 0; n < 4; ++n) {
    const int cycle = b.Storage("_Cycle " + std::to_string(n + 1));
    Curve(b, cycle, "_Curve 1", "Fc=1", samples[n]);
    Curve(b, cycle, "_Curve 2", "Fc=2", samples[n]);
    Curve(b, cycle, "_Curve 3", "Fc=3", "");  // no keywords: skipped
  }
  ASSERT_TRUE(Read(b));
  EXPECT_EQ(run.InstrumentMode, 2);
  // Only the two curves with keywords in each of the four cycles are stored, eight in all.
  EXPECT_EQ(store.Info().FlowCell, (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 2}));
  EXPECT_EQ(store.Info().Injection, (std::vector<int>{1, 1, 2, 2, 3, 3, 4, 4}));
  EXPECT_EQ(entries, (std::vector<SchemeEntry>{{1, "blank", "", "0"},
                                               {2, "d", "", "1u"},
                                               {3, "Cpd", "420", "100u"},
                                               {4, "Cpd", "", "250n"}}));
}

TEST_F(ResultFileTest, SpotInstrumentKeepsSpotsOneTwoAndReference) {
  CompoundBuilder b;
  // This processing unit with this chip type gives mode 1. The sample keys here are Name, Conc and
  // Mw rather than the Sample_1_ keys.
  b.Stream("Environment", "ProcessingUnit=S51\nIFCType=S51 cartridge\n");
  b.Stream("FileTag", "ConcUnit=M");
  for (int n = 1; n <= 2; ++n) {
    const int cycle = b.Storage("_Cycle " + std::to_string(n));
    const std::string sample = "Name=Cpd " + std::to_string(n) + "\nConc=0.5\nMw=300\n";
    // These curves have no labels, so each flow cell comes from its Spot key.
    Curve(b, cycle, "_Curve 1", "", "Spot=1\n" + sample);
    Curve(b, cycle, "_Curve 2", "", "Spot=3\n" + sample);
    Curve(b, cycle, "_Curve 3", "", "Spot=r\n" + sample);
  }
  ASSERT_TRUE(Read(b));
  EXPECT_EQ(run.InstrumentMode, 1);
  // Of each cycle's three curves, Spot=1 and Spot=3 are stored as flow cells 1 and 3; the Spot=r
  // curve is not among the stored curves.
  EXPECT_EQ(store.Info().FlowCell, (std::vector<int>{1, 3, 1, 3}));
  EXPECT_EQ(store.Info().Injection, (std::vector<int>{1, 1, 2, 2}));
  // A one-letter unit gives no prefix: 0.5 stays 0.5 (molar).
  EXPECT_EQ(entries,
            (std::vector<SchemeEntry>{{1, "Cpd 1", "300", "0.5"}, {2, "Cpd 2", "300", "0.5"}}));
}

TEST_F(ResultFileTest, SpotInstrumentWithAFlowCellCartridgeKeepsItsLabels) {
  CompoundBuilder b;
  // The same processing unit with a different chip type: the mode stays 0 and flow cells come from
  // the labels, so Fc=2 wins over Spot=1.
  b.Stream("Environment", "ProcessingUnit=S51\nIFCType=105\n");
  for (int n = 1; n <= 2; ++n) {
    const int cycle = b.Storage("_Cycle " + std::to_string(n));
    Curve(b, cycle, "_Curve 1", "Fc=2", "Spot=1\n");
    // Two segments: read neither, and say so once a file.
    const int twice = Curve(b, cycle, "_Curve 2", "Fc=1", "");
    // Adds a second segment to a curve that Curve already gave Segment 1.
    b.Stream("Segment 2", Segment(0, 1, {1}), twice);
  }
  run.InstrumentMode = 0;
  ASSERT_TRUE(Read(b));
  EXPECT_EQ(run.InstrumentMode, 0);
  EXPECT_EQ(store.Info().FlowCell, (std::vector<int>{2, 2}));
  EXPECT_EQ(store.Info().Injection, (std::vector<int>{1, 2}));
  // Each of the two cycles holds a two-segment curve, yet only one message is recorded. Those
  // curves are not stored, which leaves one curve per cycle.
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Multiple segments not read");
  EXPECT_EQ(host.messages[0].caption, "OLE Error");
}

TEST_F(ResultFileTest, CurveFileReadsInNumericOrderAndGroupsCyclesIntoInjections) {
  CompoundBuilder b;
  // Names end in 2, 10 and 1: read as 1, 2, 10.
  auto curve = [&b](const std::string& name, const std::string& labels, int cycle, float y) {
    const int c = b.Storage(name);
    b.Stream("XYData", XYData({0, 1}, {y, y}), c);
    b.Stream("Labels", labels + "\n", c);
    b.Stream("_History", "Cycle: " + std::to_string(cycle) + "\n", c);
  };
  curve("_Curve 2", "Fc=2", 5, 2);
  curve("_Curve 10", "Fc=1", 5, 10);
  curve("_Curve 1", "Fc=1", 5, 1);
  const int segmentOnly = b.Storage("_Curve 11");
  // A segment stream named without a number and no labels: one point at X 0, read as flow cell 1.
  b.Stream("Segment", Segment(0, 2, {11}), segmentOnly);
  b.Storage("_Curve 12");  // neither stream: not read
  ASSERT_TRUE(Read(b));
  ASSERT_EQ(store.Raw().CurveCount, 4);
  // Curves are ordered 1, 2, 10, 11 by the number in the name, not by the order they were created.
  EXPECT_EQ(Points(0).front().second, 1.0);
  EXPECT_EQ(Points(1).front().second, 2.0);
  EXPECT_EQ(Points(2).front().second, 10.0);
  EXPECT_EQ(Points(3), (PointList{{0.0, 11.0}}));
  EXPECT_EQ(store.Info().FlowCell, (std::vector<int>{1, 2, 1, 1}));
  // The curve without a history takes its position (4) for its cycle and comes first; Fc 1
  // and 2 of cycle 5 share the next injection; the second Fc 1 of cycle 5 starts another.
  EXPECT_EQ(store.Info().Injection, (std::vector<int>{2, 2, 3, 1}));
  // Curve files carry no samples, so there are no scheme callbacks.
  EXPECT_TRUE(entries.empty());
}

TEST_F(ResultFileTest, FilesWithoutReadableCurvesAreRefusedWithTheReadersMessages) {
  // The preload puts a curve in the store that each refusal below must leave as it was; this is
  // checked at the end.
  PreloadOneCurve();
  CompoundBuilder none;
  none.Stream("Environment", "ProcessingUnit=T100\n");
  // The file has no cycle or curve storage at all.
  EXPECT_FALSE(Read(none));
  EXPECT_EQ(OnlyMessage(), "Could not find data in file");
  EXPECT_EQ(OnlyCaption(), "File Load Error");

  host.messages.clear();
  CompoundBuilder cycles;
  Curve(cycles, cycles.Storage("_Cycle 1"), "_Curve 1", "Fc=1", "");  // T100 needs keywords
  cycles.Stream("Environment", "ProcessingUnit=T100\n");
  EXPECT_FALSE(Read(cycles));
  EXPECT_EQ(OnlyMessage(), "No data found in blr file");
  EXPECT_EQ(OnlyCaption(), "OLE Error");

  host.messages.clear();
  CompoundBuilder curves;
  // A curve with labels but with neither a segment nor an XY stream.
  curves.Stream("Labels", "Fc=1\n", curves.Storage("_Curve 1"));
  EXPECT_FALSE(Read(curves));
  EXPECT_EQ(OnlyMessage(), "No data found in file");

  host.messages.clear();
  CompoundBuilder shortCurve;
  std::string bytes = Segment(0, 1, {1, 2, 3});
  // Three points are stated, but the stream is cut from 56 to 54 bytes, so the last float is
  // incomplete.
  bytes.resize(bytes.size() - 2);
  shortCurve.Stream("Segment 1", bytes, shortCurve.Storage("_Curve 1"));
  EXPECT_FALSE(Read(shortCurve));
  EXPECT_EQ(OnlyMessage(), "A curve holds fewer points than it states");

  host.messages.clear();
  // An eight-byte input is refused before any curve is read. The preload and the scheme stay
  // untouched.
  EXPECT_FALSE(ReadInstrumentResultBytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", context, run));
  EXPECT_EQ(OnlyMessage(), "The file is not a compound document");
  EXPECT_TRUE(PreloadIntact());
  EXPECT_TRUE(entries.empty());

  // Quietly, when asked.
  host.messages.clear();
  // With ShowMessages off, the same refusal is silent; the return value still reports it.
  context.ShowMessages = false;
  EXPECT_FALSE(Read(none));
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(ResultFileTest, ADamagedContainerIsRefusedEvenWhenSomeCurvesRead) {
  CompoundBuilder b;
  const int cycle = b.Storage("_Cycle 1");
  Curve(b, cycle, "_Curve 1", "Fc=1", "");
  const int second = Curve(b, cycle, "_Curve 2", "Fc=2", "");
  std::string image = b.Build();
  // Writes the cycle's entry index into the second curve's directory entry, which the reader
  // reports as a loop.
  CompoundBuilder::Put32(image, b.EntryOffset(second) + 76, static_cast<uint32_t>(cycle));
  PreloadOneCurve();
  // The first curve is readable, yet the whole file is refused and the preload stays.
  EXPECT_FALSE(ReadInstrumentResultBytes(image, context, run));
  EXPECT_EQ(OnlyMessage(), "The file's directory loops");
  EXPECT_EQ(OnlyCaption(), "OLE Error");
  EXPECT_TRUE(PreloadIntact());
}

TEST_F(ResultFileTest, StoragesNestedWithoutEndAreRefusedInsteadOfWalkedOverAndOver) {
  // Each cycle holds the next: listing the curves of every cycle would visit n^2 / 2
  // entries for a file of n.
  CompoundBuilder b;
  int parent = 0;
  // Each new cycle is created inside the previous one, 3000 levels deep. Listing them cycle by
  // cycle would visit about 3000 * 3000 / 2 = 4.5 million entries.
  for (int n = 1; n <= 3000; ++n) parent = b.Storage("_Cycle " + std::to_string(n), parent);
  Curve(b, parent, "_Curve 1", "Fc=1", "");
  EXPECT_FALSE(Read(b));
  EXPECT_EQ(OnlyMessage(), "The file's storages are nested too deeply");
  EXPECT_EQ(OnlyCaption(), "OLE Error");
}

TEST(InstrumentTexts, EventLogLabelsHistoryAndUnits) {
  using namespace instrument;
  // The log starts with a line "2" before its records. Record 110 has no value, and the code-33
  // record also carries an f value.
  const std::string log = "2\nF0;93;bA\nF0;110;\nF0;13;t25.005\nF109900;33;pR2C1;f50\nF0;28;f30\n";
  EXPECT_EQ(EventValue(log, 13), 25.005);
  // Code 28 is matched against each record's own code, so f30 is returned and the f50 inside the
  // code-33 record is not.
  EXPECT_EQ(EventValue(log, 28), 30.0);
  EXPECT_EQ(EventValue(log, 27), std::nullopt);
  EXPECT_EQ(EventValue("F0;13;t20\n", 13), std::nullopt);  // read from the third byte on

  EXPECT_EQ(FlowCellOfLabels("Sensorgram Fc=3\nTime\n"), 3);
  EXPECT_EQ(FlowCellOfLabels("Subtracted Fc=4-3\n"), 4);
  // A label with no Fc= gives 1, and a flow cell of 7 gives 0.
  EXPECT_EQ(FlowCellOfLabels("Sensorgram\n"), 1);
  EXPECT_EQ(FlowCellOfLabels("Fc=7\n"), 0);
  EXPECT_EQ(FlowCellOfLabels("Fc=2"), 1);  // the last byte is no part of the label
  EXPECT_EQ(CycleOfHistory("Cycle: 12\n"), 12);
  EXPECT_EQ(CycleOfHistory("Run\n"), std::nullopt);

  // A one-letter unit has no prefix and gives 0.
  EXPECT_EQ(UnitLetter("nM"), 'n');
  EXPECT_EQ(UnitLetter("\xB5M"), 'u');
  EXPECT_EQ(UnitLetter("M"), 0);
  // A plain number gets the letter appended. Numbers in exponent form are rewritten with a prefix
  // that fits: 2.5e-7 becomes 250n, and 2.5E-4 becomes 250u even with m. A value that already ends
  // in a letter and a zero are left as they are, and letter 0 changes nothing.
  EXPECT_EQ(ApplyUnitLetter("250", 'n'), "250n");
  EXPECT_EQ(ApplyUnitLetter("2.5e-7", 'n'), "250n");
  EXPECT_EQ(ApplyUnitLetter("2.5E-4", 'm'), "250u");
  EXPECT_EQ(ApplyUnitLetter("3u", 'n'), "3u");
  EXPECT_EQ(ApplyUnitLetter("0", 'n'), "0");
  EXPECT_EQ(ApplyUnitLetter("0.5", 0), "0.5");
  // Keys match whole, so "A" does not match "AB". A trailing carriage return is dropped, and a
  // missing key gives an empty string.
  EXPECT_EQ(KeyValue("A=1\nAB=2\r\nB=\n", "AB"), "2");
  EXPECT_EQ(KeyValue("A=1\n", "B"), "");
}

TEST(InstrumentTexts, EventLogInjectionAndTheReferenceOfSubtractedCurves) {
  using namespace instrument;
  using Span = std::optional<std::pair<double, double>>;
  // Each log gives its first start (code 33) and the stop (code 34) that follows, in seconds, with
  // F109900 being 109.9 s. The later regeneration pair is not counted.
  const std::vector<std::pair<std::string, Span>> logs = {
      {"2\nF0;28;f50\nF109900;33;pR2E1;iSample 1\nF460300;34;pR2E1;v292\n"
       "F975500;33;pR2A1;iRegeneration 1\nF989900;34;pR2A1\n",
       std::pair{109.9, 460.3}},
      {"2\nF91300;33;p\r\nF691400;34;p\r\n", std::pair{91.3, 691.4}},  // CR LF lines
      {"2\nF460300;34;p\nF109900;33;p\n", std::nullopt},               // a stop before any start
      {"2\nF109900;33;p\n", std::nullopt},                             // no stop
      {"2\nFx;33;p\nF5;3", std::nullopt},                              // damaged records
  };
  for (const auto& [log, span] : logs) {
    SCOPED_TRACE(log);
    EXPECT_EQ(InjectionOfEventLog(log), span);
  }
  // The reference is the number after the dash of a Subtracted label. It is 0 when there is no
  // dash, when the number is 7, or when the label is cut off.
  EXPECT_EQ(ReferenceOfLabels("Subtracted Fc=4-3\nTime\n"), 3);
  EXPECT_EQ(ReferenceOfLabels("Subtracted Fc=2-1\n"), 1);
  EXPECT_EQ(ReferenceOfLabels("Sensorgram Fc=3\nTime\n"), 0);
  EXPECT_EQ(ReferenceOfLabels("Subtracted Fc=4-7\n"), 0);
  EXPECT_EQ(ReferenceOfLabels("Fc=4-"), 0);
}

TEST(InstrumentTexts, SampleInjectionsOfAnEventLog) {
  using namespace instrument;
  // The sample number comes from the i label: "Sample 1" and "sample 2" give 1 and 2, and a bare
  // "Sample" gives 0. A start without a label, a regeneration and a start that is never stopped
  // give no injection.
  const std::string log =
      "2\nF0;28;f50\nF60000;33;pR2A1;f30;iSample 1\nF120000;34;pR2A1;v60;iSample 1\n"
      "F300000;33;pR2A2;f30;isample 2\r\nF360500;34;pR2A2;v60\r\n"
      "F400000;33;pR2A3;f30\nF460000;34;pR2A3\n"                // no label: a reagent, not a sample
      "F500000;33;pR2A4;iSample\nF500000;34;p\nF560000;34;p\n"  // stops at its start time
      "F900000;33;pR2A9;iRegeneration 1\nF930000;34;pR2A9;[Index]\n"
      "F950000;33;pR2B1;iSample 3\n";  // never stopped
  const std::vector<SampleInjection> injections = SampleInjectionsOfEventLog(log);
  ASSERT_EQ(injections.size(), 3u);
  // The fourth start, at 500 s, ends at 560 s: the first stop after the one at its own start time.
  const double expected[3][3] = {{60, 120, 1}, {300, 360.5, 2}, {500, 560, 0}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(injections[i].start, expected[i][0]) << i;
    EXPECT_EQ(injections[i].end, expected[i][1]) << i;
    EXPECT_EQ(injections[i].sample, expected[i][2]) << i;
  }
}

// A single-cycle cycle: three samples injected one after the other, then a regeneration.
TEST_F(ResultFileTest, ACycleOfSeveralSampleInjectionsGivesItsCurvesTheSteps) {
  // Cycle 1 injects samples 1, 2 and 3 for 60 s each, then a regeneration that is not a step.
  // Cycle 2 has one injection, and cycle 3 has two injections both labelled "Sample 1".
  CompoundBuilder b;
  b.Stream("FileTag", "ConcUnit=nM");
  const std::string keywords =
      "Sample_1_Sample=A\nSample_1_Conc#=2\nSample_2_Sample=A\nSample_2_Conc#=6\n"
      "Sample_3_Sample=A\nSample_3_Conc#=18\nSample_3_MW#=150000\n";
  const char* logs[] = {
      "2\nF100000;33;p;iSample 1\nF160000;34;p\nF400000;33;p;iSample 2\nF460000;34;p\n"
      "F700000;33;p;iSample 3\nF760000;34;p\nF1500000;33;p;iRegeneration 1\nF1530000;34;p\n",
      // A cycle of one injection, and one whose labels do not tell the samples apart.
      "2\nF100000;33;p;iSample 1\nF160000;34;p\n",
      "2\nF100000;33;p;iSample 1\nF160000;34;p\nF400000;33;p;iSample 1\nF460000;34;p\n",
  };
  for (int n = 0; n < 3; ++n) {
    const int cycle = b.Storage("_Cycle " + std::to_string(n + 1));
    b.Stream("EventLog", logs[n], cycle);
    Curve(b, cycle, "_Curve 1", "Sensorgram Fc=1", keywords);
    Curve(b, cycle, "_Curve 2", "Sensorgram Fc=2", keywords);
  }
  ASSERT_TRUE(Read(b));
  ASSERT_EQ(store.Raw().CurveCount, 6);
  // Injection numbers still count one per cycle, however many samples a cycle injects.
  EXPECT_EQ(store.Info().Injection, (std::vector<int>{1, 1, 2, 2, 3, 3}));
  for (int c = 0; c < 2; ++c) {
    // Curves 0 and 1 belong to cycle 1 and get three steps each, with concentrations of 2, 6 and
    // 18 nM turned into molar.
    const StepSchedule& steps = store.Info().FileSteps[static_cast<size_t>(c)];
    ASSERT_EQ(steps.Count, 3) << c;
    const double expected[3][3] = {{100, 160, 2e-9}, {400, 460, 6e-9}, {700, 760, 18e-9}};
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(steps.Steps[k].Start, expected[k][0]) << k;
      EXPECT_EQ(steps.Steps[k].End, expected[k][1]) << k;
      EXPECT_DOUBLE_EQ(steps.Steps[k].Concentration, expected[k][2]) << k;
    }
  }
  // Curve 2, from the one-injection cycle, gets no steps.
  EXPECT_TRUE(store.Info().FileSteps[2].Empty());
  // Curve 4 is cycle 3's first curve. Both steps are kept, but with equal labels no concentration
  // is known, so the first is NaN.
  const StepSchedule& unnamed = store.Info().FileSteps[4];
  ASSERT_EQ(unnamed.Count, 2);
  EXPECT_TRUE(std::isnan(unnamed.Steps[0].Concentration));
  EXPECT_EQ(unnamed.Steps[1].Start, 400);
  // The injection table takes the top of the single cycle's series; the run's injection is
  // each cycle's first.
  ASSERT_FALSE(entries.empty());
  // Injection 1's entry is sample 3, the last of the series, with its weight of 150000. Injection
  // 2 is cycle 2's sample 1 at 2n.
  EXPECT_EQ(entries[0], (SchemeEntry{1, "A", "150000", "18n"}));
  EXPECT_EQ(entries[1], (SchemeEntry{2, "A", "", "2n"}));
  ASSERT_TRUE(run.Injection.has_value());
  // All three cycles start their first injection at 100 s and stop it at 160 s.
  EXPECT_EQ(*run.Injection, std::make_pair(100.0, 160.0));
}

// The real runs: one sample injection per kinetics cycle (the regeneration is none); the
// immobilisations inject their reagents without sample labels. No curve has steps.
TEST_F(ResultFileTest, RealRunsHoldNoSingleCycle) {
  // Six example files are read from the source tree. Each must load, and no curve in any of them
  // may carry steps.
  const std::string folder =
      std::string(DELVORIN_SOURCE_DIR) + "/examples/real/allotropy-t200-blr/";
  for (const char* name :
       {"ED_Fig.1a_B2 binding.blr", "ED_Fig.1a_B3 binding.blr",
        "Fig.2c_NC_prongs hybridization.blr", "Fig.4b_Her3 immobilization.blr",
        "ED_Fig.6a_immobilization Her2-Her3.blr", "Fig.5a_HD_immobilization Her2-Her3.blr"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(ReadInstrumentResultFile(folder + name, context, run));
    for (const StepSchedule& steps : store.Info().FileSteps) EXPECT_TRUE(steps.Empty());
  }
}

// Not a test: writes the fuzzer's seeds (small result files of each kind, behind the
// selector bytes that pick the read) into the folder DELVORIN_FUZZ_SEEDS names:
//   DELVORIN_FUZZ_SEEDS=fuzz/seeds-compound-document build/tests/delvorin_io_tests
//     --gtest_also_run_disabled_tests --gtest_filter='*WriteFuzzSeeds'
TEST_F(ResultFileTest, DISABLED_WriteFuzzSeeds) {
  // The environment variable must be set, or the test stops here.
  const char* folder = std::getenv("DELVORIN_FUZZ_SEEDS");
  ASSERT_NE(folder, nullptr);
  std::vector<std::pair<std::string, std::string>> files;
  {
    // A cycle file with a window and an event log, plus a second cycle whose concentration comes
    // from the AssayStep brackets.
    CompoundBuilder b;
    b.Stream("Environment", "ProcessingUnit=BiacoreT200\nIFCType=TYPE105\n");
    b.Stream("FileTag", "ConcUnit=nM");
    const int cycle = b.Storage("_Cycle 1");
    b.Stream("EventLog", "2\nF0;13;t25.005\nF0;28;f50\n", cycle);
    const int window = b.Storage("_Window 1", cycle);
    Curve(b, window, "_Curve 1", "Sensorgram Fc=3",
          "Sample_1_Sample=B2\nSample_1_Conc#=0.33\nSample_1_MW#=33000\n");
    Curve(b, b.Storage("_Cycle 2"), "_Curve 1", "Fc=4", "AssayStep=Sample (2.5e-7)\n");
    files.emplace_back("cycles", b.Build());
  }
  {
    // A four-flow-cell file with a blank sample and a curve without keywords.
    CompoundBuilder b;
    b.Stream("Environment", "ProcessingUnit=T100\n");
    b.Stream("FileTag", "ConcUnit=\xB5M");
    const int cycle = b.Storage("_Cycle 1");
    Curve(b, cycle, "_Curve 1", "Fc=1", "Sample_1_Sample=DMSO blank\nSample_1_Conc#=5\n");
    Curve(b, cycle, "_Curve 2", "Fc=2", "");
    files.emplace_back("t100", b.Build());
  }
  {
    // A spot file with a reference spot and a two-segment curve.
    CompoundBuilder b;
    b.Stream("Environment", "ProcessingUnit=S51\n");
    const int cycle = b.Storage("_Cycle 1");
    Curve(b, cycle, "_Curve 1", "", "Spot=r\nName=A\nConc=2\nMw=1\n");
    const int twice = Curve(b, cycle, "_Curve 2", "", "Spot=1\n");
    b.Stream("Segment 2", Segment(0, 1, {1}), twice);
    files.emplace_back("s51", b.Build());
  }
  {
    CompoundBuilder b;
    // A curve file of two curves from the same cycle.
    for (int n : {2, 10}) {
      const int c = b.Storage("_Curve " + std::to_string(n));
      b.Stream("XYData", XYData({0, 1, 2}, {1, 2, 3}), c);
      b.Stream("Labels", "Fc=2\n", c);
      b.Stream("_History", "Cycle: 5\n", c);
    }
    files.emplace_back("curves", b.Build());
  }
  {
    CompoundBuilder b;
    const int c = b.Storage("_Curve 1");
    std::vector<float> y(1100, 1.0f);
    // 1100 points make a stream of 44 + 4400 = 4444 bytes.
    b.Stream("Segment 1", Segment(0, 0.1, y), c);   // ordinary sectors
    b.Stream("Labels", std::string(4095, 'F'), c);  // the longest mini stream
    files.emplace_back("sectors", b.Build());
  }
  {
    CompoundBuilder b;  // a single cycle of two samples, then a regeneration
    b.Stream("FileTag", "ConcUnit=nM");
    const int cycle = b.Storage("_Cycle 1");
    b.Stream("EventLog",
             "2\nF100000;33;p;iSample 1\nF160000;34;p\nF400000;33;p;iSample 2\n"
             "F460000;34;p\nF900000;33;p;iRegeneration 1\nF930000;34;p\n",
             cycle);
    Curve(b, cycle, "_Curve 1", "Sensorgram Fc=2",
          "Sample_1_Sample=A\nSample_1_Conc#=2\nSample_2_Sample=A\nSample_2_Conc#=6\n");
    files.emplace_back("single-cycle", b.Build());
  }
  // Each of the six images is written seven times, once per selector byte, giving 42 files.
  for (const auto& [name, bytes] : files)
    for (const unsigned char selector : {0x00, 0x01, 0x02, 0x04, 0x08, 0x0A, 0x10}) {
      // The selector is printed in decimal, so 0x0A gives a name such as cycles-10.
      const std::string path = std::string(folder) + "/" + name + "-" + std::to_string(selector);
      FILE* f = std::fopen(path.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      // The selector byte is written first, then the image.
      std::fputc(selector, f);
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
}

}  // namespace
}  // namespace delvorin::testing
