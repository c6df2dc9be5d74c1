// The kinetic fit set-up: the default model, links and free parameters of every curve of
// the kinetics slot, and the Kinetics page's edits that change them (the injection times,
// Fix and Float over the table, the links chosen in the options dialog).
//
// The flow cell is always the one of the chosen KinFcTab tab; the curves are those of
// StageKinetics, each finding its record in CurveInfo::Kinetics through RawCurve.
#pragma once

#include <string>

namespace delvorin {

class Analysis;

// The default set-up of every curve of StageKinetics, per flow cell and analyte: the model
// type of its flow cell (0 for a concentration of 0 or less unless zero-concentration
// curves are shown), km, ka, kd and Rmax linked to the group's first modelled curve, the
// injection times shared, and the model's free parameters. Links and fit flags the user
// chose are kept.
void ApplyKineticDefaults(Analysis& a);

// The shared injection times of the chosen flow cell, as the options dialog applies them:
// every modelled curve follows the flow cell's first modelled curve (or keeps its own times
// for "Separate"). Model-1 curves keep their start.
void ApplyCommonTimes(Analysis& a);

// The user typed into "Inj start" / "Inj end" (the box text is already in the model).
void StartKinBoxChange(Analysis& a);
void EndKinBoxChange(Analysis& a);
// The start or end line of the kinetics graph was dragged to time t.
void KineticsStartLineMoved(Analysis& a, double t);
void KineticsEndLineMoved(Analysis& a, double t);

// The page's Fix and Float over the selected parameter cells of KineticsGrid.
void FixActionExecute(Analysis& a);
void FloatActionExecute(Analysis& a);

// Parameter (1 km, 2 ka, 3 kd, 4 Rmax) of loaded curve `curve` follows loaded curve
// `target` (-1: not linked). The choice survives the default set-up.
void LinkChanged(Analysis& a, int curve, int parameter, int target);

// Makes loaded curve `curve` stand out (bold) in the kinetics graph, or not.
void HighlightKineticCurve(Analysis& a, int curve, bool on);

// What "Inj start" (start true) or "Inj end" shows for the chosen flow cell: the fitted
// shared time with its sd when the flow cell fits one time for all its curves (the first
// modelled curve's block), otherwise the flow cell's common time with two decimals. The end
// of a single-cycle flow cell is its curves' injection end: the last step's end.
std::string KineticsTimeBoxText(const Analysis& a, bool start);

// The block shown in column `col` of the kinetics table for `model` (-1: not a parameter).
int KineticsColumnBlock(int model, int col);

}  // namespace delvorin
