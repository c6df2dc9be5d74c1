// One XML kinetics file: the steps of its run and the two ways the files hold their points.
//
//   - The data-point layout: every "DataPoint" element of every step holds one point as the
//     texts of its "SensorTime" (X) and "nshift" (Y) children; all points of a file make
//     one curve.
//   - The assay-array layout of newer files: each step holds its times and responses as
//     base64 text of little-endian float32 arrays ("AssayXData", "AssayYData"); each
//     association step makes a curve of its own, together with the baseline step just
//     before it and the dissociation step just after it, its times counted from the start
//     of the association.
//
// Element names are matched by their beginning, as the instruments' files vary the ends.
// Nothing here trusts the file: counts come from the text actually present, and every
// write is bounded by the arrays the caller passes.
#pragma once

#include <tinyxml2.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fit/injection_steps.h"

namespace delvorin::xmlkinetics {

// What an association step tells the injection table. A concentration that the file gives
// as mass per volume without a molecular weight keeps its unit ("130 µg/ml",
// concentration_unit.h); the loader turns it into a molar one where the analyte table knows
// the weight. A step from a buffer well is a blank (name "0").
struct SampleEntry {
  std::string name = "Analyte1";
  std::string weight = "0";
  std::string concentration = "0.0";
};

class KineticsDocument {
 public:
  // Parses the text; a text that does not parse, or whose root is no "ExperimentResults",
  // gives a document without steps.
  explicit KineticsDocument(std::string_view text);
  KineticsDocument(const KineticsDocument&) = delete;
  KineticsDocument& operator=(const KineticsDocument&) = delete;

  // The "Step" elements of every "KineticsData" element, in document order.
  const std::vector<const tinyxml2::XMLElement*>& Steps() const { return steps_; }
  // The text parsed as a whole XML document with an "ExperimentResults" root.
  bool Parsed() const { return parsed_; }

 private:
  tinyxml2::XMLDocument doc_;
  std::vector<const tinyxml2::XMLElement*> steps_;
  bool parsed_ = false;
};

// The data-point layout.
int64_t CountDataPoints(const KineticsDocument& doc);
// Writes the points of the file to x and y, in order, below the arrays' size, and returns
// their number. A "DataPoint" without a readable, finite time and response gives no point
// (never one at a made-up 0): it is counted in unreadable, when given. Every association
// step adds its sample to associations.
int32_t ReadDataPoints(const KineticsDocument& doc, std::span<double> x, std::span<double> y,
                       std::vector<SampleEntry>& associations, int64_t* unreadable = nullptr);

// The injections of a data-point file whose association steps form one single cycle (each
// after the dissociation of the one before, nothing but dissociation and baseline steps
// between): each from its first time to the first time of the step after it (its own last
// time for the file's last step), with its concentration in M where the file gives a molar
// one (NaN otherwise). Empty for a file of one association, or of associations apart.
StepSchedule DataPointSteps(const KineticsDocument& doc);

// The assay-array layout: one curve per association step, as indices into Steps().
// Association steps that follow each other, each after the dissociation of the one before
// (with nothing but dissociation and baseline steps between: no regeneration, no loading),
// are the injections of one single-cycle curve, up to kMaxSteps of them.
struct AssayCurve {
  size_t first = 0;        // the baseline step before the association, or the association
  size_t association = 0;  // the first association step
  size_t last = 0;         // the dissociation step after the last association, or that association
  SampleEntry sample;      // the first association's; the highest one's for a single cycle
  std::vector<size_t> associations;  // every association step of the curve, in order
};
std::vector<AssayCurve> AssayCurves(const KineticsDocument& doc);
// The injections of a single-cycle curve on its time axis (from its first association's
// start): each association's start and length (as AssociationSeconds), and its concentration
// in M where the file gives a molar one (NaN otherwise). Empty for a curve of one association.
StepSchedule AssaySteps(const KineticsDocument& doc, const AssayCurve& curve);
// Points of the curve's steps: each step gives as many points as both its arrays hold.
int64_t CountAssayPoints(const KineticsDocument& doc, const AssayCurve& curve);
// Writes the curve's points (times less the first time of the association step) and
// returns how many, at most the arrays' size. Points that are not finite numbers are left
// out and counted in notFinite, when given.
int32_t ReadAssayPoints(const KineticsDocument& doc, const AssayCurve& curve, std::span<double> x,
                        std::span<double> y, int64_t* notFinite = nullptr);

// A step of a curve whose arrays cannot be read whole: a time or response array missing or
// no base64, the two of different lengths (times and responses would be paired wrongly),
// a part of a value at the end, or an association step without points (no start time).
struct StepDamage {
  size_t step = 0;   // index into Steps()
  std::string type;  // the step's "StepType" text
  std::string why;
};
// The first damaged step of the curve; nothing when every step reads whole.
std::optional<StepDamage> AssayCurveDamage(const KineticsDocument& doc, const AssayCurve& curve);

// How long the curve's association step lasted, in seconds: its "ActualTime", else the span
// of its times; nothing when neither is a positive number. The curve's times count from the
// association's start, so the injection runs from 0 to this.
std::optional<double> AssociationSeconds(const KineticsDocument& doc, const AssayCurve& curve);

// The prefix letter that a molar unit text adds to a concentration text ("nM" gives "n");
// empty for a text that is no molar unit. Both the 8-bit and the UTF-8 micro sign read as
// micro.
std::string_view MolarUnitLetter(std::string_view unit);

}  // namespace delvorin::xmlkinetics
