// The example run in examples/: the committed files are what the simulator writes, the
// loader reads the table as the run it describes, and the curves carry the binding
// constants that examples/README.md gives.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "io/format_detection.h"
#include "io/reader_fixture.h"
#include "io/text_dispatch.h"
#include "io/text_file.h"
#include "simulated_run.h"

namespace delvorin::testing {
namespace {

const std::string kExamples = std::string(DELVORIN_SOURCE_DIR) + "/examples/";

std::string Committed(const std::string& name) {
  return ReadTextFile(kExamples + name, size_t{1} << 24).value_or("(missing)");
}

TEST(ExampleRun, CommittedFilesAreWhatTheSimulatorWrites) {
  // Compared whole: a difference means the simulator changed without the files being
  // written again (delvorin-simulate-run in the source folder), or the other way round.
  const std::string table = simulation::SimulatedRunTable();
  EXPECT_TRUE(Committed("example_run.txt") == table) << "examples/example_run.txt is stale";
  EXPECT_TRUE(Committed("example_run.settings") == simulation::SimulatedRunSettings())
      << "examples/example_run.settings is stale";
  EXPECT_LT(table.size(), size_t{600'000});
}

class ExampleRunData : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    const std::string text = Committed("example_run.txt");
    const std::string_view all(text);
    const ReaderChoice choice = ChooseReader(all.substr(0, all.find('\n')));
    ASSERT_EQ(choice.kind, ReaderKind::TitledPairs);
    ASSERT_EQ(ReadTextTable(choice, all, context), TextReadResult::Read);
  }

  // Curve of injection n (1-based) on flow cell f, found through what the reader filled.
  int CurveOf(int n, int f) const {
    for (int c = 0; c < store.Raw().CurveCount; ++c) {
      if (store.Info().Injection[static_cast<size_t>(c)] == n &&
          store.Info().FlowCell[static_cast<size_t>(c)] == f) {
        return c;
      }
    }
    return -1;
  }

  // Flow cell f minus the reference, zeroed on the baseline before the injection.
  std::vector<double> Referenced(int n, int f) const {
    const int active = CurveOf(n, f);
    const int reference = CurveOf(n, 1);
    std::vector<double> d;
    double baseline = 0;
    int baselinePoints = 0;
    for (int j = 0; j < Count(active); ++j) {
      const auto i = static_cast<size_t>(j);
      d.push_back(store.Raw().Y(active)[i] - store.Raw().Y(reference)[i]);
      if (store.Raw().X(active)[i] < -5) {
        baseline += d.back();
        ++baselinePoints;
      }
    }
    for (double& v : d) v -= baseline / baselinePoints;
    return d;
  }

  // Double referenced: the sample's referenced curve less the next blank's.
  std::vector<double> DoubleReferenced(int sample, int blank, int f) const {
    std::vector<double> d = Referenced(sample, f);
    const std::vector<double> b = Referenced(blank, f);
    for (size_t j = 0; j < d.size(); ++j) d[j] -= b[j];
    return d;
  }

  double Time(int n, int j) const { return store.Raw().X(CurveOf(n, 1))[static_cast<size_t>(j)]; }

  double MeanBetween(int n, const std::vector<double>& d, double from, double to) const {
    double sum = 0;
    int points = 0;
    for (size_t j = 0; j < d.size(); ++j) {
      const double t = Time(n, static_cast<int>(j));
      if (t >= from && t <= to) {
        sum += d[j];
        ++points;
      }
    }
    return sum / points;
  }

  // -slope of ln(d) against time over [from, to]: the rate of an exponential decay.
  double DecayRate(int n, const std::vector<double>& d, double from, double to) const {
    double st = 0, sl = 0, stt = 0, stl = 0;
    int m = 0;
    for (size_t j = 0; j < d.size(); ++j) {
      const double t = Time(n, static_cast<int>(j));
      if (t < from || t > to) continue;
      const double l = std::log(d[j]);
      st += t;
      sl += l;
      stt += t * t;
      stl += t * l;
      ++m;
    }
    return -(m * stl - st * sl) / (m * stt - st * st);
  }
};

TEST_F(ExampleRunData, LoadsAsFourFlowCellsOfTheSettingsInjections) {
  // Every injection of the settings file has its four curves of 300 points.
  std::map<std::string, std::string> settings;
  const std::string text = Committed("example_run.settings");
  size_t cells = 0;
  for (size_t pos = 0; pos < text.size();) {
    const size_t end = text.find('\n', pos);
    const std::string line = text.substr(pos, end - pos);
    pos = end == std::string::npos ? text.size() : end + 1;
    if (line.empty() || line[0] == '#') continue;
    const size_t eq = line.find('=');
    ASSERT_NE(eq, std::string::npos) << line;
    settings[line.substr(0, eq)] = line.substr(eq + 1);
    cells += line.rfind("SchemeGrid[", 0) == 0;
  }
  EXPECT_EQ(settings["RowUpDown"], "8");
  EXPECT_EQ(settings["SchemeGrid[B3]"], "4");  // injection 8 + 3: dilution position 4
  ASSERT_EQ(store.Raw().CurveCount, static_cast<int>(4 * cells));
  for (int n = 1; n <= static_cast<int>(cells); ++n) {
    for (int f = 1; f <= 4; ++f) {
      ASSERT_GE(CurveOf(n, f), 0) << n << " " << f;
      EXPECT_EQ(Count(CurveOf(n, f)), 300);
    }
  }
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(ExampleRunData, SamplesBindWithTheStatedConstants) {
  // Injection 16 (B8) is the stock, 400 nM, followed by the blank 17. Closed forms of 1:1
  // binding: near the end of the 90 s contact R = Rmax ka C / (ka C + kd) (1 - e^(-kobs t)),
  // and the dissociation decays with kd.
  const double c = 400e-9;
  struct Cell {
    int f;
    double ka, kd, rmax;
  } cells[] = {{2, 2.0e5, 5.0e-3, 45}, {3, 2.0e5, 5.0e-3, 110}, {4, 8.0e4, 1.2e-3, 70}};
  for (const Cell& s : cells) {
    SCOPED_TRACE(s.f);
    const std::vector<double> d = DoubleReferenced(16, 17, s.f);
    const double kobs = s.ka * c + s.kd;
    const double at85 = s.rmax * s.ka * c / kobs * (1 - std::exp(-kobs * 85));
    EXPECT_NEAR(MeanBetween(16, d, 84, 86), at85, 0.02 * at85);
    EXPECT_NEAR(DecayRate(16, d, 100, 265), s.kd, 0.03 * s.kd);
  }
}

TEST_F(ExampleRunData, SolventStandardsStepDifferentlyOnEachFlowCell) {
  // Injection 2 is the lowest solvent standard: every flow cell drops by some hundreds of
  // RU, the ligand layers less than the reference, and each by a different amount.
  std::vector<double> shortfall;
  for (int f = 2; f <= 4; ++f) shortfall.push_back(MeanBetween(2, Referenced(2, f), 40, 80));
  const std::vector<double> ref = Referenced(2, 1);  // zero by construction
  EXPECT_NEAR(MeanBetween(2, ref, 40, 80), 0, 1e-9);
  for (double s : shortfall) EXPECT_GT(s, 3);
  EXPECT_GT(shortfall[1], shortfall[0] + 2);  // flow cell 3 excludes most
  EXPECT_GT(shortfall[0], shortfall[2] + 2);  // flow cell 4 least
}

}  // namespace
}  // namespace delvorin::testing
