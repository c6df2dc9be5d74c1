// The regularised incomplete beta function and the tail of the F distribution it gives.
#pragma once

namespace delvorin {

// I_x(a, b) for a, b > 0 and 0 <= x <= 1, to about 1e-14 relative (the continued fraction
// of the function, evaluated by the modified Lentz method on whichever side converges);
// NaN for arguments outside that range.
double RegularizedIncompleteBeta(double a, double b, double x);

// P(F > f) for an F-distributed variable with d1 and d2 degrees of freedom: the p-value of an
// F test. 1 for f <= 0; NaN when a degree of freedom is not positive.
double FDistributionTail(double d1, double d2, double f);

}  // namespace delvorin
