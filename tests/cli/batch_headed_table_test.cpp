// Exports that name no flow cell (headed pair tables, the most common text export) are
// analysed as a run of one flow cell: with the concentrations typed, the bound responses
// and the affinity fit come out as for any other run.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/bound_chi_square.h"
#include "cli/report_records.h"

namespace delvorin::testing {
namespace {

// The public titration exports (a T200 run, Octet sensors) are kept beside the repository,
// not in it (their licence statements disagree); a machine without them skips the tests.
std::string RealExport(const std::string& name) {
  for (const std::string& root : {std::string(DELVORIN_SOURCE_DIR) + "/../shared/data/real/",
                                  std::string("/work/shared/data/real/")})
    if (std::filesystem::exists(root + name)) return root + name;
  return {};
}

std::string T200Export() {
  return RealExport("duke-titrationanalysis/t200/Example T200 Chip 1 Channel 2.txt");
}

TEST(BatchHeadedTable, T200TitrationGivesBoundResponsesAndAnAffinityFit) {
  const std::string path = T200Export();
  if (path.empty()) GTEST_SKIP() << "the T200 export is not on this machine";
  // Cycles 15 to 22 of the export: a two-fold series from 1.5625 to 200 (typed as nM).
  const std::vector<std::string> conc = {"1.5625n", "3.125n", "6.25n", "12.5n",
                                         "25n",     "50n",    "100n",  "200n"};
  std::vector<std::string> args;
  for (size_t i = 0; i < conc.size(); ++i) {
    args.push_back("--set");
    args.push_back("SchemeGrid[A" + std::to_string(i + 1) + "]=" + conc[i]);
  }
  for (const char* set : {"BoundCheck=1", "StartBoundBox=100", "StopBoundBox=170", "FitCheck=1"}) {
    args.push_back("--set");
    args.push_back(set);
  }
  args.push_back("--json");
  args.push_back(path);
  std::ostringstream out, err;
  ASSERT_EQ(RunBatch(args, out, err), 0) << err.str();
  const std::string json = out.str();

  const std::vector<Record> bound = ArrayRecords(json, "bound");
  ASSERT_EQ(bound.size(), 8u) << json;
  for (size_t i = 0; i < bound.size(); ++i) {
    EXPECT_EQ(Num(bound[i], "flowCell"), 1);
    EXPECT_EQ(Num(bound[i], "injection"), static_cast<double>(i + 1));
    EXPECT_NEAR(Num(bound[i], "concentration"), 1.5625e-9 * (1 << i), 1e-20);
    if (i > 0) {
      EXPECT_GT(Num(bound[i], "response"), Num(bound[i - 1], "response"));
    }
  }
  const std::vector<Record> affinity = ArrayRecords(json, "affinity");
  ASSERT_EQ(affinity.size(), 1u) << json;
  EXPECT_EQ(affinity[0].at("fitted"), "true");
  EXPECT_EQ(Num(affinity[0], "flowCell"), 1);
  // 180 s of injection bring the top concentration a third of the way to its plateau: the
  // responses rise in proportion to it, the fitted KD lies beyond the series and the
  // responses still climb in the window. The fit is reported as a limit, and the page says why.
  EXPECT_EQ(affinity[0].at("atLimit"), "true");
  EXPECT_EQ(affinity[0].at("steadyState"), "false");
  EXPECT_EQ(affinity[0].at("kd1Text"), ">200nM");
  const std::vector<Record> warnings = ArrayRecords(json, "warnings");
  ASSERT_EQ(warnings.size(), 1u) << json;
  EXPECT_EQ(warnings[0].at("page"), "Affinity");
  EXPECT_NE(warnings[0].at("text").find("KD above the highest concentration (200nM)"),
            std::string::npos);
  // The reported constants are the minimum of chi-square over the reported responses.
  const double kd = Num(affinity[0], "kd1"), rmax = Num(affinity[0], "rmax1");
  const BoundData data = BoundOf(bound, 1);
  const double best = data.ChiSquare(kd, rmax);
  for (double f : {1 - 1e-4, 1 + 1e-4}) {
    EXPECT_GT(data.ChiSquare(kd * f, rmax), best);
    EXPECT_GT(data.ChiSquare(kd, rmax * f), best);
  }
  // The sds count the scatter of the eight window means about the isotherm, far above what
  // the responses' noise inside each window gives (the white-noise sds).
  const auto [sdKd, sdRmax] = data.Sds(kd, rmax, true);
  EXPECT_NEAR(Num(affinity[0], "kd1Sd"), sdKd, sdKd * 1e-3);
  EXPECT_NEAR(Num(affinity[0], "rmax1Sd"), sdRmax, sdRmax * 1e-3);
  const auto [whiteKd, whiteRmax] = data.Sds(kd, rmax);
  EXPECT_NEAR(Num(affinity[0], "kd1SdAsymptotic"), whiteKd, whiteKd * 1e-3);
  EXPECT_NEAR(Num(affinity[0], "rmax1SdAsymptotic"), whiteRmax, whiteRmax * 1e-3);
}

// The 1:1 kinetic fit of the same export with its molar concentrations, the injection from
// 0 to 180 s and a free bulk jump per curve, beside the independent tool's global-Rmax fit
// of these curves (ka 1883(9) 1/(M s), kd 1.189(13)e-4 1/s). The curves are not a clean 1:1
// interaction, so the tools differ by their windows and weights: within 15 %.
TEST(BatchHeadedTable, T200KineticFitAgreesWithTheIndependentTool) {
  const std::string path = T200Export();
  if (path.empty()) GTEST_SKIP() << "the T200 export is not on this machine";
  const std::vector<std::string> conc = {"27.71n", "55.43n", "110.9n", "221.7n",
                                         "443.4n", "886.8n", "1.774u", "3.547u"};
  std::vector<std::string> args;
  for (size_t i = 0; i < conc.size(); ++i) {
    args.push_back("--set");
    args.push_back("SchemeGrid[A" + std::to_string(i + 1) + "]=" + conc[i]);
  }
  for (const char* set : {"StartZeroBox=-50", "StopZeroBox=-5", "ZeroCheck=1", "KinkakdButton=1",
                          "StartKinBox=0", "EndKinBox=180"}) {
    args.push_back("--set");
    args.push_back(set);
  }
  for (const char* arg :
       {"--run", "--set", "OptionsFloatButton=BulkGrid[C1:C8]", "--fit", "--json"})
    args.push_back(arg);
  args.push_back(path);
  std::ostringstream out, err;
  ASSERT_EQ(RunBatch(args, out, err), 0) << err.str();
  const std::string json = out.str();
  const std::vector<Record> cells = ArrayRecords(json, "kinetics");
  ASSERT_EQ(cells.size(), 1u) << json;
  EXPECT_EQ(cells[0].at("statusText"), "Fit OK") << json;
  const std::vector<Record> rows = ArrayRecords(json, "kineticsRows");
  ASSERT_EQ(rows.size(), 1u) << json;
  EXPECT_NEAR(Num(rows[0], "ka"), 1883.0, 0.15 * 1883.0);
  EXPECT_NEAR(Num(rows[0], "kd"), 1.1886e-4, 0.15 * 1.1886e-4);
  EXPECT_NEAR(Num(rows[0], "kD"), 6.312e-8, 0.16 * 6.312e-8);
}

// The same tool's fits with an Rmax per curve: the T200 run as above (its fit 1), and five
// Octet sensors, each file a curve of the one analyte merged into one run (files that name
// no analyte are all of the first), association from 360 s to 660 s and the dissociation
// cropped to 300 s (fit 1) or 600 s (fit 2). Every curve but the first loses its Rmax
// link, as the options dialog's Link tab does it. The
// Octet curves are a clean 1:1 interaction and agree to 2 %; the T200 ones, as above, to
// their windows and weights. Three real runs with their intervals take a minute in the
// unoptimised sanitizer build, whose other tests check the same code on smaller runs.
#ifdef NDEBUG
TEST(BatchHeadedTable, LocalRmaxFitsAgreeWithTheIndependentTool) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> conc;
    std::vector<std::string> settings;
    double ka, kd, kD, tolerance;
  };
  const std::string octet = "duke-titrationanalysis/octet-results/";
  const std::vector<std::string> sensors = {octet + "A2Results.txt", octet + "B2Results.txt",
                                            octet + "C2Results.txt", octet + "D2Results.txt",
                                            octet + "F2Results.txt"};
  const std::vector<std::string> octetConc = {"1u", "600n", "300n", "150n", "40n"};
  const std::vector<std::string> octetKinetics = {
      "StartCropBox=360", "CropCheck=1", "KinkakdButton=1", "StartKinBox=360", "EndKinBox=660"};
  auto with = [](std::vector<std::string> v, const char* extra) {
    v.push_back(extra);
    return v;
  };
  const Case cases[] = {
      {"T200, fit 1",
       {"duke-titrationanalysis/t200/Example T200 Chip 1 Channel 2.txt"},
       {"27.71n", "55.43n", "110.9n", "221.7n", "443.4n", "886.8n", "1.774u", "3.547u"},
       {"StartZeroBox=-50", "StopZeroBox=-5", "ZeroCheck=1", "KinkakdButton=1", "StartKinBox=0",
        "EndKinBox=180", "--run", "OptionsFloatButton=BulkGrid[C1:C8]"},
       1812.1,
       1.1912e-4,
       6.574e-8,
       0.05},
      {"Octet, fit 1", sensors, octetConc, with(octetKinetics, "StopCropBox=960"), 4990.2,
       5.1544e-4, 1.0329e-7, 0.02},
      {"Octet, fit 2", sensors, octetConc, with(octetKinetics, "StopCropBox=1260"), 5682.4,
       2.9399e-4, 5.1738e-8, 0.02},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--merge"};
    for (size_t i = 0; i < c.conc.size(); ++i) {
      const std::string cell = "[A" + std::to_string(i + 1) + "]=";
      args.insert(args.end(), {"--set", "SchemeGrid" + cell + c.conc[i]});
    }
    for (const std::string& set : c.settings) {
      if (set != "--run") args.push_back("--set");
      args.push_back(set);
    }
    args.push_back("--run");
    for (size_t row = 2; row <= c.conc.size(); ++row)
      args.insert(args.end(), {"--set", "LinkGrid[F" + std::to_string(row) + "]="});
    args.insert(args.end(), {"--fit", "--json"});
    bool missing = false;
    for (const std::string& file : c.files) {
      args.push_back(RealExport(file));
      missing = missing || args.back().empty();
    }
    if (missing) continue;
    std::ostringstream out, err;
    ASSERT_EQ(RunBatch(args, out, err), 0) << c.name << err.str();
    const std::vector<Record> rows = ArrayRecords(out.str(), "kineticsRows");
    ASSERT_EQ(rows.size(), c.conc.size()) << c.name << out.str();
    for (const Record& row : rows) {
      EXPECT_EQ(row.at("status"), "Fit OK") << c.name;
      EXPECT_NEAR(Num(row, "ka"), c.ka, c.tolerance * c.ka) << c.name;
      EXPECT_NEAR(Num(row, "kd"), c.kd, c.tolerance * c.kd) << c.name;
      EXPECT_NEAR(Num(row, "kD"), c.kD, c.tolerance * c.kD) << c.name;
    }
    // One Rmax per curve.
    EXPECT_NE(Num(rows.front(), "rmax"), Num(rows.back(), "rmax")) << c.name;
  }
}
#endif

}  // namespace
}  // namespace delvorin::testing
