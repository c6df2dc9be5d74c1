#include "io/xml_kinetics_document.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "core/concentration_unit.h"
#include "fit/number_text.h"
#include "io/base64_floats.h"

namespace delvorin::xmlkinetics {

namespace {

using tinyxml2::XMLElement;

bool Named(const XMLElement* e, std::string_view start) {
  return std::string_view(e->Name()).substr(0, start.size()) == start;
}

// The element's text: its first child, when that is a text node.
std::optional<std::string_view> TextOf(const XMLElement* e) {
  const tinyxml2::XMLNode* first = e->FirstChild();
  if (first == nullptr || first->ToText() == nullptr) return std::nullopt;
  return std::string_view(first->Value());
}

bool StartsWith(std::optional<std::string_view> text, std::string_view start) {
  return text && text->substr(0, start.size()) == start;
}

// A number as "%lf" reads it: leading white space and a plus sign allowed, anything may
// follow. Only finite values count; the rest leave value as it was.
bool ScanNumber(std::optional<std::string_view> text, double& value) {
  if (!text) return false;
  std::string_view t = *text;
  while (!t.empty() && (t[0] == ' ' || t[0] == '\t' || t[0] == '\r' || t[0] == '\n'))
    t.remove_prefix(1);
  if (!t.empty() && t[0] == '+' && t.size() > 1 && t[1] != '-') t.remove_prefix(1);
  double v = 0;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (error != std::errc() || end == t.data() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

template <typename Visit>
void ForChildren(const XMLElement* parent, std::string_view start, Visit visit) {
  for (const XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement())
    if (Named(e, start)) visit(e);
}

// The step's sample as the data-point layout reads it: the children of "CommonData" in
// their order, each molar unit appending its letter to the concentration text as it then
// stands. An amount from "Concentration" whose "ConcentrationUnits" is a mass unit keeps
// that unit instead of taking the molar unit's letter.
void ReadCommonData(const XMLElement* common, SampleEntry& sample) {
  std::string massUnit;
  bool fromConcentration = false;
  for (const XMLElement* e = common->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const std::optional<std::string_view> text = TextOf(e);
    const std::string_view name = e->Name();
    if (Named(e, "SampleID")) {
      if (text) sample.name = std::string(*text);
    } else if (name == "Concentration" || Named(e, "MolarConcentration")) {
      if (text && !StartsWith(text, "-1")) {
        sample.concentration = std::string(*text);
        fromConcentration = name == "Concentration";
      }
    } else if (name == "ConcentrationUnits") {
      if (text) massUnit = MassConcentrationUnit(*text);
    } else if (Named(e, "MolarConcUnits")) {
      if (text && !(fromConcentration && !massUnit.empty()))
        sample.concentration += MolarUnitLetter(*text);
    }
  }
  if (fromConcentration && !massUnit.empty())
    sample.concentration = MassConcentrationCellText(sample.concentration, massUnit);
}

bool IsAssociation(const XMLElement* step) {
  bool association = false;
  ForChildren(step, "StepType", [&](const XMLElement* e) {
    if (StartsWith(TextOf(e), "ASSOC")) association = true;
  });
  return association;
}

bool HasStepType(const XMLElement* step, std::string_view type) {
  const XMLElement* e = step->FirstChildElement();
  for (; e; e = e->NextSiblingElement())
    if (Named(e, "StepType")) return StartsWith(TextOf(e), type);
  return false;
}

// The texts of CommonData's children by exact name (the first of each).
struct CommonTexts {
  std::optional<std::string_view> sample, concentration, concentrationUnits, molar, molarUnits,
      weight, wellType;
};

CommonTexts ReadCommonTexts(const XMLElement* common) {
  CommonTexts t;
  auto take = [](std::optional<std::string_view>& slot, const XMLElement* e) {
    if (!slot) slot = TextOf(e);
  };
  for (const XMLElement* e = common->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const std::string_view name = e->Name();
    if (name == "SampleID") take(t.sample, e);
    if (name == "Concentration") take(t.concentration, e);
    if (name == "ConcentrationUnits") take(t.concentrationUnits, e);
    if (name == "MolarConcentration") take(t.molar, e);
    if (name == "MolarConcUnits") take(t.molarUnits, e);
    if (name == "MolecularWeight") take(t.weight, e);
    if (name == "WellType") take(t.wellType, e);
  }
  return t;
}

bool Given(std::optional<std::string_view> text) {
  return text && !text->empty() && !StartsWith(text, "-1");
}

// A buffer well ("BUFFER", "KBUFFER") holds no analyte: its injection is a blank.
bool IsBufferWell(std::optional<std::string_view> wellType) {
  return wellType && wellType->find("BUFFER") != std::string_view::npos;
}

// The assay layout's sample: a molar concentration when the file gives one; otherwise the
// concentration in its own unit, turned into a molar one when it is a mass concentration
// and the molecular weight is known, kept with its mass unit when the weight is not known;
// otherwise the number with the molar unit's letter (the file's molar unit stands for the
// unit of the number).
SampleEntry AssaySample(const XMLElement* step) {
  SampleEntry sample;
  const XMLElement* common = nullptr;
  ForChildren(step, "CommonData", [&](const XMLElement* e) {
    if (!common) common = e;
  });
  if (!common) return sample;
  const CommonTexts t = ReadCommonTexts(common);
  if (t.sample) sample.name = std::string(*t.sample);
  if (IsBufferWell(t.wellType)) sample.name = "0";
  double weight = 0;
  if (ScanNumber(t.weight, weight) && weight > 0) sample.weight = std::string(*t.weight);
  const std::string_view molarLetter = MolarUnitLetter(t.molarUnits.value_or(""));
  if (Given(t.molar)) {
    sample.concentration = std::string(*t.molar) + std::string(molarLetter);
  } else if (Given(t.concentration)) {
    const std::string_view unit = t.concentrationUnits.value_or("");
    const std::string massUnit = MassConcentrationUnit(unit);
    double amount = 0;
    if (!MolarUnitLetter(unit).empty()) {
      sample.concentration = std::string(*t.concentration) + std::string(MolarUnitLetter(unit));
    } else if (!massUnit.empty() && weight > 0 && ScanNumber(t.concentration, amount)) {
      sample.concentration = MolarTextOfMass(amount * GramsPerMlOf(massUnit), weight);
    } else if (!massUnit.empty()) {
      sample.concentration = MassConcentrationCellText(*t.concentration, massUnit);
    } else {
      sample.concentration = std::string(*t.concentration) + std::string(molarLetter);
    }
  }
  return sample;
}

// The step's arrays: as many points as both hold.
int64_t StepPoints(const XMLElement* step) {
  const XMLElement* xs = step->FirstChildElement("AssayXData");
  const XMLElement* ys = step->FirstChildElement("AssayYData");
  if (!xs || !ys) return 0;
  const auto xBytes = Base64DecodedSize(TextOf(xs).value_or(""));
  const auto yBytes = Base64DecodedSize(TextOf(ys).value_or(""));
  if (!xBytes || !yBytes) return 0;
  return static_cast<int64_t>(std::min(*xBytes, *yBytes) / 4);
}

// The point of one "DataPoint": the last readable time and response of its children, as
// the files give one of each. False when either is missing or no finite number.
bool ReadDataPoint(const XMLElement* point, double& x, double& y) {
  bool time = false;
  bool response = false;
  double t = 0;
  double r = 0;
  ForChildren(point, "SensorTime", [&](const XMLElement* e) { time |= ScanNumber(TextOf(e), t); });
  ForChildren(point, "nshift", [&](const XMLElement* e) { response |= ScanNumber(TextOf(e), r); });
  if (!time || !response) return false;
  x = t;
  y = r;
  return true;
}

std::string StepType(const XMLElement* step) {
  for (const XMLElement* e = step->FirstChildElement(); e; e = e->NextSiblingElement())
    if (Named(e, "StepType")) return std::string(TextOf(e).value_or(""));
  return {};
}

// Why the step's arrays cannot be read whole; empty when they can.
std::string ArrayDamage(const XMLElement* step) {
  const XMLElement* xs = step->FirstChildElement("AssayXData");
  const XMLElement* ys = step->FirstChildElement("AssayYData");
  if (!xs || !ys) return "its time or response array is missing";
  const auto xBytes = Base64DecodedSize(TextOf(xs).value_or(""));
  const auto yBytes = Base64DecodedSize(TextOf(ys).value_or(""));
  if (!xBytes || !yBytes) return "its time or response array is no base64 text";
  if (*xBytes != *yBytes) {
    return "it holds " + std::to_string(*xBytes / 4) + " times but " + std::to_string(*yBytes / 4) +
           " responses";
  }
  if (*xBytes % 4 != 0) return "its arrays end within a value";
  return {};
}

std::vector<float> StepArray(const XMLElement* step, const char* name, size_t maxValues) {
  const XMLElement* e = step->FirstChildElement(name);
  if (!e) return {};
  return DecodeBase64Floats(TextOf(e).value_or(""), maxValues).value_or(std::vector<float>{});
}

// The first time of a step's arrays; 0 when it has none that is a finite number.
double FirstTime(const XMLElement* step) {
  const std::vector<float> start = StepArray(step, "AssayXData", 1);
  return !start.empty() && std::isfinite(start[0]) ? start[0] : 0.0;
}

// Whether association step s continues the single cycle of curve: only dissociation and
// baseline steps since its last association, one of them a dissociation, and room for
// another step.
bool ContinuesSingleCycle(const std::vector<const XMLElement*>& steps, const AssayCurve& curve,
                          size_t s) {
  if (curve.associations.empty() || curve.associations.size() >= size_t{kMaxSteps}) return false;
  bool dissociation = false;
  for (size_t between = curve.associations.back() + 1; between < s; ++between) {
    if (HasStepType(steps[between], "DISASSOC")) {
      dissociation = true;
    } else if (!HasStepType(steps[between], "BASELINE")) {
      return false;
    }
  }
  return dissociation;
}

// The concentration of an injection table text in M; NaN for a mass concentration or none.
double MolarOf(const std::string& text) {
  if (!MassUnitOfText(text).empty()) return std::numeric_limits<double>::quiet_NaN();
  const double molar = ParseConcentration(text);
  return std::isfinite(molar) && molar >= 0 ? molar : std::numeric_limits<double>::quiet_NaN();
}

// The times of a step's first and last readable data points.
std::optional<std::pair<double, double>> PointTimes(const XMLElement* step) {
  std::optional<std::pair<double, double>> times;
  ForChildren(step, "DataPoint", [&times](const XMLElement* e) {
    double x = 0, y = 0;
    if (!ReadDataPoint(e, x, y)) return;
    if (!times) times = std::pair{x, x};
    times->second = x;
  });
  return times;
}

// A further association joins the curve; the injection table takes the highest sample.
void AddAssociation(AssayCurve& curve, size_t s, SampleEntry sample) {
  curve.associations.push_back(s);
  const double top = MolarOf(curve.sample.concentration);
  const double next = MolarOf(sample.concentration);
  if (std::isnan(top) || std::isnan(next) || next >= top) curve.sample = std::move(sample);
}

}  // namespace

std::optional<double> AssociationSeconds(const KineticsDocument& doc, const AssayCurve& curve) {
  if (curve.association >= doc.Steps().size()) return std::nullopt;
  const XMLElement* step = doc.Steps()[curve.association];
  double seconds = 0;
  const XMLElement* actual = step->FirstChildElement("ActualTime");
  if (actual && ScanNumber(TextOf(actual), seconds) && seconds > 0) return seconds;
  const auto n = static_cast<size_t>(StepPoints(step));
  const std::vector<float> xs = StepArray(step, "AssayXData", n);
  if (xs.size() < 2 || !std::isfinite(xs.front()) || !std::isfinite(xs.back())) return std::nullopt;
  seconds = static_cast<double>(xs.back()) - static_cast<double>(xs.front());
  return seconds > 0 ? std::optional<double>(seconds) : std::nullopt;
}

std::string_view MolarUnitLetter(std::string_view unit) {
  if (unit == "nM") return "n";
  if (unit == "M") return "M";
  if (unit == "mM") return "m";
  if (unit == "\xB5M" || unit == "\xC2\xB5M") return "u";
  if (unit == "pM") return "p";
  return "";
}

KineticsDocument::KineticsDocument(std::string_view text) {
  if (doc_.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) return;
  const XMLElement* root = doc_.FirstChildElement("ExperimentResults");
  if (!root) return;
  parsed_ = true;
  ForChildren(root, "KineticsData", [this](const XMLElement* data) {
    ForChildren(data, "Step", [this](const XMLElement* step) { steps_.push_back(step); });
  });
}

int64_t CountDataPoints(const KineticsDocument& doc) {
  int64_t n = 0;
  for (const XMLElement* step : doc.Steps())
    ForChildren(step, "DataPoint", [&n](const XMLElement*) { ++n; });
  return n;
}

int32_t ReadDataPoints(const KineticsDocument& doc, std::span<double> x, std::span<double> y,
                       std::vector<SampleEntry>& associations, int64_t* unreadable) {
  const size_t capacity = std::min(x.size(), y.size());
  size_t i = 0;
  for (const XMLElement* step : doc.Steps()) {
    bool association = false;
    SampleEntry sample;
    for (const XMLElement* e = step->FirstChildElement(); e; e = e->NextSiblingElement()) {
      if (Named(e, "StepType")) {
        if (StartsWith(TextOf(e), "ASSOC")) association = true;
      } else if (Named(e, "CommonData")) {
        ReadCommonData(e, sample);
      } else if (Named(e, "DataPoint")) {
        if (i >= capacity) continue;
        if (ReadDataPoint(e, x[i], y[i]))
          ++i;
        else if (unreadable)
          ++*unreadable;
      }
    }
    if (association) associations.push_back(std::move(sample));
  }
  return static_cast<int32_t>(i);
}

StepSchedule DataPointSteps(const KineticsDocument& doc) {
  StepSchedule schedule;
  const auto& steps = doc.Steps();
  AssayCurve chain;  // the association steps met so far, if they form one single cycle
  for (size_t s = 0; s < steps.size(); ++s) {
    if (!IsAssociation(steps[s])) continue;
    if (!chain.associations.empty() && !ContinuesSingleCycle(steps, chain, s)) return {};
    chain.associations.push_back(s);
  }
  if (chain.associations.size() < 2) return schedule;
  for (const size_t s : chain.associations) {
    const auto own = PointTimes(steps[s]);
    const auto after = s + 1 < steps.size() ? PointTimes(steps[s + 1]) : std::nullopt;
    if (!own) return {};
    const double start = own->first;
    const double next = after ? after->first : own->second;
    if (next < start) return {};
    SampleEntry sample;
    ForChildren(steps[s], "CommonData",
                [&sample](const XMLElement* e) { ReadCommonData(e, sample); });
    schedule.Steps[static_cast<size_t>(schedule.Count++)] = {start, next,
                                                             MolarOf(sample.concentration)};
  }
  return schedule;
}

std::vector<AssayCurve> AssayCurves(const KineticsDocument& doc) {
  std::vector<AssayCurve> curves;
  const auto& steps = doc.Steps();
  for (size_t s = 0; s < steps.size(); ++s) {
    if (!IsAssociation(steps[s])) continue;
    const size_t last = s + 1 < steps.size() && HasStepType(steps[s + 1], "DISASSOC") ? s + 1 : s;
    if (!curves.empty() && ContinuesSingleCycle(steps, curves.back(), s)) {
      AddAssociation(curves.back(), s, AssaySample(steps[s]));
      curves.back().last = last;
      continue;
    }
    AssayCurve curve;
    curve.association = s;
    curve.first = s > 0 && HasStepType(steps[s - 1], "BASELINE") ? s - 1 : s;
    curve.last = last;
    curve.sample = AssaySample(steps[s]);
    curve.associations.push_back(s);
    curves.push_back(std::move(curve));
  }
  return curves;
}

StepSchedule AssaySteps(const KineticsDocument& doc, const AssayCurve& curve) {
  StepSchedule schedule;
  if (curve.associations.size() < 2) return schedule;
  const auto& steps = doc.Steps();
  const double origin = FirstTime(steps[curve.association]);
  for (const size_t s : curve.associations) {
    if (s >= steps.size() || schedule.Count >= kMaxSteps) break;
    AssayCurve one;
    one.association = s;
    InjectionStep& step = schedule.Steps[static_cast<size_t>(schedule.Count++)];
    step.Start = FirstTime(steps[s]) - origin;
    step.End = step.Start + AssociationSeconds(doc, one).value_or(0.0);
    if (!std::isfinite(step.End)) step.End = step.Start;
    step.Concentration = MolarOf(AssaySample(steps[s]).concentration);
  }
  return schedule;
}

int64_t CountAssayPoints(const KineticsDocument& doc, const AssayCurve& curve) {
  int64_t n = 0;
  for (size_t s = curve.first; s <= curve.last && s < doc.Steps().size(); ++s)
    n += StepPoints(doc.Steps()[s]);
  return n;
}

int32_t ReadAssayPoints(const KineticsDocument& doc, const AssayCurve& curve, std::span<double> x,
                        std::span<double> y, int64_t* notFinite) {
  const auto& steps = doc.Steps();
  if (curve.last >= steps.size()) return 0;
  const size_t capacity = std::min(x.size(), y.size());
  const std::vector<float> start = StepArray(steps[curve.association], "AssayXData", 1);
  const double origin = !start.empty() && std::isfinite(start[0]) ? start[0] : 0.0;
  size_t i = 0;
  for (size_t s = curve.first; s <= curve.last && i < capacity; ++s) {
    const auto n = static_cast<size_t>(StepPoints(steps[s]));
    const std::vector<float> xs = StepArray(steps[s], "AssayXData", std::min(n, capacity - i));
    const std::vector<float> ys = StepArray(steps[s], "AssayYData", xs.size());
    for (size_t j = 0; j < ys.size() && i < capacity; ++j) {
      if (!std::isfinite(xs[j]) || !std::isfinite(ys[j])) {
        if (notFinite) ++*notFinite;
        continue;
      }
      x[i] = static_cast<double>(xs[j]) - origin;
      y[i] = ys[j];
      ++i;
    }
  }
  return static_cast<int32_t>(i);
}

std::optional<StepDamage> AssayCurveDamage(const KineticsDocument& doc, const AssayCurve& curve) {
  const auto& steps = doc.Steps();
  for (size_t s = curve.first; s <= curve.last; ++s) {
    if (s >= steps.size()) return StepDamage{s, {}, "the step is missing"};
    std::string why = ArrayDamage(steps[s]);
    if (why.empty() && s == curve.association && StepPoints(steps[s]) == 0)
      why = "the association step holds no points";
    if (!why.empty()) return StepDamage{s, StepType(steps[s]), std::move(why)};
  }
  return std::nullopt;
}

}  // namespace delvorin::xmlkinetics
