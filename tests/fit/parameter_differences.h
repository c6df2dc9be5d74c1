// Slopes of a model's value by differences in one parameter, against which the tests check
// the models' own derivatives.
#pragma once

namespace delvorin::testdata {

// Central differences at step h, or where the parameter sits at (or nearer than h to) the
// 0 below which the model is another, the one-sided differences of the same order.
template <class Parameters, class Value>
double DifferenceSlope(const Parameters& p, double Parameters::*field, double h, bool oneSided,
                       const Value& value) {
  const auto at = [&](double step) {
    Parameters moved = p;
    moved.*field += step;
    return value(moved);
  };
  if (oneSided) return (-3 * at(0) + 4 * at(h) - at(2 * h)) / (2 * h);
  return (at(h) - at(-h)) / (2 * h);
}

}  // namespace delvorin::testdata
