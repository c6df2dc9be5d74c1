// One free parameter of a kinetic fit, and the kinds that decide how a step is applied.
#pragma once

#include "fit/fit_control.h"
#include "fit/kinetic_record.h"

namespace delvorin {

enum ParameterKind : int {
  KindResponse = 0,  // bulk jump, A0: a step is added as it is
  KindRate = 1,      // km, ka, kd: kept within [0, RateLimit]
  KindTime = 2,      // injection start and end: a step moves at most kMaxTimeStep
  KindCapacity = 3,  // Rmax: a step is added, the result kept at 0 or above
};

inline constexpr double kMaxTimeStep = 5;  // seconds

inline ParameterKind KindOfBlock(int block) {
  switch (block) {
    case BlockKm:
    case BlockKa:
    case BlockKd:
    case BlockKa2:
    case BlockKd2:
    case BlockKf:
    case BlockKr:
      return KindRate;
    case BlockStart:
    case BlockStop:
      return KindTime;
    case BlockRmax:
    case BlockRmax2:
      return KindCapacity;
    default:
      return KindResponse;
  }
}

struct FitParam {
  double* Value = nullptr;  // the value in its record's block
  double* Sd = nullptr;     // the sd in the same block
  double Saved = 0;         // the value before the current trial step
  double Step = 0;          // derivative step (numerical derivatives only)
  double Derivative = 0;    // filled by ModelDerivatives
  int Parameter = 0;        // block number 1 to 8
  int Curve = 0;            // loaded curve whose record holds the block
  int Kind = KindResponse;
};

// The derivative step of a parameter of the kind whose value is `start` when the fit begins.
inline double DerivativeStepOfKind(int kind, double start, const FitControl& control) {
  switch (kind) {
    case KindRate:
      return start == 0 ? control.RateStep : control.RateStep * (start < 0 ? -start : start);
    case KindTime:
      return control.TimeStep;
    default:
      return control.ResponseStep;
  }
}

// The derivative step of a block whose value is `start` when the fit begins.
inline double DerivativeStep(int block, double start, const FitControl& control) {
  return DerivativeStepOfKind(KindOfBlock(block), start, control);
}

// A free parameter acts on the model of loaded curve `curve` (whose record is `record`)
// when it is that curve's own block, or when that curve's same block follows it by a link.
inline bool ActsOnCurve(const FitParam& param, int curve, const TCurveKinetics& record) {
  if (param.Curve == curve) return true;
  const ParameterBlock& block = record.Block(param.Parameter);
  return block.Linked != 0 && block.LinkTarget == param.Curve;
}

}  // namespace delvorin
