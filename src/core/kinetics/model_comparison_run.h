// "Compare models" on the Kinetics page: every model that binds is fitted to the chosen flow
// cell's curves from its own estimate, with and without the drift term when the flow cell
// fits one, on the same points; each fit is scored (fit/model_comparison.h) and the nested
// pairs are tested. The flow cell is left as it was; each model's fitted set-up is kept so
// that the user can adopt it (model_adoption.h).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/pages/stage_pages.h"
#include "fit/kinetic_record.h"
#include "fit/model_comparison.h"

namespace delvorin {

class Analysis;
class FitProgressDisplay;

// One flow cell's kinetic set-up: the page's settings of the flow cell and the records of
// its curves, by loaded curve.
struct FlowCellModelState {
  int FlowCell = 0;
  KineticsCellSettings Cell;
  std::vector<std::pair<int, TCurveKinetics>> Records;
};

// The set-up of flow cell fc as it is now.
FlowCellModelState SaveFlowCellState(const Analysis& a, int fc);
// Puts the settings and records back, nothing more.
void PutFlowCellState(Analysis& a, const FlowCellModelState& state);
// Puts the settings and records back, sets the kinetics slot up for the model and shows the
// page (the flow cell's tab is not changed).
void ApplyFlowCellState(Analysis& a, const FlowCellModelState& state);

// One model of the comparison.
struct ComparedModel {
  int Model = 0;
  bool Drift = false;
  std::string Name;  // "ka kd", "ka kd + drift"
  int Status = -1;   // how its fit ended (fit_status.h)
  ModelFitSummary Summary;
  FlowCellModelState Fitted;
};

struct FlowCellComparison {
  int FlowCell = 0;
  std::vector<ComparedModel> Models;  // the table's rows, in model order
  std::vector<NestedPair> Pairs;      // 1:1 inside each other model, each without drift
                                      // inside itself with drift
  ModelComparison Result;
  FlowCellModelState Before;  // the set-up the comparison started from
  bool Stopped = false;       // the user stopped a fit: nothing was compared
};

// Whether a record of flow cell fc fits a drift term (the flow cell's drift check is on).
bool FlowCellFitsDrift(const Analysis& a, int fc);

// Fits every binding model to flow cell fc (the display, which may be null, shows each fit's
// progress and its Stop) and restores the flow cell. Nothing is recorded for undo.
FlowCellComparison CompareFlowCellModels(Analysis& a, int fc, FitProgressDisplay* display);

}  // namespace delvorin
