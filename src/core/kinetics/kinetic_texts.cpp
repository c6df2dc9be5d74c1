/*
 * Builds the text of each kinetic result cell from a record and the way its fit ended. RowFitOf
 * decides once per row whether the values are results. Each cell function then checks Converged
 * first and falls back to a limit or "n.d." where BlockDetermined or KDDetermined find the value
 * open. Otherwise it writes the interval, when one was computed and intervals are shown or it is
 * open on a side, or else the block's display text. Interval ends go through BlockEnd, or through
 * KDEndText for KD, which scales to a mass unit or a metric molar prefix.
 */
#include "core/kinetics/kinetic_texts.h"

#include <cmath>

#include "core/analysis.h"
#include "core/concentration_unit.h"
#include "core/kinetics/kinetics_fit_stamp.h"
#include "core/kinetics/kinetics_page.h"
#include "core/kinetics/rate_bounds.h"
#include "fit/fit_status.h"
#include "fit/interval_text.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

// Only fitted blocks count, because a held block's text says nothing about a fit.
bool AnyFitResultText(const TCurveKinetics& r) {
  for (const ParameterBlock& b : r.Blocks)
    if (b.Fit != 0 && IsFitResultText(b)) return true;
  return false;
}

// The metric prefix of a molar amount, as the concentration texts choose it.
void MolarPrefix(double a, double& multiplier, const char*& prefix) {
  multiplier = 1;
  prefix = "";
  // Example: 4.9e-9 falls in [1e-9, 1e-6), giving multiplier 1e9 and prefix n, so KDEndText writes
  // 4.9nM. Amounts at or above 1, or below 1e-12, keep multiplier 1 and no prefix.
  if (a >= 1e-12 && a < 1e-9) {
    multiplier = 1e12;
    prefix = "p";
  } else if (a >= 1e-9 && a < 1e-6) {
    multiplier = 1e9;
    prefix = "n";
  } else if (a >= 1e-6 && a < 1e-3) {
    multiplier = 1e6;
    prefix = "u";
  } else if (a >= 1e-3 && a < 1) {
    multiplier = 1e3;
    prefix = "m";
  }
}

std::string BlockEnd(double v, int digits) {
  return ShortNumberText(v, digits);
}

}  // namespace

KineticRowFit RowFitOf(const TCurveKinetics& r, bool cellFitDone, bool stale) {
  KineticRowFit fit;
  // The group's stored status wins. Without it, fit texts left on a cell that is neither done nor
  // stale mark the row as not converged. A done cell reports the Fit OK text while Known stays
  // false, and any other row stays converged with no status.
  if (r.GroupFitted != 0) {
    fit.Known = true;
    fit.Converged = r.GroupStatus == FitOk;
    fit.Status = std::string(FitStatusText(r.GroupStatus));
  } else if (!cellFitDone && !stale && HasModel(r) && AnyFitResultText(r)) {
    fit.Converged = false;
    fit.Status = kNotConvergedText;
  } else if (cellFitDone) {
    fit.Status = std::string(FitStatusText(FitOk));
  }
  return fit;
}

KineticRowFit RowFitOf(const Analysis& a, int fc, const TCurveKinetics& r) {
  const bool done = a.Page.Kinetics.Settings(fc).FitDone;
  // Only a row without its group's status under a red lamp needs to know whether the fit is
  // stale: the digest of the flow cell's curves for every row would make a table of many
  // analytes cost as many passes over all their points.
  const bool stale = r.GroupFitted == 0 && !done && KineticsFitStale(a, fc);
  return RowFitOf(r, done, stale);
}

KineticTextOptions KineticTextOptionsOf(const Analysis& a) {
  KineticTextOptions o;
  o.Intervals = a.Page.Kinetics.ShowIntervals;
  o.NoUnits = a.Page.Kinetics.NoUnits;
  o.Unit = a.ConcentrationUnit;
  return o;
}

bool BlockDetermined(const TCurveKinetics& r, const KineticRowFit& fit, int block) {
  const ParameterBlock& b = r.Block(block);
  // A fitted block without a computed interval is determined once it is converged, at no limit and
  // finite.
  if (b.Fit == 0) return true;
  if (!fit.Converged || LimitSide(b) != 0 || !std::isfinite(b.Value)) return false;
  return b.Ci.Computed == 0 || BothEndsDetermined(b.Ci);
}

bool KDDetermined(const TCurveKinetics& r, const KineticRowFit& fit) {
  // KD's own interval, when computed, overrides the rates' determinacy. Without it, both ka and kd
  // must be determined.
  if (!fit.Converged || !(r.Value(BlockKa) > 0)) return false;
  if (r.KdCi.Computed != 0) return BothEndsDetermined(r.KdCi);
  return BlockDetermined(r, fit, BlockKa) && BlockDetermined(r, fit, BlockKd);
}

std::string KineticBlockInterval(const TCurveKinetics& r, const KineticRowFit& fit, int block) {
  const ParameterBlock& b = r.Block(block);
  if (!fit.Converged || b.Fit == 0) return {};
  return IntervalText(b.Ci, BlockEnd);
}

std::string KineticBlockCell(const TCurveKinetics& r, const KineticRowFit& fit, int block,
                             const KineticTextOptions& o) {
  const ParameterBlock& b = r.Block(block);
  // A fit that did not converge leaves values, not results: no sd. A rate it left at a
  // bound keeps its limit, which claims no value either.
  if (!fit.Converged) return LimitSide(b) != 0 ? b.DisplayText() : FormatCompactWithSd(0, b.Value);
  // The interval replaces the display text only for a fitted block at no bound, and only when
  // intervals are asked for or the interval is open on a side. In that case a one-sided interval
  // shows as a limit such as <2e-6.
  if (b.Fit != 0 && b.Ci.Computed != 0 && (o.Intervals || !BothEndsDetermined(b.Ci)) &&
      LimitSide(b) == 0)
    return IntervalText(b.Ci, BlockEnd);
  return b.DisplayText();
}

std::string KDEndText(double kd, int digits, bool noUnits, const std::string& unit) {
  if (noUnits) return ShortNumberText(kd, digits);
  // A positive grams-per-ml scale marks a mass unit: the KD is divided by it and the unit is
  // appended after a space. Otherwise the molar prefix is chosen from the absolute value, so a
  // negative KD gets the prefix of its magnitude.
  const double scale = GramsPerMlOf(unit);
  if (scale > 0) return ShortNumberText(kd / scale, digits) + " " + unit;
  double multiplier = 1;
  const char* prefix = "";
  MolarPrefix(std::fabs(kd), multiplier, prefix);
  return ShortNumberText(kd * multiplier, digits) + prefix + "M";
}

std::string KineticKDInterval(const TCurveKinetics& r, const KineticRowFit& fit,
                              const KineticTextOptions& o) {
  if (!fit.Converged) return {};
  return IntervalText(
      r.KdCi, [&](double v, int digits) { return KDEndText(v, digits, o.NoUnits, o.Unit); });
}

std::string KineticKDCell(const TCurveKinetics& r, const KineticRowFit& fit,
                          const KineticTextOptions& o) {
  if (!fit.Converged) return kNotDetermined;
  if (r.KdCi.Computed != 0 && (o.Intervals || !BothEndsDetermined(r.KdCi)))
    return KineticKDInterval(r, fit, o);
  std::string limit;
  // A rate held at a limit gives the KD a limit text, which takes precedence over the plain kd /
  // ka value below.
  if (KineticKDLimitText(r, o.NoUnits, limit, o.Unit)) {
    // A kd at 0 says nothing of KD but that it is small: never "0".
    return limit.empty() || limit == kRateAtZeroText ? kNotDetermined : limit;
  }
  if (!(r.Value(BlockKa) > 0)) return {};
  if (!KDDetermined(r, fit)) return kNotDetermined;
  return KineticKDText(r, o.NoUnits, o.Unit);
}

bool IsShownFitText(const std::string& text) {
  // Intervals and greyed values are recognised by their first character only, so any typed text
  // beginning with [ or ! counts as a fit text.
  return !text.empty() && (text[0] == '[' || text[0] == '!' || text == kNotDetermined);
}

bool IsShownLimitText(const TCurveKinetics& r, int block, double rateLimit,
                      const std::string& text) {
  const ParameterBlock& b = r.Block(block);
  if (b.Fit == 0) return false;
  // The limit text is recomputed for the block as it is now, so a text left from an earlier bound
  // no longer matches.
  if (RateAtBound(r, block, rateLimit) && text == FittedBlockText(r, block, rateLimit)) return true;
  return b.Ci.Computed != 0 && text == IntervalText(b.Ci, BlockEnd);
}

ParameterInterval HalfLifeIntervalOf(const ParameterInterval& kd) {
  // The ends swap because the half-life falls as kd rises. Example: kd in [0.001, 0.01] gives a
  // half-life in [69.3, 693]. A kd end that is undetermined or not above 0 leaves the opposite
  // half-life end without its determined flag set here.
  ParameterInterval t;
  t.Computed = kd.Computed;
  const double ln2 = std::log(2.0);
  if (kd.HighDetermined != 0 && kd.High > 0) {
    t.Low = ln2 / kd.High;
    t.LowDetermined = 1;
  }
  if (kd.LowDetermined != 0 && kd.Low > 0) {
    t.High = ln2 / kd.Low;
    t.HighDetermined = 1;
  }
  return t;
}

std::string HalfLifeInterval(const TCurveKinetics& r, const KineticRowFit& fit) {
  const ParameterBlock& kd = r.Block(BlockKd);
  if (!fit.Converged || kd.Fit == 0) return {};
  return IntervalText(HalfLifeIntervalOf(kd.Ci), BlockEnd);
}

std::string HalfLifeCell(const TCurveKinetics& r, const KineticRowFit& fit,
                         const KineticTextOptions& o) {
  const ParameterBlock& kd = r.Block(BlockKd);
  // Unlike the interval, which is empty, the cell of a row that did not converge is n.d.
  if (!fit.Converged) return kNotDetermined;
  if (kd.Fit != 0 && kd.Ci.Computed != 0 && (o.Intervals || !BothEndsDetermined(kd.Ci)))
    return HalfLifeInterval(r, fit);
  // A kd at 0 (without an sd) leaves the half-life without any bound.
  if (kd.DisplayText() == kRateAtZeroText) return kNotDetermined;
  return HalfLifeText(r);
}

}  // namespace delvorin
