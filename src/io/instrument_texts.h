// The small text streams of instrument result files: key=value lines, the event log, the
// flow-cell label, the cycle history and the unit of the concentrations.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io/compound_document.h"

namespace delvorin::instrument {

// The value of key in "key=value" lines ("" when no line has that key).
std::string KeyValue(std::string_view text, std::string_view key);

// The value of the event-log records of a code ("F0;28;f50" gives 50 for code 28): the
// first record of that code, read from the third byte on; nothing when there is none.
std::optional<double> EventValue(std::string_view log, int code);

// The sample injection of a cycle's event log: the time of its first injection start
// record (code 33) and of the first injection stop record (code 34) after it, in seconds
// ("F109800;33;..." starts at 109.8 s); nothing when the log records no such pair.
std::optional<std::pair<double, double>> InjectionOfEventLog(std::string_view log);

// One sample injection of a cycle's event log: an injection start record (code 33) whose
// label field names a sample ("iSample 2"), and the first stop record (code 34) after it.
struct SampleInjection {
  double start = 0;  // s
  double end = 0;    // s
  int sample = 0;    // the number the label gives the sample ("Sample 2": 2), 0 for none
};
// Every sample injection of the log, in order. Injections of anything else (regeneration,
// the reagents of an immobilisation) carry no sample label and are not among them.
std::vector<SampleInjection> SampleInjectionsOfEventLog(std::string_view log);

// The reference flow cell of a subtracted curve's "Labels" stream ("Subtracted Fc=4-3"
// gives 3); 0 for any other label.
int ReferenceOfLabels(std::string_view labels);

// The flow cell of a "Labels" stream ("Sensorgram Fc=3"): the digit after "Fc=", 1 when the
// label names none, 0 for a digit the program has no flow cell for.
int FlowCellOfLabels(std::string_view labels);

// The cycle number of a "_History" stream ("Cycle" and the number from its seventh
// character on), or nothing.
std::optional<int> CycleOfHistory(std::string_view history);

// The prefix letter of the file's concentrations from a "ConcUnit" value ("nM" gives 'n',
// the micro sign 'u'); 0 for a one-character unit or none.
char UnitLetter(std::string_view concUnit);

// A concentration text with the file's unit: "250" with 'n' gives "250n". A number in
// exponent form is taken as mol/l and given its own prefix ("2.5e-7" gives "250n"); a text
// that already has a prefix, is 0 or unreadable stays as it is.
std::string ApplyUnitLetter(std::string_view text, char letter);

// Entries in numeric order of their names' numbers ("_Curve 2" before "_Curve 10").
void SortByNumber(std::vector<TCompoundFile::Entry>& entries);
// Entries in text order of their names, regardless of letter case.
void SortByName(std::vector<TCompoundFile::Entry>& entries);

// True when text contains word, regardless of letter case.
bool ContainsNoCase(std::string_view text, std::string_view word);

}  // namespace delvorin::instrument
