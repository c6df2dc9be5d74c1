/*
 * Maps each derived column to its table title, JSON key, value and cell text. DerivedCell and
 * DerivedInterval pass the half-life and KD columns to the kinetic_texts functions. For KD2 and
 * the overall KD, DerivedCell checks convergence, computes the value through DerivedValue, then
 * requires DerivedDetermined before formatting with or without units. ModelKDCell chooses between
 * the overall KD and kd / ka by whether the record's model shows the OverallKD column.
 */
#include "core/kinetics/derived_columns.h"

#include <cmath>

#include "core/concentration_unit.h"
#include "core/kinetics/kinetics_page.h"
#include "fit/interval_text.h"
#include "fit/number_text.h"
#include "fit/two_state_model.h"

namespace delvorin {

// KD and OverallKD share one title, and any column not listed gets an empty title.
const char* DerivedTitle(DerivedColumn column) {
  switch (column) {
    case DerivedColumn::HalfLife:
      return kKinHalfLife;
    case DerivedColumn::KD:
    case DerivedColumn::OverallKD:
      return kKinKD;
    case DerivedColumn::KD2:
      return "K^D2";
    default:
      return "";
  }
}

const char* DerivedPrintTitle(DerivedColumn column) {
  return DerivedTitle(column);
}

// KD and OverallKD share the key "kD", so the key alone does not say which of the two a row holds.
const char* DerivedKey(DerivedColumn column) {
  switch (column) {
    case DerivedColumn::HalfLife:
      return "halfLife";
    case DerivedColumn::KD:
    case DerivedColumn::OverallKD:
      return "kD";
    case DerivedColumn::KD2:
      return "kD2";
    default:
      return "";
  }
}

// The outputs are zeroed first, so a false return leaves value and sd at 0. The !(x > 0) tests
// also reject NaN rates. Example: kd = 0.01 gives a half-life of ln 2 / 0.01 ≈ 69.3 with sd 0. KD2
// and the overall KD both take their sd from SecondKDSd.
bool DerivedValue(const TCurveKinetics& r, DerivedColumn column, double& value, double& sd) {
  value = sd = 0;
  switch (column) {
    case DerivedColumn::HalfLife:
      if (!(r.Value(BlockKd) > 0)) return false;
      value = std::log(2.0) / r.Value(BlockKd);
      return true;
    case DerivedColumn::KD:
      return KineticKD(r, value, sd);
    case DerivedColumn::KD2:
      if (!(r.Value(BlockKa2) > 0)) return false;
      value = r.Value(BlockKd2) / r.Value(BlockKa2);
      sd = r.SecondKDSd;
      return true;
    case DerivedColumn::OverallKD:
      if (!(r.Value(BlockKa) > 0)) return false;
      value =
          TwoStateOverallKD(r.Value(BlockKa), r.Value(BlockKd), r.Value(BlockKf), r.Value(BlockKr));
      sd = r.SecondKDSd;
      return true;
    default:
      return false;
  }
}

bool DerivedDetermined(const TCurveKinetics& r, const KineticRowFit& fit, DerivedColumn column) {
  // BlockDetermined counts a fixed block as known, so the lambda fails only on a fitted block the
  // data leave open.
  const auto all = [&](std::initializer_list<int> blocks) {
    for (int b : blocks)
      if (!BlockDetermined(r, fit, b)) return false;
    return true;
  };
  switch (column) {
    case DerivedColumn::HalfLife:
      return all({BlockKd});
    case DerivedColumn::KD:
      return KDDetermined(r, fit);
    case DerivedColumn::KD2:
      return all({BlockKa2, BlockKd2});
    case DerivedColumn::OverallKD:
      return all({BlockKa, BlockKd, BlockKf, BlockKr});
    default:
      return false;
  }
}

std::string DerivedCell(const TCurveKinetics& r, const KineticRowFit& fit, DerivedColumn column,
                        const KineticTextOptions& o) {
  if (column == DerivedColumn::HalfLife) return HalfLifeCell(r, fit, o);
  if (column == DerivedColumn::KD) return KineticKDCell(r, fit, o);
  // The order sets the text. A row that did not converge is n.d. before any value is computed. A
  // record without a positive rate gives an empty cell rather than n.d. Determinacy is checked
  // only after that.
  if (!fit.Converged) return kNotDetermined;
  double value = 0, sd = 0;
  if (!DerivedValue(r, column, value, sd)) return {};
  if (!DerivedDetermined(r, fit, column)) return kNotDetermined;
  // An sd of 0 means none is known, so the text drops its sd part.
  if (o.NoUnits) return sd > 0 ? FormatExpWithSd(sd, value) : FormatConcentrationExp(value);
  return sd > 0 ? KdWithSdText(o.Unit, sd, value) : ConcentrationText(o.Unit, value);
}

std::string DerivedInterval(const TCurveKinetics& r, const KineticRowFit& fit, DerivedColumn column,
                            const KineticTextOptions& o) {
  if (column == DerivedColumn::HalfLife) return HalfLifeInterval(r, fit);
  if (column == DerivedColumn::KD) return KineticKDInterval(r, fit, o);
  // KD2 and the overall KD have no interval here, so their interval text is always empty.
  return {};
}

std::string ModelKDCell(const TCurveKinetics& r, const KineticRowFit& fit,
                        const KineticTextOptions& o) {
  // A record with no model description falls back to the kd / ka cell.
  const KineticModelDescription* model = ModelOf(r);
  if (model != nullptr && model->Shows(DerivedColumn::OverallKD))
    return DerivedCell(r, fit, DerivedColumn::OverallKD, o);
  return KineticKDCell(r, fit, o);
}

}  // namespace delvorin
