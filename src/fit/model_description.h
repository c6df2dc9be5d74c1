// What the program knows of each kinetic model, in one place: its number and name, its
// parameters (with their kind, unit, column and defaults), the table it fills and the
// entry points that evaluate it. The page, the options dialog, the fit, the method file,
// the report and the batch command read a model from here rather than from its number, so
// that a new model is one description (in its own file of fit/, listed in the table of
// model_description.cpp) and nothing else.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fit/kinetic_record.h"

namespace delvorin {

struct CurveGradientModel;
struct CurveSums;
struct KineticCurves;
struct ModelTerms;

// How the fit treats a parameter's fit flag when the model is chosen (and on each set-up).
enum class FitDefault : uint8_t {
  Keep,         // the flag stays as it is (the injection times, the bulk jump)
  Free,         // free, unless the user fixed or freed it with Fix and Float
  Fixed,        // fixed, unless the user chose otherwise
  AlwaysFree,   // free whatever the user chose earlier, and estimated with the row
  AlwaysFixed,  // fixed whatever the user chose earlier
  Unused,       // no part of the model: fixed whatever the user chose, and never estimated
};

// One parameter of a model. A row constant (a rate or a capacity) is shown in the table,
// linked across the curves of an analyte by default and offered in the options dialog's
// Link tab; the other parameters belong to each curve.
struct ModelParameter {
  int Block = -1;
  const char* Name = "";        // short lower-case name, as --json and the reports name it
  const char* Title = "";       // the table's column title
  const char* PrintTitle = "";  // the printed report's column title
  const char* LinkTitle = "";   // the options dialog's Link tab column title
  const char* Unit = "";
  int Kind = 0;  // fit_param.h: KindRate, KindTime, KindCapacity, KindResponse
  bool RowConstant = false;
  FitDefault Fit = FitDefault::Keep;
  // At 0 the model reduces to a simpler one (a site that never binds, a second state that
  // never forms): a fit that stops this rate or capacity at 0 has found the simpler model.
  bool NestsAtZero = false;
};

// A column after the parameters: the half-life ln 2 / kd, KD = kd / ka, the second site's
// KD2 = kd2 / ka2, or the overall KD of a two-state binding, (kd / ka) kr / (kf + kr).
enum class DerivedColumn : uint8_t { None, HalfLife, KD, KD2, OverallKD };

// Which vectorised path evaluates the model and its derivatives: the exponential closed
// forms (values and analytic derivatives four times at a time), the Lambert W form (W at
// many times side by side, derivatives by central differences), the exact path of the
// description's own value and gradient functions (terms prepared once per curve, exact
// derivatives), or the generic path of the description's value function alone.
enum class EvaluationPath : uint8_t { Dissociation, Binding, LambertW, Exact, Generic };

struct KineticModelDescription {
  int32_t Number = 0;       // written on the method file's "Kinetics:" line
  const char* Name = "";    // as the window and the reports show it ("ka kd")
  const char* Button = "";  // the Kinetics page's radio button
  // What the model is in words, for the button's tooltip and wherever the short name alone
  // would leave a newcomer guessing ("1:1 with mass transport").
  const char* Plain = "";
  // The parameters the fit may free, in the order of the fit's parameter table.
  std::span<const ModelParameter> Parameters;
  // The table's parameter columns, as blocks, in column order.
  std::span<const int> Columns;
  // The derived columns after them, in column order.
  std::span<const DerivedColumn> Derived;
  // Whether the model has an association phase: it starts at the injection start (else at
  // its end) and its curves take a bulk jump.
  bool Binds = true;
  EvaluationPath Path = EvaluationPath::Generic;
  // The model's constants worked out once from terms.V (terms.Model and V set); may set
  // terms.Status. May be null: nothing to prepare.
  void (*Prepare)(ModelTerms& terms) = nullptr;
  // The response at time t (0 up to and including ts). Sets wFailed when a Lambert W
  // evaluation failed.
  double (*ValueAt)(const ModelTerms& terms, double t, bool& wFailed) = nullptr;
  // The exact path: the response at time t and its derivative with respect to every block
  // of the model's parameters into d (indexed by block; the others left as they are).
  void (*GradientAt)(const ModelTerms& terms, double t, double& value,
                     std::array<double, kBlockCount>& d) = nullptr;
  // The exact path in vector lanes, where the model has them (null: a time at a time):
  // ValueAt at the four times t[0..3] into out[0..3], and GradientAt at the four times, the
  // values into value[0..3] and the derivative of time l by blocks[i] into d[4 i + l] (a
  // block's four times side by side, as the fit's lane sums take them); bit for bit the
  // numbers of ValueAt and GradientAt.
  void (*ValuesAt4)(const ModelTerms& terms, const double* t, double* out) = nullptr;
  void (*GradientsAt4)(const ModelTerms& terms, const double* t, std::span<const int> blocks,
                       double* value, double* d) = nullptr;
  // The fit's sums over one curve (SumExactCurve's), where the model has a faster way to
  // them of its own (null: through GradientsAt4), bit for bit those of the general lanes.
  int (*SumCurve)(const CurveGradientModel& model, const double* x, const double* y, int count,
                  double windowStart, size_t m, CurveSums& sums) = nullptr;
  // Replaces the values of the blocks whose estimate flag is set, over every curve of the
  // slot (kinetic_estimates.h); null: the 1:1 estimates.
  bool (*Estimate)(const KineticCurves& curves, std::span<TCurveKinetics> records) = nullptr;
  // The slowest rate (1/s) at which the model's second component (a second kind of site, a
  // change of state) relaxes on the record's curve, during the injection or after it; 0 when
  // the record's second component has no share (second_component.h). Null: the model has one
  // component.
  double (*SecondComponentRate)(const TCurveKinetics& record) = nullptr;

  // The parameter of a block, or null when the model has none.
  const ModelParameter* Parameter(int block) const;
  bool Has(int block) const { return Parameter(block) != nullptr; }
  // Whether the table shows the derived column.
  bool Shows(DerivedColumn column) const {
    for (DerivedColumn d : Derived)
      if (d == column) return true;
    return false;
  }
  // Whether the exponential closed forms evaluate the model.
  bool ClosedForm() const {
    return Path == EvaluationPath::Dissociation || Path == EvaluationPath::Binding;
  }
  // The block of the fitting window's start: the injection start, or its end.
  int FitFrom() const { return Binds ? BlockStart : BlockStop; }
};

// The most parameters a model may list, with the drift and the step jumps: the fit's
// per-curve arrays hold that many blocks. A model with more raises it (the fit's scratch
// arrays grow with it).
// A curve takes its drift and, across injection steps, a bulk jump for each step after the
// first beside them.
inline constexpr int kMaxCurveBlocks = 10 + kStepJumpBlocks;

// Model numbers run from 1 to kMaxModelNumber; 0 is no model.
inline constexpr int kMaxModelNumber = 15;

// The description of model `number`, or null for no model or a number no model has (a
// damaged method file).
const KineticModelDescription* FindKineticModel(int number);

// The record's model, or null.
const KineticModelDescription* ModelOf(const TCurveKinetics& record);

// Every model, by number.
std::span<const KineticModelDescription* const> KineticModels();

// Adds a model (its Number must be free and within 1..kMaxModelNumber) or takes one away;
// for models made at run time, as tests make them. Returns false when refused.
bool RegisterKineticModel(const KineticModelDescription* model);
void UnregisterKineticModel(int number);

// The row constants of every model, each block once, in block order: the Link tab's
// columns and the blocks the set-up fixes for a model without them.
std::span<const int> RowConstantBlocks();

// The model button's tooltip: the model in words and the constants it fits, "1:1 binding:
// fits ka, kd and Rmax" (a model without words gives its name).
std::string ModelButtonTip(const KineticModelDescription& model);

// Whether the record's model gives KD = kd / ka (its ka and kd then make the KD interval).
bool HasKD(const TCurveKinetics& record);

// The model's row-constant parameters that are rates.
bool IsRateOf(const KineticModelDescription& model, int block);

}  // namespace delvorin
