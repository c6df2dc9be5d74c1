// A steady-state KD is a result only where the data reach it. delvorin-batch --json flags an
// affinity fit whose KD the concentrations do not reach (atLimit, the KD text a limit) and
// one made of responses still changing in the Bound window (steadyState), and the
// Affinity page's warning says why.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/report_records.h"
#include "cli/titled_run_text.h"
#include "fit/number_text.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

// Eight two-fold steps up to 3.547 uM, as the T200 run's.
constexpr double kConcentrations[] = {27.71e-9, 55.43e-9, 110.9e-9, 221.7e-9,
                                      443.4e-9, 886.8e-9, 1.774e-6, 3.547e-6};
constexpr double kRmax = 137;

struct Binding {
  double ka = 0;
  double kd = 0;
};

// Eight injections of one analyte on flow cell 1 (no reference), 180 s long.
std::string TitrationText(Binding b) {
  std::vector<RunCurve> curves;
  for (int i = 0; i < 8; ++i)
    curves.push_back({1, i + 1, OneToOne(b.ka, b.kd, kRmax, kConcentrations[i], 180)});
  return TitledPairsText(curves, -20, 1, 321, 0.05);
}

std::string RunTitration(const std::string& file, const std::vector<std::string>& extra) {
  std::vector<std::string> args;
  for (int i = 0; i < 8; ++i) {
    char conc[32];
    std::snprintf(conc, sizeof conc, "%.4g", kConcentrations[i]);
    args.insert(args.end(), {"--set", "SchemeGrid[A" + std::to_string(i + 1) + "]=" + conc});
  }
  for (const char* set : {"StartBoundBox=170", "StopBoundBox=178", "BoundCheck=1", "FitCheck=1"})
    args.insert(args.end(), {"--set", set});
  args.insert(args.end(), extra.begin(), extra.end());
  args.insert(args.end(), {"--json", file});
  std::ostringstream out, err;
  EXPECT_EQ(RunBatch(args, out, err), 0) << err.str();
  return out.str();
}

std::string AffinityWarning(const std::string& json) {
  for (const Record& w : ArrayRecords(json, "warnings"))
    if (w.at("page") == "Affinity") return w.at("text");
  return {};
}

struct LimitCase {
  const char* name;
  Binding binding;
  std::vector<std::string> extra;
  bool atLimit;
  bool steady;
  std::vector<std::string> warningParts;  // each must appear in the page's warning
};

TEST(BatchAffinityLimits, FlagsWhatTheDataDoNotReach) {
  const std::string top = FormatConcentration(kConcentrations[7]);
  const std::vector<LimitCase> cases = {
      // The T200 run: 180 s reach a third of the plateau at the top concentration, so the
      // responses rise almost in proportion to it and the fit puts KD beyond the data.
      {"slow binding, the T200 run's",
       {1700, 1.2e-4},
       {},
       true,
       false,
       {"KD above the highest concentration (" + top + ")", "below half of Rmax",
        "responses still change in the Bound window", "not at steady state"}},
      // Equilibrium within seconds, KD = 500 nM inside the series: a result.
      {"fast binding, KD inside the series", {1e5, 0.05}, {}, false, true, {}},
      // Equilibrium, but KD = 20 uM: the plateau is never approached.
      {"fast binding, KD beyond the series",
       {1e4, 0.2},
       {},
       true,
       true,
       {"KD above the highest concentration (" + top + ")", "KD is shown as a limit"}},
  };
  ScratchFolder folder("delvorin_affinity_limits");
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = folder.Write("run.txt", TitrationText(c.binding));
    const std::string json = RunTitration(file, c.extra);
    const std::vector<Record> affinity = ArrayRecords(json, "affinity");
    ASSERT_EQ(affinity.size(), 1u) << json;
    const Record& r = affinity[0];
    ASSERT_EQ(r.at("fitted"), "true") << json;
    ASSERT_EQ(r.count("atLimit"), 1u) << json;
    EXPECT_EQ(r.at("atLimit"), c.atLimit ? "true" : "false");
    EXPECT_EQ(r.at("steadyState"), c.steady ? "true" : "false");
    // A limit is the highest concentration, written as the table writes it; a result is
    // the fitted value with its sd.
    EXPECT_EQ(r.at("kd1Text"),
              c.atLimit ? ">" + top : FormatMolarWithSd(Num(r, "kd1Sd"), Num(r, "kd1")));
    const std::string warning = AffinityWarning(json);
    EXPECT_EQ(warning.empty(), c.warningParts.empty()) << warning;
    for (const std::string& part : c.warningParts)
      EXPECT_NE(warning.find(part), std::string::npos) << warning;
  }
}

}  // namespace
}  // namespace delvorin::testing
