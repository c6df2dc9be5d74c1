// The measurement side of the Allotrope JSON document: what each loaded curve's measurement
// document says of the device, the sample and the sensorgram, in the schema's units.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "fit/number_text.h"
#include "io/asm_measurements.h"
#include "support/recording_host.h"
#include "support/synthetic_run.h"

namespace delvorin::testing {
namespace {

using asm_json::Json;

// A quiet NaN stands for a gap in the sensorgram, which must come out as JSON null.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Returns nullopt when the key is absent, otherwise checks the unit with a non-fatal EXPECT and
// returns the value, so one EXPECT_EQ on an optional checks both that a field is present and what
// it holds.
std::optional<double> ValueOf(const Json& object, const char* key, const char* unit) {
  if (!object.contains(key)) return std::nullopt;
  EXPECT_EQ(object[key]["unit"], unit) << key;
  return object[key]["value"].get<double>();
}

struct RunCase {
  const char* name;
  double concentration;  // M, a code, or g/ml in a mass-unit run
  const char* massUnit;  // "" for molar
  double flowRate;       // ul/min, 0 unknown
  double temperature;    // 20 is what a silent file leaves
  bool injectionKnown;   // injection 10 s to 100 s
  const char* roleType;
  const char* role;
  std::optional<double> nanomolar;    // the sample's "concentration"
  std::optional<double> massAmount;   // custom "mass concentration", in massUnit
  std::optional<double> greaterThan;  // custom "concentration greater than", nM
};

// Worked conversions: 2.5e-7 M gives 250 nM; 1.3e-4 g/ml in a µg/ml run gives a custom mass
// concentration of 130; a negative -5e-6 M gives a custom "greater than" of 5000 nM and no plain
// concentration. The two codes set a role but no concentration, while 0 is a blank with 0 nM.
const RunCase kRunCases[] = {
    {"sample", 2.5e-7, "", 30, 25, true, "sample role", "sample", 250.0, {}, {}},
    {"blank, nothing known", 0, "", 0, 20, false, "blank role", "blank", 0.0, {}, {}},
    {"solvent standard",
     kDmsoCode,
     "",
     30,
     25,
     true,
     "calibration sample role",
     "solvent standard",
     {},
     {},
     {}},
    {"no concentration",
     kNoConcentrationCode,
     "",
     30,
     25,
     true,
     "unknown sample role",
     "no concentration",
     {},
     {},
     {}},
    {"mass unit", 1.3e-4, "\u00b5g/ml", 30, 25, true, "sample role", "sample", {}, 130.0, {}},
    {"greater than", -5e-6, "", 30, 25, true, "sample role", "sample", {}, {}, 5000.0},
};

TEST(AsmMeasurement, DeviceAndSampleFollowTheRun) {
  for (const RunCase& k : kRunCases) {
    SCOPED_TRACE(k.name);
    RecordingHost host;
    Analysis a(host);
    a.Reset();
    // Flow cell 2 and cycle 3, as the identifier and cycle checks below expect.
    TestCurve curve = SampledCurve(2, 3, 0, 1, 5, [](double t) { return 100 + t; });
    curve.concentration = k.concentration;
    ASSERT_TRUE(LoadCurves(a, {curve}));
    a.FlowRate = k.flowRate;
    a.Temperature = k.temperature;
    a.ConcentrationUnit = k.massUnit;
    // An injection from 10 s to 100 s gives the contact time of 100 - 10 = 90 s checked below.
    if (k.injectionKnown) a.Injection = {true, true, 10, 100};
    const Json docs = asm_json::MeasurementDocuments(a, "Run1");
    ASSERT_EQ(docs.size(), 1u);
    const Json& device = docs[0]["device control aggregate document"]["device control document"][0];
    EXPECT_EQ(device["flow cell identifier"], "2");
    const auto flow = ValueOf(device, "flow rate", "\u00b5L/min");
    // A flow rate of 0 means unknown and leaves the field out.
    EXPECT_EQ(flow, k.flowRate > 0 ? std::optional<double>(k.flowRate) : std::nullopt);
    const auto temperature = ValueOf(device, "sample temperature setting", "degC");
    EXPECT_EQ(temperature,
              k.temperature != 20 ? std::optional<double>(k.temperature) : std::nullopt);
    const auto contact = ValueOf(device, "contact time", "s");
    EXPECT_EQ(contact, k.injectionKnown ? std::optional<double>(90.0) : std::nullopt);

    const Json& sample = docs[0]["sample document"];
    EXPECT_EQ(sample["sample role type"], k.roleType);
    EXPECT_EQ(sample["custom information document"]["role"], k.role);
    EXPECT_EQ(sample["custom information document"]["cycle"], 3);
    EXPECT_EQ(ValueOf(sample, "concentration", "nM"), k.nanomolar);
    const Json& custom = sample["custom information document"];
    EXPECT_EQ(ValueOf(custom, "mass concentration", k.massUnit), k.massAmount);
    EXPECT_EQ(ValueOf(custom, "concentration greater than", "nM"), k.greaterThan);
  }
}

TEST(AsmMeasurement, SensorgramIsTheLoadedCurveWithGapsAsNull) {
  RecordingHost host;
  Analysis a(host);
  a.Reset();
  const std::vector<double> y{1.5, kNaN, 2.25, -3.0};
  // Flow cell 1 and cycle 1, hence the label "Cycle1_FlowCell1".
  TestCurve curve{1, 1, 0.0, {0.0, 0.5, 1.0, 1.5}, y};
  ASSERT_TRUE(LoadCurves(a, {curve}));
  const Json docs = asm_json::MeasurementDocuments(a, "Run1");
  const Json& cube = docs[0]["sensorgram data cube"];
  EXPECT_EQ(cube["label"], "Cycle1_FlowCell1");
  EXPECT_EQ(cube["cube-structure"]["dimensions"][0]["unit"], "s");
  EXPECT_EQ(cube["cube-structure"]["measures"][0]["unit"], "RU");
  const Json& times = cube["data"]["dimensions"][0];
  const Json& responses = cube["data"]["measures"][0];
  ASSERT_EQ(times.size(), curve.x.size());
  ASSERT_EQ(responses.size(), y.size());
  for (size_t i = 0; i < y.size(); ++i) {
    EXPECT_EQ(times[i].get<double>(), curve.x[i]);
    // A NaN response is written as null; every other response and every time must match exactly.
    if (std::isnan(y[i]))
      EXPECT_TRUE(responses[i].is_null()) << i;
    else
      EXPECT_EQ(responses[i].get<double>(), y[i]) << i;
  }
}

TEST(AsmMeasurement, IdentifiersNameRunCycleAndFlowCellAndNeverRepeat) {
  RecordingHost host;
  Analysis a(host);
  a.Reset();
  auto flat = [](double) { return 0.0; };
  // Two curves share cycle 4 and flow cell 2; the flow cell 1 curve is alone.
  ASSERT_TRUE(LoadCurves(a, {SampledCurve(1, 4, 0, 1, 3, flat), SampledCurve(2, 4, 0, 1, 3, flat),
                             SampledCurve(2, 4, 0, 1, 3, flat)}));
  const Json docs = asm_json::MeasurementDocuments(a, "Run7");
  ASSERT_EQ(docs.size(), 3u);
  EXPECT_EQ(docs[0]["measurement identifier"], "Run7_Cycle4_FlowCell1");
  // Both curves of the shared cycle and flow cell get a suffix, including the first of them. The
  // numbers 2 and 3 match their positions among the loaded curves counted from 1, while the lone
  // curve has no suffix.
  EXPECT_EQ(docs[1]["measurement identifier"], "Run7_Cycle4_FlowCell2_Curve2");
  EXPECT_EQ(docs[2]["measurement identifier"], "Run7_Cycle4_FlowCell2_Curve3");
}

}  // namespace
}  // namespace delvorin::testing
