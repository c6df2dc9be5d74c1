#include "core/kinetics/rate_bounds.h"

#include <cmath>
#include <cstdio>

#include "core/concentration_unit.h"
#include "fit/interval_text.h"
#include "fit/model_description.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

// A limit in few digits: "%.2g" without the exponent's plus sign and leading zeros
// (1e10, 2.3e-5, 0.05).
std::string ShortNumber(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2g", v);
  return CompactExponent(buffer);
}

// v rounded up to two significant digits: an upper limit stays one.
double RoundUp(double v) {
  if (!(v > 0) || !std::isfinite(v)) return v;
  const double q = std::pow(10.0, std::floor(std::log10(v)) - 1);
  return std::ceil(v / q * (1 - 1e-12)) * q;
}

bool IsRateOfModel(const TCurveKinetics& r, int block) {
  const KineticModelDescription* model = ModelOf(r);
  return model != nullptr && IsRateOf(*model, block);
}

// The number a block shows: the limit's for a limit text, else its value (0 for a rate
// at 0 without an sd).
double ShownNumber(const ParameterBlock& b) {
  if (LimitSide(b) == 0 || b.DisplayText() == kRateAtZeroText) return b.Value;
  return ParseNumber(b.DisplayText().substr(1), b.Value);
}

}  // namespace

bool RateAtBound(const TCurveKinetics& r, int block, double rateLimit) {
  if (!IsRateOfModel(r, block)) return false;
  const ParameterBlock& b = r.Block(block);
  return b.Fit != 0 && (b.Value <= 0 || b.Value >= rateLimit);
}

std::string FittedBlockText(const TCurveKinetics& r, int block, double rateLimit) {
  const ParameterBlock& b = r.Block(block);
  if (RateAtBound(r, block, rateLimit)) {
    if (b.Value >= rateLimit) return ">" + ShortNumber(rateLimit);
    // Values within two sds of 0 cannot be told from it.
    return b.Sd > 0 ? "<" + ShortNumber(RoundUp(2 * b.Sd)) : kRateAtZeroText;
  }
  return FormatCompactWithSd(b.Sd, b.Value);
}

char LimitSide(const ParameterBlock& b) {
  const char first = b.Text[0];
  if (first == '<' || first == '>') return first;
  return b.DisplayText() == kRateAtZeroText ? '<' : 0;
}

bool IsFitResultText(const ParameterBlock& b) {
  return LimitSide(b) != 0 || b.DisplayText().find('(') != std::string::npos;
}

bool KineticKDLimitText(const TCurveKinetics& r, bool noUnits, std::string& text,
                        std::string_view unit) {
  const ParameterBlock& ka = r.Block(BlockKa);
  const ParameterBlock& kd = r.Block(BlockKd);
  const char kdSide = LimitSide(kd);
  // A faster association makes KD smaller: ka's side turns round.
  const char kaSide = LimitSide(ka) == '>' ? '<' : (LimitSide(ka) == '<' ? '>' : 0);
  if (kdSide == 0 && kaSide == 0) return false;
  text.clear();
  if (kdSide != 0 && kaSide != 0 && kdSide != kaSide) return true;  // nothing is known
  const double kaNumber = ShownNumber(ka);
  if (!(kaNumber > 0)) return true;
  if (kd.DisplayText() == kRateAtZeroText) {  // KD went to 0 with kd
    text = kRateAtZeroText;
    return true;
  }
  const double kD = ShownNumber(kd) / kaNumber;
  text = std::string(1, kdSide != 0 ? kdSide : kaSide) +
         (noUnits ? FormatConcentrationExp(kD) : ConcentrationText(unit, kD));
  return true;
}

std::string HalfLifeText(const TCurveKinetics& r) {
  const ParameterBlock& kd = r.Block(BlockKd);
  const char side = LimitSide(kd);
  const double number = ShownNumber(kd);
  if (!(number > 0)) return {};
  const std::string value = FormatCompactWithSd(0, std::log(2.0) / number);
  if (side == 0) return value;
  return (side == '>' ? "<" : ">") + value;
}

}  // namespace delvorin
