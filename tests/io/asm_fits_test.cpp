// The fits in the Allotrope JSON document: each result row's constants in the schema's own
// fields and units, their sds and intervals under the names other readers of binding
// results know, and the fit's quality and settings as custom fields.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/results/result_rows.h"
#include "io/asm_fits.h"

namespace delvorin::testing {
namespace {

using asm_json::Json;

// Builds a result value. The interval ends are set, and HasCi raised, only when ci is given.
ResultValue Value(const char* key, const char* unit, double value, double sd,
                  std::optional<std::pair<double, double>> ci = {}) {
  ResultValue v;
  v.Key = key;
  v.Unit = unit;
  v.Value = value;
  v.Sd = sd;
  if (ci) {
    v.HasCi = true;
    v.CiLow = ci->first;
    v.CiHigh = ci->second;
  }
  return v;
}

// One value of one result row, and where FitDocument must put it for that row's model, mass unit
// and convergence.
struct ValueCase {
  const char* name;
  const char* model;  // "ka kd" or "affinity"
  ResultValue value;
  const char* massUnit;   // "" for a molar run
  const char* field;      // where the value goes: a field of the document or of its custom part
  bool standard;          // in the document itself (a schema field), else a custom field
  const char* unit;       // the unit it carries
  const char* error;      // the custom field of its sd ("" when the sd is not a number)
  bool converged = true;  // the fit ended "Fit OK"
};

// For example, a molar ka goes to the schema's kon field in "M-1s-1", but in a mass-unit run it
// moves to the custom "ka" in "1/(µg/ml s)", while kd, with no concentration in its unit, stays in
// the schema field. A row that did not converge puts even a molar ka or an Rmax in custom fields.
// Both "rmax" and "globalRmax" land in the Rmax field.
const ValueCase kValueCases[] = {
    {"ka", "ka kd", Value("ka", "1/(M s)", 2.5e5, 1e3, {{2.4e5, 2.6e5}}), "",
     "binding on rate measurement datum (kon)", true, "M-1s-1", "ka error"},
    {"kd", "ka kd", Value("kd", "1/s", 1e-3, 2e-5), "", "binding off rate measurement datum (koff)",
     true, "s^-1", "kd error"},
    {"kinetic KD", "ka kd", Value("KD", "M", 4e-9, 1e-10), "",
     "equilibrium dissociation constant (KD)", true, "M", "KD error"},
    {"Rmax", "ka kd", Value("rmax", "RU", 55.5, 0.5), "", "maximum binding capacity (Rmax)", true,
     "RU", "Rmax error"},
    {"no sd", "ka kd", Value("kd", "1/s", 1e-3, NAN), "",
     "binding off rate measurement datum (koff)", true, "s^-1", ""},
    {"transport", "km ka kd", Value("km", "RU/(M s)", 1e8, 1e6), "", "km", false, "RU/(M s)",
     "km error"},
    {"half life", "kd", Value("halfLife", "s", 693.1, 5), "", "half life", false, "s",
     "half life error"},
    {"affinity KD", "affinity", Value("KD", "M", 2e-7, 1e-8), "",
     "equilibrium dissociation constant (KD)", true, "M", "KD error"},
    {"shared Rmax", "affinity", Value("globalRmax", "RU", 80, 2), "",
     "maximum binding capacity (Rmax)", true, "RU", "Rmax error"},
    {"mass-unit KD", "affinity", Value("KD", "M", 3e-6, 1e-7), "\u00b5g/ml", "KD", false,
     "\u00b5g/ml", "KD error"},
    {"mass-unit ka", "ka kd", Value("ka", "1/(M s)", 1e3, 10), "\u00b5g/ml", "ka", false,
     "1/(\u00b5g/ml s)", "ka error"},
    {"mass-unit kd", "ka kd", Value("kd", "1/s", 1e-3, 1e-5), "\u00b5g/ml",
     "binding off rate measurement datum (koff)", true, "s^-1", "kd error"},
    {"not converged", "ka kd", Value("ka", "1/(M s)", 1e10, NAN), "", "ka", false, "M-1s-1", "",
     false},
    {"not converged Rmax", "affinity", Value("rmax", "RU", 4298, 12), "", "Rmax", false, "RU",
     "Rmax error", false},
};

TEST(AsmFit, EachValueGoesToItsFieldInTheSchemaUnits) {
  for (const ValueCase& k : kValueCases) {
    SCOPED_TRACE(k.name);
    ResultRow row;
    row.FlowCell = 2;
    row.Model = k.model;
    row.Converged = k.converged;
    row.Values = {k.value};
    // No source identifiers are passed, so the document is built from the row, its id and the mass
    // unit alone.
    const Json doc = asm_json::FitDocument(row, "id", {}, k.massUnit);
    const Json& custom = doc["custom information document"];
    // home is the top-level document for schema fields and the custom information document
    // otherwise; the check after it makes the two places exclusive.
    const Json& home = k.standard ? doc : custom;
    ASSERT_TRUE(home.contains(k.field)) << doc.dump();
    EXPECT_EQ(home[k.field]["value"].get<double>(), k.value.Value);
    EXPECT_EQ(home[k.field]["unit"], k.unit);
    // The other place does not have it as well.
    EXPECT_FALSE((k.standard ? custom : doc).contains(k.field));
    if (*k.error) {
      ASSERT_TRUE(custom.contains(k.error));
      EXPECT_EQ(custom[k.error]["value"].get<double>(), k.value.Sd);
      EXPECT_EQ(custom[k.error]["unit"], k.unit);
    } else {
      // With a NaN sd, no custom key at all may contain "error", so any other custom field with
      // that word in its name would fail this case too.
      for (const auto& [key, item] : custom.items())
        EXPECT_EQ(key.find("error"), std::string::npos) << key;
    }
    const bool hasCi = k.value.HasCi;
    int ends = 0;
    // Interval ends are found by the "95% interval" in their keys: two, low and high, when the
    // value has an interval (the ka case, 2.4e5 to 2.6e5), else none. Each carries the value's own
    // unit.
    for (const auto& [key, item] : custom.items())
      if (key.find("95% interval") != std::string::npos) {
        ++ends;
        EXPECT_EQ(item["unit"], k.unit) << key;
      }
    EXPECT_EQ(ends, hasCi ? 2 : 0);
  }
}

struct QualityCase {
  const char* name;
  const char* model;
  double chiSquare;
  double noiseRatio;
  const char* chiField;  // "" when the row has none
  bool hasNoiseRatio;
};

// The name of the chi-squared field follows the model. A NaN chi square gives no such field, and a
// NaN noise ratio gives no "residual sd / noise".
const QualityCase kQualityCases[] = {
    {"kinetics", "ka kd", 12.5, 1.1, "kinetics chi squared", true},
    {"affinity", "affinity", 3.25, NAN, "affinity chi squared", false},
    {"never fitted", "ka kd", NAN, NAN, "", false},
};

TEST(AsmFit, QualityStatusAndSourcesAreCustomFields) {
  for (const QualityCase& k : kQualityCases) {
    SCOPED_TRACE(k.name);
    ResultRow row;
    row.FlowCell = 3;
    row.Model = k.model;
    row.Status = "Fit OK";
    row.Fitted = row.Converged = true;
    row.ChiSquare = k.chiSquare;
    row.ResidualSdToNoise = k.noiseRatio;
    // The entries are joined with "; " in the order given, as the check on "parameters at a bound"
    // shows.
    row.AtBound = {"ka at the rate limit", "kd of curve 2 at its bound"};
    const Json doc = asm_json::FitDocument(row, "Run1_X", {"m1", "m2"}, "");
    const Json& custom = doc["custom information document"];
    EXPECT_EQ(doc["processed data identifier"], "Run1_X");
    EXPECT_EQ(custom["model"], k.model);
    EXPECT_EQ(custom["status"], "Fit OK");
    EXPECT_EQ(custom["converged"], true);
    // The integer flow cell is written as text.
    EXPECT_EQ(custom["flow cell identifier"], "3");
    EXPECT_EQ(custom["parameters at a bound"], "ka at the rate limit; kd of curve 2 at its bound");
    int chi = 0;
    // Every key containing "chi squared" is counted: exactly one, named for the model and in RU^2,
    // when the row has a chi square, and none for a row never fitted.
    for (const auto& [key, item] : custom.items())
      if (key.find("chi squared") != std::string::npos) {
        ++chi;
        EXPECT_EQ(key, k.chiField);
        EXPECT_EQ(item["value"].get<double>(), k.chiSquare);
        EXPECT_EQ(item["unit"], "RU^2");
      }
    EXPECT_EQ(chi, *k.chiField ? 1 : 0);
    EXPECT_EQ(custom.contains("residual sd / noise"), k.hasNoiseRatio);
    // The sources are the identifiers passed in, kept in their order.
    const Json& sources = doc["data source aggregate document"]["data source document"];
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[1]["data source identifier"], "m2");
  }
}

}  // namespace
}  // namespace delvorin::testing
