#include "io/instrument_result_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "io/compound_document.h"
#include "io/instrument_cycle_steps.h"
#include "io/instrument_texts.h"
#include "io/text_scan.h"

namespace delvorin {

namespace {

using Entry = TCompoundFile::Entry;
using namespace instrument;

constexpr std::string_view kOleError = "OLE Error";
constexpr std::string_view kResultFileLoadError = "File Load Error";
constexpr std::string_view kShortCurve = "A curve holds fewer points than it states";
constexpr std::string_view kBadTimes = "A curve's times are not numbers";

// Responses above this mark points the instrument did not measure.
constexpr double kNotMeasured = 1e10;

struct Curve {
  std::vector<double> x, y;
  int flowCell = 1;
  int injection = 1;
  StepSchedule steps;  // the cycle's sample injections when it has several
};

double DoubleAt(std::string_view bytes, size_t pos) {
  double value = 0.0;
  std::memcpy(&value, bytes.data() + pos, sizeof value);
  return value;
}

float FloatAt(std::string_view bytes, size_t pos) {
  float value = 0.0f;
  std::memcpy(&value, bytes.data() + pos, sizeof value);
  return value;
}

int32_t Int32At(std::string_view bytes, size_t pos) {
  int32_t value = 0;
  std::memcpy(&value, bytes.data() + pos, sizeof value);
  return value;
}

// A point count that the stream's bytes hold from byte `from` on, `perPoint` bytes a point.
bool CountFits(std::string_view bytes, size_t countAt, size_t from, size_t perPoint, size_t& n) {
  if (bytes.size() < countAt + 4) return false;
  const int32_t count = Int32At(bytes, countAt);
  if (count < 0) return false;
  n = static_cast<size_t>(count);
  return bytes.size() >= from && (bytes.size() - from) / perPoint >= n;
}

double Response(float value) {
  const double y = value;
  return std::isfinite(y) && y <= kNotMeasured ? y : 0.0;
}

class ResultFileReader {
 public:
  ResultFileReader(const TCompoundFile& file, ReadContext& context, InstrumentRun& run,
                   size_t fileBytes)
      : file_(file), context_(context), run_(run), fileBytes_(fileBytes) {}

  bool Read() {
    std::vector<Entry> curves, cycles;
    file_.ListEntries("_Curve", curves);
    if (!file_.Fault().empty()) return Refuse(file_.Fault(), kOleError);
    if (curves.empty()) return Refuse("Could not find data in file", kResultFileLoadError);
    file_.ListEntries("_Cycle", cycles);
    return cycles.empty() ? ReadCurveFile(std::move(curves)) : ReadCycleFile(std::move(cycles));
  }

 private:
  bool Refuse(std::string_view text, std::string_view caption) {
    return textscan::Refuse(context_, text, caption);
  }
  bool Damaged() const { return !file_.Fault().empty() || !fault_.empty(); }
  bool RefuseDamaged() { return Refuse(fault_.empty() ? file_.Fault() : fault_, kOleError); }

  std::string StreamIn(int32_t storage, std::string_view prefix, bool* found = nullptr) {
    return file_.FindStreamIn(storage, prefix, found);
  }

  void ReadRunConditions(int& mode, char& letter);
  struct CycleRecords;
  void NoteCycleRecords(int32_t cycle, const std::vector<Entry>& curves, CycleRecords& records);
  void TakeSample(std::string_view keywords, int injection, char letter, bool needsConcentration,
                  int sample = 1);
  StepSchedule SingleCycleSteps(const Entry& cycle, const std::vector<Entry>& curves, char letter,
                                int& topSample);
  struct CycleState;
  bool AcceptCurve(int32_t e, int mode, char letter, CycleState& cycle, Curve& curve);
  bool ReadCycleFile(std::vector<Entry> cycles);
  bool ReadCurveFile(std::vector<Entry> curves);
  bool DecodeSegment(std::string_view bytes, Curve& curve);
  bool DecodeXYData(std::string_view bytes, Curve& curve);
  bool StoreCurves(const std::vector<Curve>& curves, std::string_view noData);

  const TCompoundFile& file_;
  ReadContext& context_;
  InstrumentRun& run_;
  size_t fileBytes_;
  std::string_view fault_;
};

// The instrument, the unit of the concentrations, the temperature and the flow rate.
void ResultFileReader::ReadRunConditions(int& mode, char& letter) {
  bool found = false;
  const std::string environment = file_.FindStream("Environment", &found);
  if (found) {
    const std::string unit = KeyValue(environment, "ProcessingUnit");
    if (unit.find("S51") != std::string::npos) {
      // A spot instrument run with a four-flow-cell cartridge keeps its flow-cell labels.
      if (KeyValue(environment, "IFCType").find("105") == std::string::npos) mode = 1;
    } else {
      mode = unit.find("T100") != std::string::npos ? 2 : 0;
    }
  }
  letter = UnitLetter(KeyValue(file_.FindStream("FileTag"), "ConcUnit"));
  const std::string log = file_.FindStream("EventLog", &found);
  if (!found) return;
  run_.Temperature = EventValue(log, 13);
  const std::optional<double> flow = EventValue(log, 28);
  if (flow && *flow != 0.0 && context_.SetFlowRate) context_.SetFlowRate(*flow);
}

// The sample of one injection from a curve's keywords: name, concentration (or the one in
// parentheses of the assay step), molecular weight. Blanks become "blank" at 0, solvent
// standards "d". needsConcentration: a sample without a concentration is no analyte.
void ResultFileReader::TakeSample(std::string_view keywords, int injection, char letter,
                                  bool needsConcentration, int sample) {
  if (!run_.TakeSamples || !context_.SetSchemeEntry) return;
  const std::string key = "Sample_" + std::to_string(sample) + "_";
  std::string name = KeyValue(keywords, key + "Sample");
  std::string concentration = KeyValue(keywords, key + "Conc#");
  if (concentration.empty()) {
    const std::string step = KeyValue(keywords, "AssayStep");
    const size_t open = step.find('(');
    const size_t close = open == std::string::npos ? open : step.find(')', open);
    if (close != std::string::npos) concentration = step.substr(open + 1, close - open - 1);
  }
  concentration = ApplyUnitLetter(concentration, letter);
  const std::string weight = KeyValue(keywords, key + "MW#");
  // The run's own word for the cycle's purpose marks solvent correction cycles and blanks
  // whatever their sample is called.
  const std::string purpose = KeyValue(keywords, "AssayStepPurpose");
  if (!name.empty()) {
    if (ContainsNoCase(purpose, "solvent")) {
      name = "d";
    } else if (ContainsNoCase(purpose, "blank") || ContainsNoCase(name, "blank")) {
      name = "blank";
      concentration = "0";
    } else if (ContainsNoCase(name, "dmso")) {
      name = "d";
    }
  }
  // A start-up cycle of running buffer names no concentration: it is no analyte, and its
  // injection keeps only the default analyte cell. A solvent standard needs none.
  if (needsConcentration && concentration.empty() && name != "d") name.clear();
  context_.SetSchemeEntry(injection, name, weight, concentration);
}

// What the cycles record of the run: each one's sample injection, and the reference flow
// cell of the subtracted curves.
struct ResultFileReader::CycleRecords {
  std::vector<double> starts, stops;
  int reference = 0;

  void ApplyTo(InstrumentRun& run) const {
    run.ReferenceFlowCell = reference;
    if (starts.empty()) return;
    // The median: cycles differ by a tenth of a second, and one odd log does not count.
    auto median = [](std::vector<double> v) {
      std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
      return v[v.size() / 2];
    };
    run.Injection = std::pair{median(starts), median(stops)};
  }
};

void ResultFileReader::NoteCycleRecords(int32_t cycle, const std::vector<Entry>& curves,
                                        CycleRecords& records) {
  if (const auto injection = InjectionOfEventLog(StreamIn(cycle, "EventLog"))) {
    records.starts.push_back(injection->first);
    records.stops.push_back(injection->second);
  }
  for (const Entry& entry : curves) {
    if (records.reference != 0) break;
    records.reference = ReferenceOfLabels(StreamIn(entry.number, "Labels"));
  }
}

// The cycle's sample injections when it has several (a single-cycle run), from its event log
// and the keywords of its first curve that has any.
StepSchedule ResultFileReader::SingleCycleSteps(const Entry& cycle,
                                                const std::vector<Entry>& curves, char letter,
                                                int& topSample) {
  std::string keywords;
  for (const Entry& entry : curves) {
    keywords = StreamIn(entry.number, "_Keywords");
    if (!keywords.empty()) break;
  }
  const instrument::CycleSteps steps =
      StepsOfCycle(StreamIn(cycle.number, "EventLog"), keywords, letter);
  if (steps.tooMany)
    context_.Notes.leftOut.push_back(cycle.name +
                                     ": more sample injections than a curve can hold; read as one");
  topSample = steps.topSample;
  return steps.steps;
}

// Where one cycle's curves go: its injection number and whether its sample was taken.
struct ResultFileReader::CycleState {
  size_t n = 0;              // the cycle's place in numeric order, from 0
  int* injection = nullptr;  // the injection counter of spot and four-flow-cell files
  bool counted = false;      // the cycle has its injection number
  bool sampleTaken = false;
  int topSample = 1;  // the sample the injection table takes: of a single cycle, the highest
};

// Whether a curve of a cycle is kept, and with which flow cell and injection: spot files
// keep spots 1, 2 and R; four-flow-cell files the curves with keywords; others every curve.
bool ResultFileReader::AcceptCurve(int32_t e, int mode, char letter, CycleState& cycle,
                                   Curve& curve) {
  if (mode == 1) {
    const std::string keywords = StreamIn(e, "_Keywords");
    const std::string spot = KeyValue(keywords, "Spot");
    if (spot != "1" && spot != "2" && spot != "r") return false;
    if (!cycle.counted) {
      cycle.counted = true;
      ++*cycle.injection;
      if (run_.TakeSamples && context_.SetSchemeEntry) {
        context_.SetSchemeEntry(*cycle.injection, KeyValue(keywords, "Name"),
                                KeyValue(keywords, "Mw"),
                                ApplyUnitLetter(KeyValue(keywords, "Conc"), letter));
      }
    }
    curve.flowCell = spot == "r" ? 3 : spot[0] - '0';
    curve.injection = *cycle.injection;
    return true;
  }
  if (mode == 2) {
    bool found = false;
    const std::string keywords = StreamIn(e, "_Keywords", &found);
    if (!found) return false;
    if (!cycle.counted) {
      cycle.counted = true;
      ++*cycle.injection;
      TakeSample(keywords, *cycle.injection, letter, false);
    }
    curve.flowCell = FlowCellOfLabels(StreamIn(e, "Labels"));
    curve.injection = *cycle.injection;
    return true;
  }
  // Newer instruments keep the sample of each cycle in the same keywords; the first curve
  // that names one gives the cycle's injection table entry.
  curve.injection = static_cast<int>(cycle.n) + 1;
  if (!cycle.sampleTaken && run_.TakeSamples) {
    const std::string keywords = StreamIn(e, "_Keywords");
    if (!KeyValue(keywords, "Sample_1_Sample").empty()) {
      cycle.sampleTaken = true;
      TakeSample(keywords, curve.injection, letter, true, cycle.topSample);
    }
  }
  curve.flowCell = FlowCellOfLabels(StreamIn(e, "Labels"));
  return true;
}

bool ResultFileReader::ReadCycleFile(std::vector<Entry> cycles) {
  int mode = run_.InstrumentMode;
  char letter = 0;
  ReadRunConditions(mode, letter);
  run_.InstrumentMode = mode;
  SortByNumber(cycles);
  textscan::ProgressMeter progress(context_.Ui, static_cast<int64_t>(cycles.size()));
  bool warn = context_.ShowMessages;
  int injection = 0;
  CycleRecords records;
  std::vector<Curve> kept;
  for (size_t n = 0; n < cycles.size() && !Damaged(); ++n) {
    std::vector<Entry> curves;
    file_.ListEntriesIn(cycles[n].number, "_Curve", curves);
    SortByName(curves);
    CycleState cycle{n, &injection};
    const StepSchedule steps = SingleCycleSteps(cycles[n], curves, letter, cycle.topSample);
    NoteCycleRecords(cycles[n].number, curves, records);
    for (const Entry& entry : curves) {
      std::vector<Entry> segments;
      file_.ListEntriesIn(entry.number, "Segment", segments);
      if (segments.size() > 1 && warn) {
        context_.Ui.Message("Multiple segments not read", kOleError, Icon::None);
        warn = false;
      }
      Curve curve;
      if (segments.size() != 1 || !AcceptCurve(entry.number, mode, letter, cycle, curve)) continue;
      bool found = false;
      const std::string segment = StreamIn(entry.number, "Segment", &found);
      if (!found) continue;
      if (!DecodeSegment(segment, curve)) break;
      curve.steps = steps;
      kept.push_back(std::move(curve));
    }
    progress.After(static_cast<int64_t>(n));
  }
  if (Damaged()) return RefuseDamaged();
  records.ApplyTo(run_);
  return StoreCurves(kept, "No data found in blr file");
}

bool ResultFileReader::ReadCurveFile(std::vector<Entry> entries) {
  SortByNumber(entries);
  textscan::ProgressMeter progress(context_.Ui, static_cast<int64_t>(entries.size()));
  std::vector<Curve> curves;
  std::vector<int> cycle;
  for (size_t i = 0; i < entries.size() && !Damaged(); ++i) {
    const int32_t e = entries[i].number;
    Curve curve;
    bool found = false;
    std::string bytes = StreamIn(e, "XYData", &found);
    if (found) {
      if (!DecodeXYData(bytes, curve)) break;
    } else {
      bytes = StreamIn(e, "Segment", &found);
      if (!found) continue;
      if (!DecodeSegment(bytes, curve)) break;
    }
    curve.flowCell = FlowCellOfLabels(StreamIn(e, "Labels"));
    cycle.push_back(
        CycleOfHistory(StreamIn(e, "_History")).value_or(static_cast<int>(curves.size()) + 1));
    curves.push_back(std::move(curve));
    progress.After(static_cast<int64_t>(i) + 1);
  }
  if (Damaged()) return RefuseDamaged();

  // Curves of one cycle on different flow cells share an injection; a second curve of a
  // flow cell, or another cycle, starts the next one.
  std::vector<size_t> order(curves.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&cycle](size_t a, size_t b) { return cycle[a] < cycle[b]; });
  int injection = 0;
  std::set<int> flowCells;
  for (size_t k = 0; k < order.size(); ++k) {
    Curve& curve = curves[order[k]];
    if (k == 0 || cycle[order[k]] != cycle[order[k - 1]] || flowCells.count(curve.flowCell)) {
      ++injection;
      flowCells.clear();
    }
    flowCells.insert(curve.flowCell);
    curve.injection = injection;
  }
  return StoreCurves(curves, "No data found in file");
}

// Segment: first time (double at 8), time step (double at 16), point count (at 40), then
// the responses as floats from byte 44.
bool ResultFileReader::DecodeSegment(std::string_view bytes, Curve& curve) {
  size_t n = 0;
  if (!CountFits(bytes, 40, 44, 4, n)) {
    fault_ = kShortCurve;
    return false;
  }
  const double first = DoubleAt(bytes, 8);
  const double step = DoubleAt(bytes, 16);
  curve.x.resize(n);
  curve.y.resize(n);
  for (size_t i = 0; i < n; ++i) {
    curve.x[i] = static_cast<double>(i) * step + first;
    if (!std::isfinite(curve.x[i])) {
      fault_ = kBadTimes;
      return false;
    }
    curve.y[i] = Response(FloatAt(bytes, 44 + 4 * i));
  }
  return true;
}

// XYData: point count (at 8), the times as floats from byte 12, then the responses.
bool ResultFileReader::DecodeXYData(std::string_view bytes, Curve& curve) {
  size_t n = 0;
  if (!CountFits(bytes, 8, 12, 8, n)) {
    fault_ = kShortCurve;
    return false;
  }
  curve.x.resize(n);
  curve.y.resize(n);
  for (size_t i = 0; i < n; ++i) {
    curve.x[i] = FloatAt(bytes, 12 + 4 * i);
    if (!std::isfinite(curve.x[i])) {
      fault_ = kBadTimes;
      return false;
    }
    curve.y[i] = Response(FloatAt(bytes, 12 + 4 * (n + i)));
  }
  return true;
}

bool ResultFileReader::StoreCurves(const std::vector<Curve>& curves, std::string_view noData) {
  size_t capacity = 0;
  for (const Curve& curve : curves) capacity = std::max(capacity, curve.x.size());
  if (curves.empty() || capacity < 1) return Refuse(noData, kOleError);
  const auto n = static_cast<int64_t>(curves.size());
  if (!textscan::FitsPointBudget(n, static_cast<int64_t>(capacity), fileBytes_)) {
    return Refuse(textscan::kUnreadableFormat, textscan::kFileReadError);
  }
  CurveStore& store = context_.Store;
  store.FreeStagesFrom(StageRaw);
  if (!store.AllocateStage(StageRaw, static_cast<int>(n), static_cast<int>(capacity))) return false;
  StageBuffer& raw = store.Raw();
  CurveInfo& info = store.Info();
  for (int c = 0; c < raw.CurveCount; ++c) {
    const auto i = static_cast<size_t>(c);
    const Curve& curve = curves[i];
    std::copy(curve.x.begin(), curve.x.end(), raw.X(c).begin());
    std::copy(curve.y.begin(), curve.y.end(), raw.Y(c).begin());
    raw.PointCount[i] = static_cast<int32_t>(curve.x.size());
    info.FlowCell[i] = curve.flowCell;
    info.Injection[i] = curve.injection;
    info.FileSteps[i] = curve.steps;
  }
  return true;
}

}  // namespace

bool ReadInstrumentResultBytes(std::string_view bytes, ReadContext& context, InstrumentRun& run) {
  const TCompoundFile file = TCompoundFile::FromBytes(bytes);
  if (!file.HasImage()) return textscan::Refuse(context, file.Fault(), kOleError);
  return ResultFileReader(file, context, run, bytes.size()).Read();
}

bool ReadInstrumentResultFile(const std::string& path, ReadContext& context, InstrumentRun& run) {
  const TCompoundFile file = TCompoundFile::FromPath(path);
  if (!file.HasImage()) return textscan::Refuse(context, file.Fault(), kOleError);
  return ResultFileReader(file, context, run, file.ImageBytes()).Read();
}

}  // namespace delvorin
