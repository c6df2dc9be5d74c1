// Status codes of the kinetic fit and of the model evaluation, and their messages.
#pragma once

#include <string_view>

namespace delvorin {

enum FitStatus : int {
  FitOk = 0,
  FitIterationLimit = 1,  // more than MaxIterations iterations
  FitLimitExceeded = 2,   // lambda left [LambdaFloor, LambdaCeiling]
  FitNoEffect = 3,        // a zero pivot: a free parameter does not change the model
  FitGaussFailed = 4,     // a pivot column chosen twice
  FitNoParameters = 5,    // nothing is free
  FitWFailed = 6,         // a Lambert W evaluation of the mass-transport model failed
  FitMultipleLink = 7,    // reserved for the set-up
  FitUserBreak = 8,       // the progress callback asked to stop
  FitBadArrayFormat = 9,  // the curve arrays handed to the fit do not fit together
  FitMathError = 10,      // a zero denominator, a non-finite number, an allocation failure
  FitAborted = 11,        // reserved for the run control
};

// The message shown for a status code ("Unknown error" for a code not in the list).
std::string_view FitStatusText(int code);

}  // namespace delvorin
