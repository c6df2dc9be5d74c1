// A synthetic run for timing and checking the pipeline: injections on four flow cells
// (flow cell 1 the reference), every ninth injection a blank, the others a two-fold
// dilution series of one analyte, each cycle's clock a little apart and each injection
// starting a little early or late. The injection tables and the stages are set through
// the controls by name, as the batch command's --set does.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/curve_store.h"
#include "core/scheme.h"
#include "core/settings_script.h"

namespace delvorin::bench {

struct PipelineRunDesign {
  int Injections = 405;
  int FlowCells = 4;
  int Points = 3001;
  double FirstTime = -100.0;
  double Interval = 0.1;
  // Extra settings after the usual ones (e.g. "CropCheck=1").
  std::vector<std::string> Extra;
  // The usual stages: zero, align, reference on flow cell 1, the closest blank, bound.
  bool UsualStages = true;
  // Times that repeat or step back in some curves, and points hidden at levels 8 to 12 in
  // others (what every stage's copy and interpolation must cope with).
  bool Irregular = false;
  // The tool bar's spike removal.
  bool Despike = false;
  // Each cycle's flow cells sampled a few hundredths of a second apart; else every curve
  // shares one time axis (so interpolation meets the sample times exactly).
  bool ClockSteps = true;
};

// The injection's start, within half a second of 0 (what the alignment finds).
inline double InjectionStart(int injection) {
  return 0.1 * static_cast<double>((injection * 37) % 11 - 5);
}

// Injection n's cell text: a blank ("0") every ninth, else a dilution position 1..8.
inline std::string ConcentrationText(int injection) {
  const int place = (injection - 1) % 9;
  return place == 0 ? "0" : std::to_string(place);
}

// Response of flow cell fc in injection n at time t of the cycle's own clock.
inline double Response(const PipelineRunDesign& d, int fc, int injection, double t,
                       uint64_t& noise) {
  noise ^= noise << 13;
  noise ^= noise >> 7;
  noise ^= noise << 17;
  const double jitter = 0.2 * (static_cast<double>(noise >> 11) * 0x1.0p-53 - 0.5);
  const double s = InjectionStart(injection);
  const double e = s + 120.0;
  double y = 1000.0 * fc + 15.0 * std::sin(0.7 * injection) + 0.01 * t + jitter;
  if (t >= s && t < e) y += 40.0 + 3.0 * fc;  // the bulk jump of the injected buffer
  const int place = (injection - 1) % 9;
  if (fc > 1 && place > 0 && d.FlowCells > 1) {
    const double conc = 1e-6 / std::pow(2.0, place - 1);
    const double plateau = 50.0 * fc * conc / (conc + 1e-7);
    if (t >= s && t < e)
      y += plateau * (1.0 - std::exp(-0.05 * (t - s)));
    else if (t >= e)
      y += plateau * (1.0 - std::exp(-0.05 * 120.0)) * std::exp(-0.01 * (t - e));
  }
  return y;
}

// Repeated and backward times, and hidden points, in some of the curves.
inline void MakeIrregular(StageBuffer& raw, int c) {
  auto x = raw.X(c);
  auto flags = raw.PointFlags(c);
  const size_t n = x.size();
  if (c % 5 == 2)
    for (size_t j = 10; j < n; j += 50) x[j] = x[j - 1];
  if (c % 7 == 3 && n > 102) std::swap(x[100], x[101]);
  if (c % 3 == 1)
    for (size_t j = 5; j < n; j += 13) flags[j] = 8 + static_cast<int32_t>(j % 5);
}

// Fills the loaded slot as a reader would and marks the data loaded. False when the store
// refused the slot.
inline bool LoadPipelineRun(Analysis& a, const PipelineRunDesign& d) {
  const int curves = d.Injections * d.FlowCells;
  CurveStore& store = a.Store;
  store.FreeStagesFrom(StageRaw);
  if (!store.AllocateStage(StageRaw, curves, d.Points)) return false;
  StageBuffer& raw = store.Raw();
  uint64_t noise = 0x9E3779B97F4A7C15ull;
  for (int n = 1; n <= d.Injections; ++n) {
    for (int fc = 1; fc <= d.FlowCells; ++fc) {
      const int c = (n - 1) * d.FlowCells + fc - 1;
      const auto cc = static_cast<size_t>(c);
      const double clock = d.ClockSteps ? 0.01 * (c % 7) : 0.0;
      auto x = raw.X(c);
      auto y = raw.Y(c);
      for (int j = 0; j < d.Points; ++j) {
        const auto jj = static_cast<size_t>(j);
        x[jj] = d.FirstTime + d.Interval * j + clock;
        y[jj] = Response(d, fc, n, x[jj], noise);
      }
      if (d.Irregular) MakeIrregular(raw, c);
      raw.PointCount[cc] = d.Points;
      store.Info().FlowCell[cc] = fc;
      store.Info().Injection[cc] = n;
      store.Info().SampleInterval[cc] = d.Interval;
    }
  }
  // Curves on one clock read one row of times, as after a load.
  store.ShareEqualTimeRows(StageRaw);
  a.DataLoaded = true;
  a.Tools.AllPointEnabled = true;
  a.Tools.DespikeEnabled = true;
  a.Tools.DespikeChecked = d.Despike;
  LayoutScheme(a);
  return true;
}

// The settings of the run: the injection tables and the stages.
inline std::vector<ControlSetting> PipelineRunSettings(const Analysis& a,
                                                       const PipelineRunDesign& d) {
  std::vector<ControlSetting> s;
  auto add = [&s](std::string name, std::string value) {
    s.push_back({std::move(name), std::move(value), "pipeline run"});
  };
  add("StockConcBox", "1u");
  add("DilutionBox", "2");
  const int rows = a.Page.Data.Rows();
  for (int n = 1; n <= d.Injections; ++n) {
    const std::string cell = CellName(InjectionCell(n, rows));
    add("SchemeGrid[" + cell + "]", ConcentrationText(n));
    add("AnalyteSchemeGrid[" + cell + "]", "1");
  }
  if (d.UsualStages) {
    add("StartZeroBox", "-50");
    add("StopZeroBox", "-5");
    add("ZeroCheck", "1");
    add("StartAlignBox", "-10");
    add("StopAlignBox", "10");
    add("AlignCheck", "1");
    add("Ref1Button", "1");
    add("BlankClosestButton", "1");
    add("StartBoundBox", "100");
    add("StopBoundBox", "115");
    add("BoundCheck", "1");
  }
  for (const std::string& line : d.Extra) {
    const size_t eq = line.find('=');
    add(line.substr(0, eq), eq == std::string::npos ? "" : line.substr(eq + 1));
  }
  return s;
}

// Loads the run and applies its settings (which runs the pipeline once). Empty on success,
// else what went wrong.
inline std::string PreparePipelineRun(Analysis& a, const PipelineRunDesign& d) {
  if (!LoadPipelineRun(a, d)) return "the store refused the loaded slot";
  std::string error;
  if (!ApplySettings(a, PipelineRunSettings(a, d), error)) return error;
  return {};
}

// A 64-bit FNV-1a digest of bytes.
struct Digest {
  uint64_t value = 0xcbf29ce484222325ull;
  template <typename T>
  void Add(const T* data, size_t count) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    for (size_t i = 0; i < count * sizeof(T); ++i) {
      value ^= bytes[i];
      value *= 0x100000001b3ull;
    }
  }
  template <typename V>
  void AddAll(const V& v) {
    Add(v.data(), v.size());
  }
};

// Every row of a point table the slot was made for, in curve order, as the curves read
// them (a curve that reads no row of a shared table reads zeros).
template <typename T>
void AddRows(Digest& d, const StageBuffer& s, const SlotTable<T>& table) {
  const auto cap = static_cast<size_t>(s.Capacity);
  if (table.empty()) return;
  const std::vector<T> zeros(cap, T{});
  for (size_t c = 0; c < s.RowCount(); ++c)
    d.Add(table.HasRow(c) ? table.data() + table.RowOf(c) * cap : zeros.data(), cap);
}

// Digest of everything a slot holds: its shape, the per-curve tables and every place of
// the four point tables (the places past a curve's points included).
inline uint64_t SlotDigest(const StageBuffer& s) {
  Digest d;
  d.Add(&s.CurveCount, 1);
  d.Add(&s.Capacity, 1);
  d.AddAll(s.PointCount);
  d.AddAll(s.RawCurve);
  d.AddAll(s.CurveFlags);
  AddRows(d, s, s.XData);
  AddRows(d, s, s.YData);
  AddRows(d, s, s.PointFlagData);
  // A slot that stores no indices holds the numbers 0 .. Capacity - 1 on every row.
  if (s.IdentityIndices()) {
    for (size_t c = 0; c < s.RowCount(); ++c) d.AddAll(s.IdentityRow);
  } else {
    AddRows(d, s, s.RawPointIndexData);
  }
  return d.value;
}

// The digest of every slot of the analysis.
using SlotDigests = std::array<uint64_t, kSlotCount>;
inline SlotDigests DigestsOfSlots(const Analysis& a) {
  SlotDigests d{};
  for (int k = 0; k < kSlotCount; ++k) d[static_cast<size_t>(k)] = SlotDigest(a.Store.Slot(k));
  return d;
}

}  // namespace delvorin::bench
