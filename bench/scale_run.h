// A simulated array-style run for the scale benchmark: cycles of four flow cells (flow cell
// 1 the reference), every ninth cycle a blank and the others a two-fold dilution series of
// one analyte binding 1:1 (ka 1e5 1/Ms, kd 1e-2 1/s), 0.1 s sampling over 300 s, written as
// the titled pair table an instrument exports ("Fc=2 - 17_X", "Fc=2 - 17_Y"). The settings
// file describes the injections and switches on the everyday chain (zero, align, reference,
// closest blank, bound), the affinity fit and a global "ka kd" model on flow cells 2 to 4.
// bench/scale_lmfit.py reads the same file and follows the same rules (keep them in step).
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/scheme.h"

namespace delvorin::bench {

struct ScaleDesign {
  int Cycles = 250;
  int FlowCells = 4;
  int Points = 3001;
  double FirstTime = -60.0;
  double Interval = 0.1;
  double Stock = 1e-6;  // mol/l, dilution position 1
  double InjectionLength = 120.0;
  double Ka = 1e5;
  double Kd = 1e-2;
  int Curves() const { return Cycles * FlowCells; }
};

// Cycle n's injection starts within half a second of 0 (the alignment finds it).
inline double ScaleInjectionStart(int cycle) {
  return 0.1 * static_cast<double>((cycle * 37) % 11 - 5);
}

// Dilution position of cycle n: 0 for a blank (every ninth), else 1..8.
inline int ScalePlace(int cycle) {
  return (cycle - 1) % 9;
}

// The 1:1 binding response with a bulk jump, a slow drift and a little noise.
struct ScaleResponse {
  const ScaleDesign& d;
  uint64_t noise = 0x9E3779B97F4A7C15ull;

  double Jitter() {
    noise ^= noise << 13;
    noise ^= noise >> 7;
    noise ^= noise << 17;
    return 0.2 * (static_cast<double>(noise >> 11) * 0x1.0p-53 - 0.5);
  }

  double At(int fc, int cycle, double t) {
    const double s = ScaleInjectionStart(cycle);
    const double e = s + d.InjectionLength;
    double y = 1000.0 * fc + 0.01 * t + Jitter();
    if (t >= s && t < e) y += 40.0 + 3.0 * fc;
    const int place = ScalePlace(cycle);
    if (fc < 2 || place == 0) return y;
    const double conc = d.Stock / std::ldexp(1.0, place - 1);
    const double rmax = 20.0 * fc;
    const double kobs = d.Ka * conc + d.Kd;
    const double req = rmax * d.Ka * conc / kobs;
    if (t >= s && t < e) return y + req * (1.0 - std::exp(-kobs * (t - s)));
    if (t >= e)
      return y + req * (1.0 - std::exp(-kobs * d.InjectionLength)) * std::exp(-d.Kd * (t - e));
    return y;
  }
};

inline void AppendNumber(std::string& line, double v, std::chars_format format, int precision) {
  char text[40];
  const auto r = std::to_chars(text, text + sizeof text, v, format, precision);
  line.append(text, static_cast<size_t>(r.ptr - text));
}

// Writes the run; false when the file cannot be written.
inline bool WriteScaleRun(const ScaleDesign& d, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::string line;
  for (int n = 1; n <= d.Cycles; ++n)
    for (int fc = 1; fc <= d.FlowCells; ++fc) {
      const std::string title = "261214a Fc=" + std::to_string(fc) + " - " + std::to_string(n);
      line += (line.empty() ? "" : "\t") + title + "_X\t" + title + "_Y";
    }
  line += "\r\n";
  bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
  ScaleResponse response{d};
  for (int j = 0; j < d.Points && ok; ++j) {
    line.clear();
    for (int n = 1; n <= d.Cycles; ++n)
      for (int fc = 1; fc <= d.FlowCells; ++fc) {
        // Each curve's clock starts a few hundredths of a second apart.
        const int c = (n - 1) * d.FlowCells + fc - 1;
        const double x = d.FirstTime + d.Interval * j + 0.01 * (c % 7);
        if (c > 0) line += '\t';
        AppendNumber(line, x, std::chars_format::fixed, 2);
        line += '\t';
        AppendNumber(line, response.At(fc, n, x), std::chars_format::general, 7);
      }
    line += "\r\n";
    ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
  }
  return std::fclose(f) == 0 && ok;
}

// The settings of the job, as NAME=VALUE lines for --settings.
inline std::string ScaleSettings(const ScaleDesign& d) {
  constexpr int kRows = 8;
  std::string s = "RowUpDown=8\nStockConcBox=1u\nDilutionBox=2\n";
  for (int n = 1; n <= d.Cycles; ++n) {
    const std::string cell = CellName(InjectionCell(n, kRows));
    s += "SchemeGrid[" + cell + "]=" + std::to_string(ScalePlace(n)) + "\n";
  }
  s += "StartZeroBox=-50\nStopZeroBox=-5\nZeroCheck=1\n"
       "StartAlignBox=-10\nStopAlignBox=10\nAlignCheck=1\n"
       "Ref1Button=1\nBlankClosestButton=1\n"
       "InjEndBox=120\nStartBoundBox=100\nStopBoundBox=115\nBoundCheck=1\n";
  for (int tab = 1; tab < d.FlowCells; ++tab)
    s += "FitFcTab=" + std::to_string(tab) + "\nFitCheck=1\nKinFcTab=" + std::to_string(tab) +
         "\nKinkakdButton=1\n";
  return s;
}

}  // namespace delvorin::bench
