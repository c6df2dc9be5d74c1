// The groups of lines of the method file, each written and read by the file that owns the
// settings concerned. The writer calls the group writers in the file's line order; the
// reader's key table calls the key readers.
#pragma once

#include <string>
#include <string_view>

#include "io/method_text.h"

namespace delvorin {

class Analysis;

// ---- Writing (each appends its lines, in file order, to out) ----

// Source or data file, instrument, injection end, stock and dilution, row count,
// temperature, flow rate, the scheme grid, Zero, Crop, Average, Align with its time zeros,
// Reference. The data file is named for a method saved at methodPath (as it stands when
// that is empty).                                                (method_run_lines.cpp)
void WriteRunLines(std::string& out, const Analysis& a, std::string_view methodPath = {});
// DMSO window and type, standards source, standards, rejected.  (method_solvent_lines.cpp)
void WriteSolventLines(std::string& out, const Analysis& a);
// Blank, excluded blanks, despike, all points, selectors, ligand names, weights and
// colours, the analytes and their scheme, multiply, divide.     (method_compound_lines.cpp)
void WriteCompoundLines(std::string& out, const Analysis& a);
// Result graph switches and property records, point labels.   (method_result_lines.cpp)
void WriteResultLines(std::string& out, const Analysis& a);
// Bound window and table.                                      (method_solvent_lines.cpp)
void WriteBoundLines(std::string& out, const Analysis& a);
// Affinity blocks, percent calc, kinetics lines, fit control and options, the kinetic
// parameter lines of every curve.                              (method_fit_lines.cpp)
void WriteFitLines(std::string& out, const Analysis& a);
// Hidden curves and the embedded data ("Input data:" section or "Input bin 1:").
//                                                              (method_data_lines.cpp)
void WriteDataLines(std::string& out, const Analysis& a);

// "File size:" and "File checksum:" of the named data file.   (method_data_check.cpp)
void WriteDataCheckLines(std::string& out, const Analysis& a);

// ---- Reading: one reader per key of the table in method_reader.cpp ----
// line is the whole line without its end, v its value (two characters after the first
// ":"). A reader that reads further lines takes them from s.text; one that meets a line
// that does not belong to it puts it back (s.text.Seek) so that it is read as a key line.

// Reads every setting line from the text's position to its end.  (method_reader.cpp)
void ReadMethodSettings(MethodReadState& s);

using MethodKeyReader = void (*)(MethodReadState& s, std::string_view line, std::string_view v);

// method_run_lines.cpp
void ReadDataKey(MethodReadState&, std::string_view, std::string_view);
void ReadSourceKey(MethodReadState&, std::string_view, std::string_view);
void ReadInstrumentKey(MethodReadState&, std::string_view, std::string_view);
void ReadInjEndKey(MethodReadState&, std::string_view, std::string_view);
void ReadStockKey(MethodReadState&, std::string_view, std::string_view);
void ReadDilutionKey(MethodReadState&, std::string_view, std::string_view);
void ReadRowCountKey(MethodReadState&, std::string_view, std::string_view);
void ReadConcUnitKey(MethodReadState&, std::string_view, std::string_view);
void ReadTemperatureKey(MethodReadState&, std::string_view, std::string_view);
void ReadFlowRateKey(MethodReadState&, std::string_view, std::string_view);
void ReadRowsKey(MethodReadState&, std::string_view, std::string_view);
void ReadColsKey(MethodReadState&, std::string_view, std::string_view);
void ReadGridKey(MethodReadState&, std::string_view, std::string_view);
void ReadZeroKey(MethodReadState&, std::string_view, std::string_view);
void ReadCropKey(MethodReadState&, std::string_view, std::string_view);
void ReadAverageKey(MethodReadState&, std::string_view, std::string_view);
void ReadAlignKey(MethodReadState&, std::string_view, std::string_view);
void ReadTimeZeroKey(MethodReadState&, std::string_view, std::string_view);
void ReadReferenceKey(MethodReadState&, std::string_view, std::string_view);
// method_data_check.cpp
void ReadFileSizeKey(MethodReadState&, std::string_view, std::string_view);
void ReadFileChecksumKey(MethodReadState&, std::string_view, std::string_view);
// After the read: when the data file loaded is not the one the method names by size and
// checksum, tells the user and marks the stored kinetic fits as made on other data.
void CheckNamedDataFile(MethodReadState& s);
// "AutoWindow: DMSO": the solvent window was never set by the user.
void ReadAutoWindowKey(MethodReadState&, std::string_view, std::string_view);
// method_solvent_lines.cpp
void ReadDmsoSourceKey(MethodReadState&, std::string_view, std::string_view);
void ReadDmsoKey(MethodReadState&, std::string_view, std::string_view);
void ReadStandardsKey(MethodReadState&, std::string_view, std::string_view);
void ReadRejectedKey(MethodReadState&, std::string_view, std::string_view);
// method_compound_lines.cpp
void ReadBlankKey(MethodReadState&, std::string_view, std::string_view);
void ReadExcludeKey(MethodReadState&, std::string_view, std::string_view);
void ReadSpikeKey(MethodReadState&, std::string_view, std::string_view);
void ReadShowAllKey(MethodReadState&, std::string_view, std::string_view);
void ReadSelAnalyteKey(MethodReadState&, std::string_view, std::string_view);
void ReadSelFcKey(MethodReadState&, std::string_view, std::string_view);
void ReadScaleKey(MethodReadState&, std::string_view, std::string_view);
void ReadMultiplyKey(MethodReadState&, std::string_view, std::string_view);
void ReadDivideKey(MethodReadState&, std::string_view, std::string_view);
void ReadLigandKey(MethodReadState&, std::string_view, std::string_view);
void ReadLigandWeightKey(MethodReadState&, std::string_view, std::string_view);
void ReadFcColourKey(MethodReadState&, std::string_view, std::string_view);
// method_fit_lines.cpp
void ReadKineticsKey(MethodReadState&, std::string_view, std::string_view);
void ReadFitControl1Key(MethodReadState&, std::string_view, std::string_view);
void ReadFitControl2Key(MethodReadState&, std::string_view, std::string_view);
void ReadFitOptionsKey(MethodReadState&, std::string_view, std::string_view);
// "CiShown: K A": the "95 % CI" choices of the Kinetics and Affinity pages.
void ReadCiShownKey(MethodReadState&, std::string_view, std::string_view);
// One of the block keys of kinetic_record.h, KinConc to KinA0 and the later KinKa2 to KinDrift (the
// block follows from the key).
void ReadKineticBlockKey(MethodReadState&, std::string_view, std::string_view);
// "KinParam": the tail of the record whose parameter lines were just read (covariance, sum
// of squares, model type, table row).
void ReadKineticTailKey(MethodReadState&, std::string_view, std::string_view);
// method_step_lines.cpp: a single-cycle flow cell's steps, and a curve's own steps.
void ReadStepsKey(MethodReadState&, std::string_view, std::string_view);
void ReadCurveStepsKey(MethodReadState&, std::string_view, std::string_view);
// method_data_lines.cpp
void ReadHideKey(MethodReadState&, std::string_view, std::string_view);
// method_compound_lines.cpp
void ReadAnalytesKey(MethodReadState&, std::string_view, std::string_view);
// method_solvent_lines.cpp
void ReadBoundKey(MethodReadState&, std::string_view, std::string_view);
// method_fit_lines.cpp
void ReadAffinityFitKey(MethodReadState&, std::string_view, std::string_view);
void ReadPercentCalcKey(MethodReadState&, std::string_view, std::string_view);
// method_result_lines.cpp
void ReadPointLabelsKey(MethodReadState&, std::string_view, std::string_view);
void ReadResultGraphsKey(MethodReadState&, std::string_view, std::string_view);
void ReadResultPropsKey(MethodReadState&, std::string_view, std::string_view);

}  // namespace delvorin
