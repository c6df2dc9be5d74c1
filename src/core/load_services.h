// What a load does to the analysis around the reader: the reset to a fresh analysis, the
// default time windows, the injection table entries that readers write, the labels of spot
// instruments and the merge of two injection tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace delvorin {

class Analysis;

// Returns the analysis to the state of a freshly started program (every switch off, every
// page at its start values, the injection tables empty and hidden) while the loaded curves
// stay in memory until the next read replaces them.
void ResetAnalysis(Analysis& a);

// Every empty time-window box gets a default. Where the injection is known (recorded by the
// file or found at the data's bulk steps, Analysis::Injection) the windows follow it
// (InjectionWindow); otherwise they are fractions of the loaded data's time range: the
// start boxes the first quarter mark, the stop boxes the half mark, the injection-end box
// the third quarter mark. Boxes holding any text keep it.
void DefaultTimeWindows(Analysis& a);

// Writes each loaded curve's concentration into its injection's cell (exponent form), for
// the text tables that carry a concentration row; every analyte cell becomes "1".
void ConcentrationsToScheme(Analysis& a);

// A reader that knows sample names fills injection i's cells: name "0" marks a blank, "d" a
// solvent standard; another name is looked up in (or added to) the analyte table and its
// number goes into the Compound page cell, the concentration text into the Data page cell.
void SetSchemeEntry(Analysis& a, int injection, std::string_view name, std::string_view weight,
                    std::string_view concentration);

// Flow-cell captions of the selectors, the reference buttons, the ligand table and the fit
// tabs: "Spot 1", "Spot 2", "Spot R" for mode 1, "Fc 1".."Fc 4" otherwise.
void RelabelForInstrument(Analysis& a, int mode);

// The analyte selector: "All analytes" and the names of the analyte table, the first chosen.
void RefillAnalyteList(Analysis& a);

// The injection tables and analyte rows kept while a second file is read for a merge.
struct SchemeMergeLists {
  struct Cell {
    std::string text;
    uint32_t flags = 0;
  };
  std::vector<Cell> concentrations;                            // by injection - 1
  std::vector<Cell> analytes;                                  // by injection - 1
  std::vector<std::pair<std::string, std::string>> compounds;  // name, molecular weight
  int oldInjections = 0;                                       // largest injection of the data kept
  int oldCompounds = 0;                                        // analyte rows before the read
};

// Before the read: the tables of the loaded data.
SchemeMergeLists SaveSchemeForMerge(Analysis& a);
// After a successful read (before the curves are joined): appends the tables as the new
// file left them, then rebuilds both injection tables and the analyte table from the lists.
// The new injections follow the old ones; their analyte numbers follow the old analytes.
void MergeScheme(Analysis& a, SchemeMergeLists lists, int newInjections);

}  // namespace delvorin
