// The columns a model's table shows after its parameters (the half-life, KD, the second
// site's KD2, the overall KD of a two-state binding): their titles, keys and texts, as the
// Kinetics page, the printed report, the clipboard and the batch summary show them.
#pragma once

#include <string>

#include "core/kinetics/kinetic_texts.h"
#include "fit/kinetic_record.h"
#include "fit/model_description.h"

namespace delvorin {

const char* DerivedTitle(DerivedColumn column);       // the table's ("K^D2")
const char* DerivedPrintTitle(DerivedColumn column);  // the printed report's
const char* DerivedKey(DerivedColumn column);         // --json's ("kD2")

// The column's value and its first-order sd (0 when none is known); false when the record
// gives none (a rate not above 0).
bool DerivedValue(const TCurveKinetics& r, DerivedColumn column, double& value, double& sd);

// Whether the data determine the column's value: the rates it comes from are determined.
bool DerivedDetermined(const TCurveKinetics& r, const KineticRowFit& fit, DerivedColumn column);

std::string DerivedCell(const TCurveKinetics& r, const KineticRowFit& fit, DerivedColumn column,
                        const KineticTextOptions& o);
// Its interval ("" when none was computed).
std::string DerivedInterval(const TCurveKinetics& r, const KineticRowFit& fit, DerivedColumn column,
                            const KineticTextOptions& o);

// The KD cell of the record's model: the overall KD of a two-state binding, else kd / ka.
std::string ModelKDCell(const TCurveKinetics& r, const KineticRowFit& fit,
                        const KineticTextOptions& o);

}  // namespace delvorin
