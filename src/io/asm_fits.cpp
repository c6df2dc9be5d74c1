#include "io/asm_fits.h"

#include <algorithm>
#include <cmath>

#include "core/analysis.h"
#include "core/kinetics/kinetics_slot.h"
#include "core/results/result_rows.h"

namespace delvorin::asm_json {

namespace {

// The schema's fields for the four constants every binding reader knows, with the name of
// the converter's custom field for their sd.
struct StandardField {
  const char* key;  // the results model's key
  const char* field;
  const char* unit;
  const char* errorName;
};
constexpr StandardField kStandardFields[] = {
    {"ka", "binding on rate measurement datum (kon)", kPerMolarPerSecond, "ka error"},
    {"kd", "binding off rate measurement datum (koff)", kPerSecond, "kd error"},
    {"KD", "equilibrium dissociation constant (KD)", kMolar, "KD error"},
    {"rmax", "maximum binding capacity (Rmax)", kResponseUnits, "Rmax error"},
};

// The name a value goes under among the custom fields ("Rmax" reads better than "rmax").
std::string ValueName(const std::string& key) {
  if (key == "rmax") return "Rmax";
  if (key == "rmax2") return "Rmax2";
  if (key == "globalRmax") return "global Rmax";
  if (key == "halfLife") return "half life";
  if (key == "percentBound") return "percent bound";
  return key;
}

// The unit of a value in a run whose concentrations are mass per volume: molar in the
// results model, the run's unit in fact.
std::string RunUnit(const std::string& unit, const std::string& massUnit) {
  if (massUnit.empty()) return unit;
  if (unit == "M") return massUnit;
  if (unit == "1/(M s)") return "1/(" + massUnit + " s)";
  return unit;
}

const StandardField* StandardFieldOf(const std::string& key) {
  for (const StandardField& f : kStandardFields)
    if (key == f.key) return &f;
  return nullptr;
}

void PutNumber(Json& object, const char* key, double value) {
  if (std::isfinite(value)) object[key] = value;
}

// The value's sd and interval ends among the custom fields.
void PutUncertainty(Json& custom, const ResultValue& v, const std::string& name,
                    const char* errorName) {
  const std::string unit = AsmUnit(v.Unit);
  PutQuantity(custom, errorName, v.Sd, unit.c_str());
  if (!v.HasCi) return;
  PutQuantity(custom, (name + " 95% interval low").c_str(), v.CiLow, unit.c_str());
  PutQuantity(custom, (name + " 95% interval high").c_str(), v.CiHigh, unit.c_str());
}

void PutValues(Json& doc, Json& custom, const ResultRow& row, const std::string& massUnit) {
  const bool results = row.Converged && !row.Stale;
  // An affinity fit whose Rmax the analytes share has no "rmax" of its own: the shared one
  // is the row's Rmax.
  const bool sharedRmax = row.Find("rmax") == nullptr;
  for (const ResultValue& v : row.Values) {
    const std::string key = sharedRmax && v.Key == "globalRmax" ? "rmax" : v.Key;
    const std::string name = ValueName(key);
    // A run in mass units has its KD and ka in that unit: they stay among the custom fields.
    // So do the numbers of a fit that did not converge or whose curves changed since: a
    // reader that takes the schema's fields as results must not find them there.
    const StandardField* f = StandardFieldOf(key);
    const bool molar =
        massUnit.empty() || AsmUnit(v.Unit) == kPerSecond || v.Unit == kResponseUnits;
    if (f && molar && results) {
      PutQuantity(doc, f->field, v.Value, f->unit);
      PutUncertainty(custom, v, name, f->errorName);
    } else {
      ResultValue inRunUnit = v;
      inRunUnit.Unit = RunUnit(v.Unit, massUnit);
      const std::string unit = AsmUnit(inRunUnit.Unit);
      PutQuantity(custom, name.c_str(), v.Value, unit.c_str());
      PutUncertainty(custom, inRunUnit, name,
                     f != nullptr ? f->errorName : (name + " error").c_str());
    }
    if (!v.Link.empty()) custom[name + " link"] = v.Link;
  }
}

void PutFitQuality(Json& custom, const ResultRow& row) {
  custom["model"] = row.Model;
  custom["status"] = row.Status;
  custom["fitted"] = row.Fitted;
  custom["converged"] = row.Converged;
  if (!row.IsAffinity()) custom["stale"] = row.Stale;
  PutQuantity(custom, row.IsAffinity() ? "affinity chi squared" : "kinetics chi squared",
              row.ChiSquare, "RU^2");
  PutQuantity(custom, "residual sd", row.ResidualSd, kResponseUnits);
  PutNumber(custom, "residual sd / noise", row.ResidualSdToNoise);
  PutNumber(custom, "ka kd correlation", row.KaKdCorrelation);
  if (!row.AtBound.empty()) {
    std::string joined;
    for (const std::string& b : row.AtBound) joined += (joined.empty() ? "" : "; ") + b;
    custom["parameters at a bound"] = joined;
  }
}

void PutSettings(Json& custom, const ResultRow& row) {
  custom["flow cell identifier"] = std::to_string(row.FlowCell);
  custom["analyte"] = row.AnalyteName;
  if (!row.IsAffinity()) {
    custom["kinetics table row"] = row.AnalyteRow;
    if (!row.Label.empty()) custom["kinetics table label"] = row.Label;
    custom["drift"] = row.Drift;
    custom["single cycle"] = row.SingleCycle;
  } else {
    custom["two sites"] = row.TwoSites;
  }
  if (!row.RmaxLink.empty()) custom["Rmax link"] = row.RmaxLink;
  custom[row.IsAffinity() ? "injections" : "curves"] = row.Curves;
  custom[row.IsAffinity() ? "responses" : "points"] = row.Points;
  PutQuantity(custom, "window start", row.WindowStart, kSeconds);
  PutQuantity(custom, "window end", row.WindowEnd, kSeconds);
}

}  // namespace

std::string AsmUnit(const std::string& unit) {
  if (unit == "1/(M s)") return kPerMolarPerSecond;
  if (unit == "1/s") return kPerSecond;
  if (unit.empty()) return kUnitless;
  return unit;
}

std::vector<int> FitCurves(const Analysis& a, const ResultRow& row) {
  std::vector<int> curves;
  auto add = [&curves](int raw) {
    if (raw >= 0 && std::find(curves.begin(), curves.end(), raw) == curves.end())
      curves.push_back(raw);
  };
  if (!row.IsAffinity()) {
    // The curves of the row's table row, as the Kinetics table counts them: its flow cell's
    // curves with a concentration whose record sits in that row.
    for (int k = 0; k < KineticSlotCount(a); ++k)
      if (FlowCellAt(a, k) == row.FlowCell && ConcentrationAt(a, k) > 0 &&
          RecordAt(a, k).TableRow == row.AnalyteRow)
        add(LoadedCurveAt(a, k));
    return curves;
  }
  // The curves behind the bound responses of the flow cell's analyte.
  const StageBuffer& bound = a.Store.Slot(StageBound);
  for (int r = 0; bound.Allocated() && r < bound.CurveCount; ++r) {
    const auto flags = bound.PointFlags(r);
    if (flags[3] == row.FlowCell && flags[2] == row.Analyte && bound.X(r)[0] > 0)
      add(bound.RawCurve[static_cast<size_t>(r)]);
  }
  return curves;
}

Json FitDocument(const ResultRow& row, const std::string& id,
                 const std::vector<std::string>& sources, const std::string& massUnit) {
  Json doc = Json::object();
  doc["processed data identifier"] = id;
  Json custom = Json::object();
  PutValues(doc, custom, row, massUnit);
  PutFitQuality(custom, row);
  PutSettings(custom, row);
  if (!sources.empty()) {
    Json list = Json::array();
    for (const std::string& s : sources)
      list.push_back({{"data source identifier", s}, {"data source feature", "sensorgram"}});
    doc["data source aggregate document"] = {{"data source document", std::move(list)}};
  }
  doc["custom information document"] = std::move(custom);
  return doc;
}

}  // namespace delvorin::asm_json
