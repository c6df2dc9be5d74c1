// Reading the kinetics slot: each curve's loaded curve, flow cell, analyte, concentration
// and model record, and the texts the page writes into the records.
#pragma once

#include <string>
#include <vector>

#include "core/kinetics/kinetics_support.h"
#include "fit/kinetic_curves.h"
#include "fit/kinetic_record.h"

namespace delvorin {

class Analysis;
class CurveStore;

// The point tables of StageKinetics as the fit and the estimates read them (empty when
// the slot does not exist).
KineticCurves KineticSlotCurves(const CurveStore& store);
// The same with the injection steps of every record (single-cycle flow cells), which
// `steps` holds for as long as the curves are read; steps stays empty when no curve has any.
KineticCurves KineticSlotCurves(const Analysis& a, std::vector<StepSchedule>& steps);

// Curve k of StageKinetics: its loaded curve, flow cell, analyte number and concentration.
int LoadedCurveAt(const Analysis& a, int k);
int FlowCellAt(const Analysis& a, int k);
int AnalyteAt(const Analysis& a, int k);
double ConcentrationAt(const Analysis& a, int k);
// The record of curve k (through its loaded curve).
TCurveKinetics& RecordAt(Analysis& a, int k);
const TCurveKinetics& RecordAt(const Analysis& a, int k);

// Number of curves in StageKinetics (0 when the slot does not exist).
int KineticSlotCount(const Analysis& a);

// A fixed-point text with `decimals` decimals, or the exponent form once the value has more
// than `digits` digits before the point.
std::string FixedPointText(double value, int decimals, int digits);

}  // namespace delvorin
