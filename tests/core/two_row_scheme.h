// A small run for the tests of names and colours: injections 1..3 on flow cells 1 and 2,
// two rows to the injection table: 50 nM, 100 nM and a blank.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/analysis.h"
#include "core/scheme.h"
#include "support/synthetic_run.h"

namespace delvorin::testing {

inline void LoadTwoRowScheme(Analysis& a) {
  std::vector<TestCurve> curves;
  for (int n = 1; n <= 3; ++n)
    for (int fc = 1; fc <= 2; ++fc)
      curves.push_back(SampledCurve(fc, n, 0.0, 1.0, 5, [](double t) { return t; }));
  ASSERT_TRUE(LoadCurves(a, curves));
  a.Page.Data.RowUpDown.Position = 2;
  LayoutScheme(a);
  a.Page.Data.SchemeGrid.SetText(1, 1, "50n");
  a.Page.Data.SchemeGrid.SetText(1, 2, "100n");
  a.Page.Data.SchemeGrid.SetText(2, 1, "0");
  RecomputeConcentrations(a);
}

}  // namespace delvorin::testing
