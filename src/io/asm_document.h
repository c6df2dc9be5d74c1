// An analysis as one Allotrope Simple Model (ASM) JSON document of the binding affinity
// analyzer schema, for notebooks and LIMS that import ASM: per data file a technique
// document with one measurement document per loaded curve (asm_measurements.h), the
// bound responses as report points, one processed data document per fitted result
// (asm_fits.h) with the processing that made it (asm_processing.h).
//
// A batch analyses its files one at a time and keeps each file's part (AsmRun); the document
// is put together once every file has run, in the order of the files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace delvorin {

class Analysis;

// The manifest the document names.
inline constexpr const char* kAsmManifest =
    "http://purl.allotrope.org/manifests/binding-affinity-analyzer/WD/2024/12/"
    "binding-affinity-analyzer.manifest";

// One analysed data file's technique document; none when nothing was loaded.
struct AsmRun {
  std::shared_ptr<const nlohmann::ordered_json> document;
  std::string dataFile;  // the file the curves came from
};

// A run as text and back, for a run made in another process: the text is empty for a run
// without a document. The numbers are written in their shortest exact form, so they come back
// as they were.
std::string AsmRunText(const AsmRun& run);
AsmRun AsmRunOfText(const std::string& text, const std::string& dataFile);

// What a run was made from. runIndex (from 1) labels its identifiers ("Run2_Cycle3_...").
struct AsmSource {
  std::string methodFile;  // the method the data were analysed with ("" for none)
  int runIndex = 1;
};

// The technique document of the analysis as it stands. Reading the results shows each
// Kinetics flow cell in turn, so the analysis is not const; it is left as it was found.
AsmRun MakeAsmRun(Analysis& a, const AsmSource& source);

// The whole document of the runs (runs without a document are left out), as text.
// outputPath names the file the text goes to ("ASM file identifier"); methodFile is the
// method of a batch ("" for none), which a document of several data files names as its
// source file.
std::string AsmDocumentText(const std::vector<AsmRun>& runs, const std::string& outputPath,
                            const std::string& methodFile);

// Writes the document of the runs to path (beside it first, then renamed into place). False,
// with a message in error, when no run has a document or the file cannot be written.
bool WriteAsmFile(const std::string& path, const std::vector<AsmRun>& runs,
                  const std::string& methodFile, std::string& error);

}  // namespace delvorin
