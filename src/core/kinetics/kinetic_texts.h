// What a row of kinetic results may claim, and its texts as every output shows them (the
// Kinetics page, the printed report, the Result insets, the batch summary).
//
// A row whose fit did not end "Fit OK" has no results: its values are shown plain (no sd),
// marked as not converged, with the fit's status beside them, and its KD and half-life are
// "n.d.". A fitted rate whose 95 % interval is open on one side (the profile never crossed
// its threshold before the bound) is only a limit ("<2e-6"), and one open on both sides is
// "n.d."; KD and t1/2 follow the rates they come from. With intervals shown, a determined
// parameter's cell holds its interval ("[1.2e5, 1.9e5]") in place of value(sd).
#pragma once

#include <string>

#include "fit/kinetic_record.h"

namespace delvorin {

class Analysis;

// How the fit behind a row ended.
struct KineticRowFit {
  bool Known = false;     // the record holds the status of its group's last fit
  bool Converged = true;  // the values are results (or no fit claimed them to be)
  std::string Status;     // the status text; "" when there is nothing to say
};

inline constexpr const char* kNotConvergedText = "Not converged";

// From the record alone: its group's status when it has one. `cellFitDone` stands in when
// it has none: a flow cell whose last fit failed left fit texts (value(sd)) behind without a
// green lamp; those are not results either.
KineticRowFit RowFitOf(const TCurveKinetics& r, bool cellFitDone, bool stale);
// The same for a record of flow cell fc of the analysis.
KineticRowFit RowFitOf(const Analysis& a, int fc, const TCurveKinetics& r);

struct KineticTextOptions {
  bool Intervals = false;  // the 95 % interval in place of value(sd)
  bool NoUnits = false;    // KD in exponent form without a unit
  std::string Unit;        // the run's mass unit, "" for molar (concentration_unit.h)
};
KineticTextOptions KineticTextOptionsOf(const Analysis& a);

// Whether the data determine a block of a converged fit: not at a rate bound and, where an
// interval was computed, closed on both sides. A block held fixed counts as known.
bool BlockDetermined(const TCurveKinetics& r, const KineticRowFit& fit, int block);
// Whether KD = kd / ka is determined: both rates are, or its own interval is closed.
bool KDDetermined(const TCurveKinetics& r, const KineticRowFit& fit);

// The cell of a parameter block (km, ka, kd, Rmax ...).
std::string KineticBlockCell(const TCurveKinetics& r, const KineticRowFit& fit, int block,
                             const KineticTextOptions& o);
// Its interval ("" when none was computed or the row has no results).
std::string KineticBlockInterval(const TCurveKinetics& r, const KineticRowFit& fit, int block);

// The "K^D" cell: "" when ka is not above 0 and nothing else is known.
std::string KineticKDCell(const TCurveKinetics& r, const KineticRowFit& fit,
                          const KineticTextOptions& o);
std::string KineticKDInterval(const TCurveKinetics& r, const KineticRowFit& fit,
                              const KineticTextOptions& o);

// The half-life ln 2 / kd of the dissociation model.
std::string HalfLifeCell(const TCurveKinetics& r, const KineticRowFit& fit,
                         const KineticTextOptions& o);
std::string HalfLifeInterval(const TCurveKinetics& r, const KineticRowFit& fit);

// Whether a cell text is one the table writes for a fit and not a number typed: an
// interval, a limit of one, "n.d.", or a value greyed ("!") as no result.
bool IsShownFitText(const std::string& text);
// Whether a parameter cell's text is a limit the table writes for the block now: that of a
// fitted rate at a bound ("<2.3e-5", ">1e10", "0 (at bound)"), or its interval open on one
// side. The same text typed elsewhere is no number.
bool IsShownLimitText(const TCurveKinetics& r, int block, double rateLimit,
                      const std::string& text);

// The interval of the half-life from that of kd: [ln 2 / high, ln 2 / low].
ParameterInterval HalfLifeIntervalOf(const ParameterInterval& kd);

// A KD (M, or g/ml in a mass-unit run) in `digits` significant digits with its unit:
// "4.9nM", "130 µg/ml", or "4.9e-9" without units.
std::string KDEndText(double kd, int digits, bool noUnits, const std::string& unit);

}  // namespace delvorin
