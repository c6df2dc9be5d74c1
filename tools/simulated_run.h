// A simulated biosensor run, written as a titled-pair table and as the settings that
// describe its injections. Reproducible to the byte: a fixed generator, fixed arithmetic
// (our own exponential, no library transcendental functions) and fixed printf formats, so
// every machine and library version writes the same files.
//
// The run: four flow cells, flow cell 1 the reference (bulk steps and drift only), flow
// cells 2 to 4 with immobilised ligands that bind the analyte 1:1. Injections: a startup
// blank, a solvent (DMSO) calibration series, a dilution series of one analyte with blank
// injections between the samples, a replicate given as a literal concentration, a second
// solvent series and a closing blank. Every cycle runs 30 s of baseline, 90 s of injection
// and 180 s of dissociation, sampled once a second.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace delvorin::simulation {

// The true 1:1 constants of one flow cell (flow cell 1 binds nothing).
struct Surface {
  double ka = 0;    // association rate constant, 1/(M s)
  double kd = 0;    // dissociation rate constant, 1/s
  double rmax = 0;  // capacity, RU
};

inline constexpr int kFlowCells = 4;
inline constexpr std::array<Surface, kFlowCells> kSurfaces = {{
    {0, 0, 0},
    {2.0e5, 5.0e-3, 45.0},
    {2.0e5, 5.0e-3, 110.0},
    {8.0e4, 1.2e-3, 70.0},
}};

inline constexpr double kStockConcentration = 400e-9;  // M, dilution position 1
inline constexpr double kDilutionFactor = 2;
inline constexpr int kSchemeRows = 8;

enum class InjectionKind { Blank, Solvent, Sample };

struct Injection {
  InjectionKind kind = InjectionKind::Blank;
  double bulk = 0;           // bulk step of the reference flow cell, RU
  int dilutionPosition = 0;  // samples: 1 = stock; 0 when the concentration is literal
  double concentration = 0;  // samples: M
  std::string schemeText;    // what the injection table holds for it
};

// The injections in run order (injection n is element n - 1).
std::vector<Injection> RunInjections();

// The whole table, lines ended CR LF, as the titled-pair reader reads it.
std::string SimulatedRunTable();

// NAME=VALUE lines (and # comments) that describe the injections through the Data page's
// controls: rows, stock concentration, dilution factor and one injection table cell each.
std::string SimulatedRunSettings();

}  // namespace delvorin::simulation
