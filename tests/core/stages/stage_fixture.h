// An analysis with a recording host and loaded curves, laid out so that the injection
// table gives concentrations; helpers to read a slot back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/analysis.h"
#include "core/scheme.h"
#include "support/recording_host.h"
#include "support/synthetic_run.h"

namespace delvorin::testing {

class StageTest : public ::testing::Test {
 protected:
  void Load(const std::vector<TestCurve>& curves) {
    ASSERT_TRUE(LoadCurves(a, curves));
    LayoutScheme(a);
    a.RunPipeline(StageRaw);  // as the Load button does
  }
  // Concentration text of injection n in the Data page's table.
  void SetConcentration(int n, const std::string& text) {
    const CellPos cell = InjectionCell(n, a.Page.Data.Rows());
    a.Page.Data.SchemeGrid.SetText(cell.col, cell.row, text);
  }
  std::vector<double> Xs(int k, int c) const {
    const StageBuffer& s = a.Store.Slot(k);
    const auto n = static_cast<size_t>(s.PointCount[static_cast<size_t>(c)]);
    return {s.X(c).begin(), s.X(c).begin() + static_cast<long>(n)};
  }
  std::vector<double> Ys(int k, int c) const {
    const StageBuffer& s = a.Store.Slot(k);
    const auto n = static_cast<size_t>(s.PointCount[static_cast<size_t>(c)]);
    return {s.Y(c).begin(), s.Y(c).begin() + static_cast<long>(n)};
  }
  int Count(int k, int c) const { return a.Store.Slot(k).PointCount[static_cast<size_t>(c)]; }

  RecordingHost host;
  Analysis a{host};
};

}  // namespace delvorin::testing
