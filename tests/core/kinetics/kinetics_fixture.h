// An analysis with curves on several flow cells, their injections' concentrations and
// analytes written into the injection tables, and helpers to read the kinetics slot back.
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/flags.h"
#include "core/kinetics/kinetics_setup.h"
#include "core/kinetics/kinetics_stage.h"
#include "core/pages/compound_page.h"
#include "core/stages/stage_fixture.h"
#include "fit/kinetic_record.h"

namespace delvorin::testing {

struct InjectionSpec {
  std::string concentration;  // the Data page's cell text
  int analyte = 1;
};

class KineticsTest : public StageTest {
 protected:
  // One curve per (flow cell, injection) pair, in that order, 100 points a second apart
  // from t = 0; the injections 1, 2, ... get the concentrations and analytes given.
  void Setup(const std::vector<std::pair<int, int>>& curves,
             const std::vector<InjectionSpec>& injections, int analytes = 1) {
    std::vector<TestCurve> loaded;
    for (const auto& [fc, injection] : curves)
      loaded.push_back(SampledCurve(fc, injection, 0.0, 1.0, 100, [](double t) {
        return t < 25 ? t : 25.0 * std::exp(-0.01 * (t - 25));
      }));
    Load(loaded);
    CompoundPage& compound = a.Page.Compound;
    compound.CompoundGrid.SetSize(4, analytes + 1);
    for (int g = 1; g <= analytes; ++g)
      compound.CompoundGrid.SetText(kCompoundName, g, "Analyte " + std::to_string(g));
    for (size_t i = 0; i < injections.size(); ++i) {
      const int injection = static_cast<int>(i) + 1;
      SetConcentration(injection, injections[i].concentration);
      const CellPos cell = InjectionCell(injection, a.Page.Data.Rows());
      compound.AnalyteSchemeGrid.SetText(cell.col, cell.row, std::to_string(injections[i].analyte));
    }
    a.ConcentrationsStale = true;
  }

  void Model(int fc, int model) { a.Page.Kinetics.Settings(fc).KineticModel = model; }
  void Choose(int fc) { a.Page.Kinetics.KinFcTab.ItemIndex = fc - 1; }
  void Run() { a.RunPipeline(StageKinetics); }

  KineticsCellSettings& Cell(int fc) { return a.Page.Kinetics.Settings(fc); }
  TCurveKinetics& Record(int curve) { return a.Store.Info().Kinetics[static_cast<size_t>(curve)]; }
  ParameterBlock& Block(int curve, int block) { return Record(curve).Block(block); }
  const StageBuffer& Slot() const { return a.Store.Slot(StageKinetics); }

  // The loaded curves of the kinetics slot, in slot order.
  std::vector<int> Order() const {
    const StageBuffer& s = Slot();
    return {s.RawCurve.begin(), s.RawCurve.begin() + s.CurveCount};
  }
  // A block's link target, or -1 when it is not linked.
  int Link(int curve, int block) {
    const ParameterBlock& b = Block(curve, block);
    return b.Linked ? b.LinkTarget : -1;
  }
  // The fit flags of km, ka, kd, Rmax, start, end, jump and A0, as "0" and "1".
  std::string FitFlags(int curve) {
    std::string flags;
    for (int block = BlockKm; block <= BlockA0; ++block)
      flags += Block(curve, block).Fit ? '1' : '0';
    return flags;
  }
  // Whether the curve is drawn bold in the kinetics slot.
  bool Bold(int curve) const {
    const StageBuffer& s = Slot();
    for (int q = 0; q < s.CurveCount; ++q)
      if (s.RawCurve[static_cast<size_t>(q)] == curve)
        return IsBold(s.CurveFlags[static_cast<size_t>(q)]);
    return false;
  }
};

}  // namespace delvorin::testing
