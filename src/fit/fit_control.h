// The numeric controls of the kinetic fit: one record for the whole analysis, stored in the
// method file in field order.
#pragma once

namespace delvorin {

// The iteration limit a new analysis starts with. A fit under this limit that still lowers
// chi-square markedly when it reaches it goes on, while its steps keep gaining, up to
// kExtendedIterationLimit: the correlated parameters of mass-transport fits crawl along
// curved valleys and may need several hundred iterations to reach their minimum. Any other
// limit is the user's own and holds as it stands.
inline constexpr int kStandardIterationLimit = 100;
inline constexpr int kExtendedIterationLimit = 1000;
// Past the standard limit a fit stops (status 1) once this many iterations together have
// hardly lowered chi-square (kinetic_fit.h).
inline constexpr int kStalledIterations = 10;

struct FitControl {
  double EndChisqChange = 1e-4;  // converged when chi-square changes relatively by less
  double LambdaFloor = 1e-20;    // a success that takes lambda below this ends the fit
  double LambdaCeiling = 1e20;   // a failure that takes lambda above this ends the fit
  double RateStep = 5e-6;        // relative derivative step of km, ka and kd
  double ResponseStep = 0.01;    // derivative step of Rmax, bulk jump and A0 (RU)
  double TimeStep = 0.001;       // derivative step of the injection times (s)
  double RateLimit = 1e10;       // upper bound of every rate constant
  int MaxIterations = kStandardIterationLimit;
  int UpdateCycles = 1;  // a display update is asked for every this many iterations
};

}  // namespace delvorin
