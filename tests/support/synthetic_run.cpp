/*
 * Writes test curves straight into the raw stage of a curve store, putting each curve's flow cell,
 * injection, concentration and sample interval into the store's info arrays. LoadCurves then sets
 * the analysis flags that a read leaves.
 */
#include "support/synthetic_run.h"

#include <algorithm>

namespace delvorin::testing {

bool FillRaw(CurveStore& store, const std::vector<TestCurve>& curves) {
  size_t capacity = 0;
  for (const auto& c : curves) capacity = std::max(capacity, c.x.size());
  // Stages from raw onward are freed before the new raw slot is allocated with room for the
  // longest curve; shorter curves fill only their first PointCount places.
  store.FreeStagesFrom(StageRaw);
  if (!store.AllocateStage(StageRaw, static_cast<int>(curves.size()), static_cast<int>(capacity)))
    return false;
  StageBuffer& raw = store.Raw();
  for (size_t c = 0; c < curves.size(); ++c) {
    const int ci = static_cast<int>(c);
    std::copy(curves[c].x.begin(), curves[c].x.end(), raw.X(ci).begin());
    std::copy(curves[c].y.begin(), curves[c].y.end(), raw.Y(ci).begin());
    raw.PointCount[c] = static_cast<int32_t>(curves[c].x.size());
    store.Info().FlowCell[c] = curves[c].flowCell;
    store.Info().Injection[c] = curves[c].injection;
    store.Info().Concentration[c] = curves[c].concentration;
    // The interval is the first step, x[1] - x[0], and is set only for curves of two points or
    // more.
    if (curves[c].x.size() > 1) store.Info().SampleInterval[c] = curves[c].x[1] - curves[c].x[0];
  }
  return true;
}

bool LoadCurves(Analysis& analysis, const std::vector<TestCurve>& curves) {
  if (!FillRaw(analysis.Store, curves)) return false;
  // These flags are set only after the raw slot is filled; when the store refuses, they are left
  // as they were.
  analysis.DataLoaded = true;
  analysis.Tools.AllPointEnabled = true;
  analysis.Tools.DespikeEnabled = true;
  return true;
}

}  // namespace delvorin::testing
