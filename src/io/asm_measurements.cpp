/*
 * Builds one measurement document per raw curve, in curve order, so the position in the array is
 * the curve number. Each document holds the device control of the curve's flow cell, the sample
 * with its role and concentration, the ligand from the Compound page, the sensorgram as a data
 * cube, and the curve's bound responses as report points. MeasurementIdentifier names the curve
 * from the run label, cycle and flow cell. It appends the curve number only when another curve
 * shares both, and the fit documents use it too, so the two kinds of document name a curve the
 * same way.
 */
#include "io/asm_measurements.h"

#include <cmath>
#include <limits>

#include "core/analysis.h"
#include "core/concentration_unit.h"
#include "core/flags.h"
#include "core/pages/compound_handlers.h"
#include "core/pages/compound_page.h"
#include "core/stages/bound.h"
#include "core/stages/reference.h"
#include "fit/number_text.h"

namespace delvorin::asm_json {

namespace {

// The default handed to ParseNumber for the bound window boxes.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

Json DeviceControl(const Analysis& a, int flowCell) {
  Json d = Json::object();
  d["device type"] = "binding affinity analyzer";
  d["flow cell identifier"] = std::to_string(flowCell);
  // A flow rate of zero or less is left out.
  if (a.FlowRate > 0) PutQuantity(d, "flow rate", a.FlowRate, kMicrolitresPerMinute);
  if (a.Injection.Known)
    PutQuantity(d, "contact time", InUnit(a.Injection.End - a.Injection.Start, 1), kSeconds);
  // 20 degrees is what a file that says nothing leaves (the method file keeps the same rule).
  if (a.Temperature != 20.0) PutQuantity(d, "sample temperature setting", a.Temperature, kCelsius);
  Json custom = Json::object();
  if (a.Injection.Known) {
    PutQuantity(custom, "injection start", a.Injection.Start, kSeconds);
    custom["injection times"] =
        a.Injection.Recorded ? "recorded by the instrument" : "found in the data";
  }
  // Only a positive reference flow cell is named.
  if (const int ref = CheckedReferenceFlowCell(a); ref > 0)
    custom["reference flow cell identifier"] = std::to_string(ref);
  // With neither injection times nor a reference, no custom document is written.
  if (!custom.empty()) d["custom information document"] = std::move(custom);
  return d;
}

Json SampleDocument(const Analysis& a, int injection, double concentration) {
  Json s = Json::object();
  std::string name = AnalyteNameOfInjection(a, injection);
  const SampleRole role = RoleOfConcentration(concentration);
  // A negative concentration is a code, not an amount: the name is cleared for every code except
  // kNoConcentrationCode, which leaves "N/A" as the identifier.
  if (concentration < 0 && concentration != kNoConcentrationCode) name.clear();  // codes
  s["sample identifier"] = name.empty() ? "N/A" : name;
  const bool amount = concentration >= 0;
  // A molar run gives its concentration in nM, the stored value scaled by 1e9.
  if (amount && a.ConcentrationUnit.empty())
    PutQuantity(s, "concentration", InUnit(concentration, 1e9), kNanomolar);
  s["sample role type"] = role.roleType;
  Json custom = Json::object();
  custom["cycle"] = injection;
  custom["role"] = role.role;
  // A run in mass units has no molar concentration: the amount goes out in the run's unit.
  if (amount && !a.ConcentrationUnit.empty()) {
    const double perUnit = GramsPerMlOf(a.ConcentrationUnit);
    // A unit that gives no positive factor leaves the mass concentration out.
    if (perUnit > 0)
      PutQuantity(custom, "mass concentration", InUnit(concentration, 1 / perUnit),
                  a.ConcentrationUnit.c_str());
  }
  // Other codes hold a lower bound as their negative: -1e-6, for example, gives "greater than"
  // 1000 nM.
  if (concentration < 0 && concentration != kDmsoCode && concentration != kNoConcentrationCode)
    PutQuantity(custom, "concentration greater than", InUnit(-concentration, 1e9), kNanomolar);
  s["custom information document"] = std::move(custom);
  return s;
}

Json SensorgramCube(const Analysis& a, int c, const std::string& label) {
  const StageBuffer& raw = a.Store.Raw();
  const auto x = raw.X(c);
  const auto y = raw.Y(c);
  // A point skipped for its time is skipped for its response too, so both arrays keep the same
  // length and order.
  Json times = Json::array();
  Json responses = Json::array();
  const int n = raw.PointCount[static_cast<size_t>(c)];
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<size_t>(i);
    if (!std::isfinite(x[k])) continue;  // a time axis has no gaps
    times.push_back(x[k]);
    // A missing response is a null of the cube (NaN has no JSON form).
    if (std::isfinite(y[k]))
      responses.push_back(y[k]);
    else
      responses.push_back(nullptr);
  }
  Json cube = Json::object();
  cube["label"] = label;
  cube["cube-structure"] = {
      {"dimensions",
       Json::array(
           {{{"@componentDatatype", "double"}, {"concept", "elapsed time"}, {"unit", "s"}}})},
      {"measures",
       Json::array(
           {{{"@componentDatatype", "double"}, {"concept", "resonance"}, {"unit", "RU"}}})}};
  cube["data"] = {{"dimensions", Json::array({std::move(times)})},
                  {"measures", Json::array({std::move(responses)})}};
  return cube;
}

// The Compound page's ligand of a flow cell; "" beyond its table.
std::string LigandOf(const Analysis& a, int flowCell) {
  // Flow cells outside the Compound page's table have no ligand.
  if (flowCell < 1 || flowCell > kFlowCellCount) return {};
  return a.Page.Compound.LigandGrid.Text(kLigandName, flowCell);
}

// For example, injection 3 on flow cell 2 gives "Cycle3_FlowCell2".
std::string CycleLabel(const Analysis& a, int c) {
  const CurveInfo& info = a.Store.Info();
  const auto i = static_cast<size_t>(c);
  return "Cycle" + std::to_string(info.Injection[i]) + "_FlowCell" +
         std::to_string(info.FlowCell[i]);
}

}  // namespace

std::string MeasurementIdentifier(const Analysis& a, const std::string& runLabel, int c) {
  const CurveInfo& info = a.Store.Info();
  const auto i = static_cast<size_t>(c);
  std::string id = runLabel + "_" + CycleLabel(a, c);
  // A linear scan over all curves. When another curve shares the cycle and flow cell, each of them
  // gets its one-based number: curve index 4 gives "_Curve5".
  for (size_t k = 0; k < info.FlowCell.size(); ++k)
    if (k != i && info.FlowCell[k] == info.FlowCell[i] && info.Injection[k] == info.Injection[i])
      return id + "_Curve" + std::to_string(c + 1);
  return id;
}

Json BoundReportPoints(const Analysis& a, const std::string& measurementId, int c) {
  Json points = Json::array();
  const StageBuffer& bound = a.Store.Slot(StageBound);
  // A bound stage without room for a full record gives no points.
  if (!bound.Allocated() || bound.Capacity < kBoundRecordSize) return points;
  const BoundPage& page = a.Page.Bound;
  const double start = ParseNumber(page.StartBoundBox.Text, kNaN);
  const double stop = ParseNumber(page.StopBoundBox.Text, kNaN);
  // A curve can own several bound records, one per injection step, which flags[4] numbers from 1;
  // 0 is the page's single window.
  for (int r = 0; r < bound.CurveCount; ++r) {
    if (bound.RawCurve[static_cast<size_t>(r)] != c) continue;
    const auto y = bound.Y(r);
    const auto n = bound.PointFlags(r);
    const int step = n[4];
    Json p = Json::object();
    // For example, "Run1_Cycle3_FlowCell2" gives "..._Bound" for the page window and
    // "..._Bound_Step2" for the second step.
    p["report point identifier"] =
        measurementId + "_Bound" + (step > 0 ? "_Step" + std::to_string(step) : std::string());
    p["identifier role"] =
        step > 0 ? "bound response, step " + std::to_string(step) : std::string("bound response");
    PutQuantity(p, "relative resonance", y[0], kResponseUnits);
    // Under "Each step" the window lies at each step's end, not at the page's window.
    if (step == 0) PutQuantity(p, "time setting", start, kSeconds);
    Json custom = Json::object();
    if (step == 0) {
      // The window length is stop minus start; NaN ends from unreadable boxes pass through to
      // PutQuantity.
      PutQuantity(custom, "window", stop - start, kSeconds);
      PutQuantity(custom, "window end", stop, kSeconds);
    } else {
      custom["injection step"] = step;
    }
    // In a bound record, Y holds the response at 0, the sd in the window at 2 and the remaining
    // drift at 3; flags[0] counts the points in the window.
    PutQuantity(custom, "sd in window", y[2], kResponseUnits);
    custom["points in window"] = n[0];
    PutQuantity(custom, "response still moving", y[3], kResponseUnits);
    custom["excluded from the affinity fit"] = IsExcluded(bound.CurveFlags[static_cast<size_t>(r)]);
    p["custom information document"] = std::move(custom);
    points.push_back(std::move(p));
  }
  return points;
}

Json MeasurementDocuments(const Analysis& a, const std::string& runLabel) {
  Json documents = Json::array();
  const StageBuffer& raw = a.Store.Raw();
  const CurveInfo& info = a.Store.Info();
  // No raw data or no curve info gives an empty array, and MakeAsmRun then makes a run without a
  // document.
  if (!raw.Allocated() || info.Empty()) return documents;
  for (int c = 0; c < raw.CurveCount; ++c) {
    const auto i = static_cast<size_t>(c);
    const std::string id = MeasurementIdentifier(a, runLabel, c);
    Json m = Json::object();
    m["device control aggregate document"] = {
        {"device control document", Json::array({DeviceControl(a, info.FlowCell[i])})}};
    m["measurement identifier"] = id;
    m["sample document"] = SampleDocument(a, info.Injection[i], info.Concentration[i]);
    m["detection type"] = "surface plasmon resonance";
    if (const std::string ligand = LigandOf(a, info.FlowCell[i]); !ligand.empty())
      m["ligand identifier"] = ligand;
    m["sensorgram data cube"] = SensorgramCube(a, c, CycleLabel(a, c));
    // Hidden curves are still written, only marked as hidden.
    if (IsHidden(raw.CurveFlags[i])) m["custom information document"] = {{"hidden", true}};
    Json points = BoundReportPoints(a, id, c);
    // All of the curve's points go into a single processed data document; MakeAsmRun later adds
    // its data processing document there.
    if (!points.empty())
      m["processed data aggregate document"]["processed data document"] = Json::array(
          {{{"report point aggregate document", {{"report point document", std::move(points)}}}}});
    documents.push_back(std::move(m));
  }
  return documents;
}

}  // namespace delvorin::asm_json
