// Helpers of the method file's end-to-end tests: an analysis held as delvorin-batch holds
// it, its --json report, and the comparison of an analysis read back with the one saved.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch_host.h"
#include "cli/batch_kinetics.h"
#include "cli/batch_report.h"
#include "core/analysis.h"
#include "core/flags.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {

// An analysis with the batch command's host, as delvorin-batch holds it.
struct Session {
  std::ostringstream err;
  BatchHost host{err};
  Analysis a{host};
  Session() { a.Reset(); }
};

// The --json report as delvorin-batch --json writes it. The fits are not passed: the
// report then describes what the analysis holds, not the run of a fit in this session.
inline std::string Report(Session& s, const std::string& file) {
  BatchRunInfo run;
  run.file = file;
  run.loaded = true;
  run.kinetics = CollectKinetics(s.a, {});
  std::ostringstream out;
  WriteBatchReport(s.a, s.host, run, out);
  return out.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The key of a report line ("      \"kd1\": 7.37e-08," gives kd1) and its value as a number.
inline std::string KeyOf(const std::string& line) {
  const size_t q1 = line.find('"');
  const size_t q2 = line.find('"', q1 + 1);
  return q1 == std::string::npos || q2 == std::string::npos ? "" : line.substr(q1 + 1, q2 - q1 - 1);
}
inline double ValueOf(const std::string& line) {
  const size_t colon = line.find("\": ");
  return colon == std::string::npos ? std::nan("") : std::strtod(line.c_str() + colon + 3, nullptr);
}

// The lines where the report of the analysis read back differs from the one saved, beyond
// what may differ: the reader that loaded the curves (the method file's now); the affinity
// results, which the pipeline fits again on reading, to `affinity` relative; and, with the curves
// inside as a text table, the slots' capacity (the table reader sizes it by the table's lines, one
// more than the points: the same curves in a larger slot).
inline std::string ReportDifferences(const std::string& want, const std::string& got,
                                     double affinity, bool textTable) {
  const std::vector<std::string> w = Lines(want);
  const std::vector<std::string> g = Lines(got);
  if (w.size() != g.size())
    return std::to_string(w.size()) + " lines saved, " + std::to_string(g.size()) + " read";
  std::string section;
  std::string differences;
  for (size_t i = 0; i < w.size(); ++i) {
    if (w[i].starts_with("  \"")) section = KeyOf(w[i]);
    if (w[i] == g[i]) continue;
    const std::string key = KeyOf(w[i]);
    if (key == "reader" || (textTable && key == "capacity")) continue;
    const double x = ValueOf(w[i]);
    if (section == "affinity" && key == KeyOf(g[i]) &&
        std::fabs(x - ValueOf(g[i])) <= affinity * std::fabs(x))
      continue;
    differences += "saved " + w[i] + "\nread  " + g[i] + "\n";
  }
  return differences;
}

inline bool Near(double want, double got, double relative) {
  return want == got || std::fabs(want - got) <= relative * std::fabs(want);
}

// Every stage's curves, point for point. The affinity records hold the results of the fit
// run again (KD in X, Rmax in Y: to `affinity` relative, as above), and which of them are
// drawn follows the Affinity page's chosen tab, which is the window's and not the method's.
inline void ExpectSameStageData(const Analysis& want, const Analysis& got, double affinity) {
  for (int k = StageRaw; k <= StageResult; ++k) {
    const StageBuffer& w = want.Store.Slot(k);
    const StageBuffer& g = got.Store.Slot(k);
    ASSERT_EQ(w.CurveCount, g.CurveCount) << "slot " << k;
    EXPECT_EQ(w.PointCount, g.PointCount) << "slot " << k;
    const bool refitted = k == StageAffinity;
    const double relative = refitted ? affinity : 0.0;
    int differing = 0;
    for (int c = 0; c < w.CurveCount; ++c) {
      const int32_t viewBits = refitted ? CurveNotShown : 0;
      if ((w.CurveFlags[static_cast<size_t>(c)] & ~viewBits) !=
          (g.CurveFlags[static_cast<size_t>(c)] & ~viewBits))
        ++differing;
      for (int j = 0; j < w.PointCount[static_cast<size_t>(c)]; ++j) {
        const auto at = static_cast<size_t>(j);
        if (!Near(w.X(c)[at], g.X(c)[at], relative) || !Near(w.Y(c)[at], g.Y(c)[at], relative) ||
            w.PointFlags(c)[at] != g.PointFlags(c)[at])
          ++differing;
      }
    }
    EXPECT_EQ(differing, 0) << "slot " << k;
  }
}

}  // namespace delvorin::testing
