// Method file lines read on their own: an analysis with a few loaded curves on flow cell 2
// (injections 1 and 2 of analyte 1, 3 and 4 of analyte 2), and the key readers run over a
// hand-written text as the second pass of a method read runs them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/analysis.h"
#include "core/scheme.h"
#include "io/method_parts.h"
#include "io/method_text.h"
#include "support/recording_host.h"
#include "support/synthetic_run.h"

namespace delvorin::testing {

class MethodLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a.Reset();
    std::vector<TestCurve> curves;
    for (int injection = 1; injection <= 4; ++injection)
      curves.push_back(SampledCurve(2, injection, 0.0, 1.0, 5, [](double t) { return t; }));
    ASSERT_TRUE(LoadCurves(a, curves));
    CompoundPage& compounds = a.Page.Compound;
    compounds.CompoundGrid.SetSize(4, 3);
    compounds.CompoundGrid.SetText(kCompoundName, 1, "Drug A");
    compounds.CompoundGrid.SetText(kCompoundName, 2, "Drug B");
    CellTable& analytes = compounds.AnalyteSchemeGrid;
    for (int injection = 1; injection <= 4; ++injection) {
      const CellPos cell = InjectionCell(injection, a.Page.Data.Rows());
      if (cell.col >= analytes.ColCount() || cell.row >= analytes.RowCount())
        analytes.SetSize(std::max(analytes.ColCount(), cell.col + 1),
                         std::max(analytes.RowCount(), cell.row + 1));
      analytes.SetText(cell.col, cell.row, injection <= 2 ? "1" : "2");
    }
  }

  // Runs the key readers over text (the lines after the two header lines) with the data
  // loaded by the method or not; returns the problems noted.
  std::vector<std::string> Read(const std::string& text, bool dataLoaded = true,
                                int version = 200) {
    MethodText lines(text);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
    MethodReadState s{a, lines};
#pragma GCC diagnostic pop
    s.version = version;
    s.dataLoaded = dataLoaded;
    a.UpdatingControls = true;
    ReadMethodSettings(s);
    a.UpdatingControls = false;
    return s.problems;
  }

  RecordingHost host;
  Analysis a{host};
};

}  // namespace delvorin::testing
