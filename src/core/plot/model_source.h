// How a graph reaches the fitted kinetic models it draws over the curves. The graph never
// holds the kinetic records: its owner gives it this narrow source, which describes the
// model of a loaded curve and evaluates it at given times.
#pragma once

#include <functional>
#include <span>

namespace delvorin {

// The few values of a loaded curve's kinetic record that the drawing reads.
struct ModelParameters {
  int Type = 0;                 // 0 none, 1 dissociation only, 2 and 3 association too
  double InjectionStart = 0.0;  // ts
  double InjectionEnd = 0.0;    // te
  double A0 = 0.0;              // response at te (dissociation only)
  double Rmax = 0.0;            // capacity
  bool NoBulkJump = false;      // evaluate with the bulk jump J set to 0
};

struct ModelSource {
  // The model of loaded curve raw; false when there is no record for it.
  std::function<bool(int raw, ModelParameters& model)> Describe;
  // Evaluates the model of loaded curve raw with the given parameters (which may differ
  // from the record's, see ModelForDrawing) at the times t into response; 0 on success,
  // another fit status when the model cannot be evaluated.
  std::function<int(int raw, const ModelParameters& model, std::span<const double> t,
                    std::span<double> response)>
      Evaluate;

  bool Bound() const { return Describe && Evaluate; }
};

// The model as a graph draws it: normalised models are scaled to percent of capacity
// (factor 100 / Rmax when Rmax is positive), zeroed models start at time 0 without their
// bulk jump. The record itself is never changed.
struct DrawnModel {
  ModelParameters model;
  double factor = 1.0;
};

inline DrawnModel ModelForDrawing(ModelParameters m, bool normalize, bool zero) {
  DrawnModel d{m, 1.0};
  if (normalize && m.Rmax > 0.0) d.factor = 100.0 / m.Rmax;
  if (zero) {
    d.model.NoBulkJump = true;
    d.model.InjectionEnd = m.InjectionEnd - m.InjectionStart;
    d.model.InjectionStart = 0.0;
  }
  return d;
}

}  // namespace delvorin
