// The six public result files of a four-flow-cell instrument (examples/real/allotropy-t200-
// blr) through the loader, as the Load button reads them: the measured curves of every
// cycle, their flow cells and points, and the dilution series their keywords carry. The
// expected points were read independently of this program from the files' streams.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/analysis.h"
#include "core/pages/compound_page.h"
#include "core/scheme.h"
#include "io/load_data_file.h"
#include "support/recording_host.h"

namespace delvorin::testing {
namespace {

// The folder of the shipped result files, ending in a slash so that each file name can be appended
// directly.
const std::string kFolder = std::string(DELVORIN_SOURCE_DIR) + "/examples/real/allotropy-t200-blr/";

struct Point {
  double x, y;
};

// What one file must load: its curve count, the flow cell of each curve, the injection number of
// its last curve, the point total, the first and last points of its first and last curves, and its
// flow rate.
struct ExpectedResultFile {
  const char* file;
  int curves;
  std::vector<int> flowCells;
  int injections;
  int points;  // all curves together
  Point firstOfFirst, lastOfFirst, firstOfLast, lastOfLast;
  double flowRate;
};

class RealResultFiles : public ::testing::Test {
 protected:
  void SetUp() override { a.Reset(); }
  RecordingHost host;
  Analysis a{host};
};

TEST_F(RealResultFiles, EachFileLoadsItsMeasuredCurves) {
  // Two curves per injection, on flow cells 3 and 4 or on 1 and 2, so 16 curves make 8 injections.
  // The prong file has 18 curves in 9 injections, hence one more 3, 4 pair.
  const std::vector<int> pairs34 = {3, 4, 3, 4, 3, 4, 3, 4, 3, 4, 3, 4, 3, 4, 3, 4};
  const std::vector<int> pairs12 = {1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2};
  std::vector<int> prongs = pairs34;
  prongs.insert(prongs.end(), {3, 4});
  const ExpectedResultFile files[] = {
      {"ED_Fig.1a_B2 binding.blr",
       16,
       pairs34,
       8,
       168176,
       {0.1, 24612.390625},
       {1050.8, 24630.109375},
       {0.1, 28923.009765625},
       {1051.2, 28925.310546875},
       50},
      {"ED_Fig.1a_B3 binding.blr",
       16,
       pairs12,
       8,
       168840,
       {0.1, 24082.150390625},
       {1056.0, 24088.630859375},
       {0.1, 25572.16015625},
       {1055.2, 25576.580078125},
       50},
      {"Fig.2c_NC_prongs hybridization.blr",
       18,
       prongs,
       9,
       187016,
       {0.1, 31932.349609375},
       {1039.6, 31937.990234375},
       {0.1, 32380.51953125},
       {1038.8, 32367.009765625},
       20},
      {"Fig.4b_Her3 immobilization.blr",
       8,
       {1, 2, 3, 4, 2, 1, 4, 3},
       5,
       7000,
       {1.0, 26079.529296875},
       {47.0, 26082.19921875},
       {1.0, 25564.55078125},
       {1267.0, 25772.220703125},
       5},
      {"ED_Fig.6a_immobilization Her2-Her3.blr",
       4,
       {1, 2, 3, 4},
       4,
       6705,
       {1.0, 24930.970703125},
       {1332.0, 24985.609375},
       {1.0, 24724.369140625},
       {2016.0, 27540.48046875},
       10},
      {"Fig.5a_HD_immobilization Her2-Her3.blr",
       4,
       {1, 2, 3, 4},
       4,
       7388,
       {1.0, 25822.4609375},
       {1332.0, 25997.44921875},
       {1.0, 25574.880859375},
       {2016.0, 31538.73046875},
       10},
  };
  // The analysis is reset and the messages cleared for each file, so nothing one file loads or
  // reports carries into the next.
  for (const ExpectedResultFile& e : files) {
    SCOPED_TRACE(e.file);
    a.Reset();
    host.messages.clear();
    ASSERT_TRUE(LoadChosenFile(a, kFolder + e.file));
    EXPECT_TRUE(host.messages.empty());
    // LoadChosenFile picks the reader itself; this checks that it picked the result-file reader
    // for every file.
    EXPECT_EQ(a.LoadedReader, "ReadInstrumentResultFile");
    EXPECT_EQ(a.InstrumentMode, 0);
    EXPECT_EQ(a.FlowRate, e.flowRate);
    EXPECT_NEAR(a.Temperature, 25.0, 0.01);  // the first event log: 25.000 to 25.005
    const StageBuffer& raw = a.Store.Raw();
    ASSERT_EQ(raw.CurveCount, e.curves);
    EXPECT_EQ(a.Store.Info().FlowCell, e.flowCells);
    int points = 0;
    for (int32_t n : raw.PointCount) points += n;
    EXPECT_EQ(points, e.points);
    // The last curve's injection number equals the file's injection count in every case listed.
    EXPECT_EQ(a.Store.Info().Injection.back(), e.injections);
    auto at = [&raw](int c, int j) {
      return Point{raw.X(c)[static_cast<size_t>(j)], raw.Y(c)[static_cast<size_t>(j)]};
    };
    const int last = e.curves - 1;
    // Times are compared within a few ulps, because values such as 0.1 are not exact in binary.
    // Responses are compared exactly, since the expected values are exact binary fractions such as
    // 24612.390625.
    for (const auto& [got, want] :
         {std::pair{at(0, 0), e.firstOfFirst},
          {at(0, raw.PointCount[0] - 1), e.lastOfFirst},
          {at(last, 0), e.firstOfLast},
          {at(last, raw.PointCount[static_cast<size_t>(last)] - 1), e.lastOfLast}}) {
      EXPECT_DOUBLE_EQ(got.x, want.x);
      EXPECT_EQ(got.y, want.y);
    }
  }
}

TEST_F(RealResultFiles, KineticsRunsGiveTheirDilutionSeriesWithoutTyping) {
  struct Series {
    const char* file;
    std::vector<double> concentrations;  // by injection
    std::vector<std::string> analytes;
  };
  const Series series[] = {
      {"ED_Fig.1a_B2 binding.blr",
       {0, 0, 0.33e-9, 0.5e-9, 0.74e-9, 1.1e-9, 1.6e-9, 2.5e-9},
       {"B2"}},
      {"ED_Fig.1a_B3 binding.blr", {0, 0, 0.5e-9, 0.74e-9, 1.1e-9, 1.6e-9, 2.5e-9, 3.8e-9}, {"B3"}},
      // Start-up cycles, a buffer cycle, then five samples in micromolar (the micro sign).
      {"Fig.2c_NC_prongs hybridization.blr",
       {0, 0, 0, 0, 0.5e-6, 0.5e-6, 0.5e-6, 0.5e-6, 0.5e-6},
       {"buffer", "Prong1", "Prong2", "Prong3", "Prong4", "Prong5"}},
  };
  for (const Series& s : series) {
    SCOPED_TRACE(s.file);
    a.Reset();
    ASSERT_TRUE(LoadChosenFile(a, kFolder + s.file));
    // Injections are numbered from 1. The absolute 1e-21 tolerance lies far below the smallest
    // non-zero concentration, 0.33e-9.
    for (size_t i = 0; i < s.concentrations.size(); ++i)
      EXPECT_NEAR(ConcentrationOfInjection(a, static_cast<int>(i) + 1), s.concentrations[i], 1e-21)
          << "injection " << i + 1;
    const CompoundPage& compounds = a.Page.Compound;
    ASSERT_EQ(compounds.AnalyteCount(), static_cast<int>(s.analytes.size()));
    for (size_t i = 0; i < s.analytes.size(); ++i)
      EXPECT_EQ(compounds.AnalyteName(static_cast<int>(i) + 1), s.analytes[i]);
  }
  // The prong file was loaded last, so cell (1, 5) shows its fifth injection, 0.5e-6, as 0.5u.
  // Below, cell (1, 3) matches B2's third injection, 0.33e-9.
  EXPECT_EQ(a.Page.Data.SchemeGrid.Text(1, 5), "0.5u");
  EXPECT_EQ(a.Page.Compound.CompoundGrid.Text(2, 2), "16000");

  // A second file without Clear method keeps the table the first one filled.
  ASSERT_TRUE(LoadChosenFile(a, kFolder + std::string("ED_Fig.1a_B2 binding.blr")));
  // Without ClearMethod the filled scheme stays as it was: the cell still reads the prong file's
  // 0.5u, not B2's value.
  EXPECT_EQ(a.Page.Data.SchemeGrid.Text(1, 5), "0.5u");
  // With it, the new file's series replaces it.
  a.Load.ClearMethod = true;
  ASSERT_TRUE(LoadChosenFile(a, kFolder + std::string("ED_Fig.1a_B2 binding.blr")));
  // With ClearMethod on, the same file rewrites the scheme and the analyte list from its own
  // keywords.
  EXPECT_EQ(a.Page.Data.SchemeGrid.Text(1, 3), "0.33n");
  EXPECT_EQ(a.Page.Compound.AnalyteName(1), "B2");
}

}  // namespace
}  // namespace delvorin::testing
