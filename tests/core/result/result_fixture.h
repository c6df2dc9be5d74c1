// An analysis whose Result page is built from loaded curves on several flow cells and
// analytes: injection n has concentration n * 10 nM and its responses follow one sensorgram
// shape (a rise to t = 25 s, then a decay) scaled by 10 n / (n + 2), so that the bound
// responses saturate as a one-site isotherm of KD 20 nM.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/pages/compound_page.h"
#include "core/result/result_stage.h"
#include "core/stages/affinity_page.h"
#include "core/stages/stage_fixture.h"

namespace delvorin::testing {

class ResultTest : public StageTest {
 protected:
  // One curve per (flow cell, injection) pair, in that order; analyteOf[n - 1] is the analyte
  // of injection n (1 when not given); the analyte table gets `analytes` rows named
  // "Analyte 1", ... and the ligands are named "Lig 1" to "Lig 4".
  void Setup(const std::vector<std::pair<int, int>>& curves, const std::vector<int>& analyteOf = {},
             int analytes = 1) {
    std::vector<TestCurve> loaded;
    int injections = 0;
    for (const auto& [fc, injection] : curves) {
      const double amplitude = 10.0 * injection / (injection + 2.0);
      loaded.push_back(SampledCurve(fc, injection, 0.0, 1.0, 100, [amplitude](double t) {
        return amplitude * (t < 25 ? t : 25.0 * std::exp(-0.01 * (t - 25)));
      }));
      injections = std::max(injections, injection);
    }
    Load(loaded);
    CompoundPage& compound = a.Page.Compound;
    compound.CompoundGrid.SetSize(4, analytes + 1);
    for (int g = 1; g <= analytes; ++g)
      compound.CompoundGrid.SetText(kCompoundName, g, "Analyte " + std::to_string(g));
    for (int fc = 1; fc <= kFlowCellCount; ++fc)
      compound.LigandGrid.SetText(kLigandName, fc, "Lig " + std::to_string(fc));
    for (int n = 1; n <= injections; ++n) {
      SetConcentration(n, std::to_string(10 * n) + "n");
      const int analyte =
          static_cast<size_t>(n) <= analyteOf.size() ? analyteOf[static_cast<size_t>(n - 1)] : 1;
      const CellPos cell = InjectionCell(n, a.Page.Data.Rows());
      compound.AnalyteSchemeGrid.SetText(cell.col, cell.row, std::to_string(analyte));
    }
    a.ConcentrationsStale = true;
    a.RunPipeline(StageRaw);
  }

  // Bound responses over 20..24 s (slot 9, and slot 10 with it).
  void BoundOn() {
    a.Page.Bound.StartBoundBox.Text = "20";
    a.Page.Bound.StopBoundBox.Text = "24";
    a.Page.Bound.BoundCheck.Checked = true;
    a.Switch.Bound = true;
    a.RunPipeline(StageBound);
  }

  // The affinity fit of flow cell fc switched on (or off) with its check box.
  void FitAffinity(int fc, bool on = true) {
    a.Page.Affinity.FitFcTab.ItemIndex = fc - 1;
    a.Page.Affinity.FitCheck.Checked = on;
    FitCheckClick(a);
  }

  // The page is shown (the Result switch turns on and the page is built).
  void Show() { ResultPageShow(a); }
  // Exactly the page's switches of the letters on, then a run of the result stage.
  void Letters(const char* letters) {
    ResultPage& page = a.Page.Result;
    page.ShowAnalyte = page.ShowConc = page.ShowTrend = page.ShowModel = page.ShowResidual = false;
    SetResultGraphLetters(page, letters);
    a.RunPipeline(StageResult);
  }

  const ResultPage& Page() const { return a.Page.Result; }
  const StageBuffer& Result() const { return a.Store.Slot(StageResult); }
  const ResultGraphSpec& Graph(int g) const { return Page().Graphs[static_cast<size_t>(g)]; }
  int GraphCount() const { return static_cast<int>(Page().Graphs.size()); }

  // The StageResult curves graph g shows.
  std::vector<int> Shown(int g) const {
    std::vector<int> curves;
    const std::vector<int32_t>& flags = Graph(g).CurveFlags;
    for (size_t c = 0; c < flags.size(); ++c)
      if (!IsNotShown(flags[c])) curves.push_back(static_cast<int>(c));
    return curves;
  }
  // Their loaded curves.
  std::vector<int> LoadedShown(int g) const {
    std::vector<int> raws;
    for (const int c : Shown(g)) raws.push_back(Result().RawCurve[static_cast<size_t>(c)]);
    return raws;
  }
  // How many graphs show curve c.
  int Owners(int c) const {
    int n = 0;
    for (const ResultGraphSpec& g : Page().Graphs)
      if (!IsNotShown(g.CurveFlags[static_cast<size_t>(c)])) ++n;
    return n;
  }
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (const ResultGraphSpec& g : Page().Graphs) titles.push_back(g.Title);
    return titles;
  }
  std::vector<ResultKind> Kinds() const {
    std::vector<ResultKind> kinds;
    for (const ResultGraphSpec& g : Page().Graphs) kinds.push_back(g.Kind);
    return kinds;
  }
};

}  // namespace delvorin::testing
