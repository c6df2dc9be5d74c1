/*
 * Builds the ASM output in two stages. MakeAsmRun turns one analysed data file into a technique
 * document, and AsmDocumentText later joins every run's document under one aggregate with a data
 * system document. Within a run, the measurement documents are built first, one per loaded curve.
 * The report points and each fit document then get a copy of the same data processing document,
 * and each fit is hung on the measurement of the first curve it used. A run keeps its document
 * behind a shared pointer to const JSON, so it can be held, turned into text and parsed back.
 * WriteAsmFile refuses to write when no run has a document.
 */
#include "io/asm_document.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "core/analysis.h"
#include "core/build_info.h"
#include "core/results/result_rows.h"
#include "io/asm_fits.h"
#include "io/asm_measurements.h"
#include "io/asm_processing.h"
#include "io/asm_values.h"
#include "io/titled_pairs_writer.h"

namespace delvorin {

namespace {

using asm_json::Json;

// The data file's last change stands for the time of the measurement, which no reader gives
// us; a file that cannot be asked (data inside a method, a file since moved) gives the
// time of writing.
std::string MeasurementTime(const std::string& dataFile, bool& fromFile) {
  // The error_code overload of last_write_time reports a missing or unreadable file through ec
  // instead of throwing, so a moved data file only changes which time is written.
  std::error_code ec;
  const auto changed = std::filesystem::last_write_time(dataFile, ec);
  // An empty path counts as no file whatever ec says; fromFile tells the caller which of the two
  // times was used.
  fromFile = !ec && !dataFile.empty();
  if (!fromFile) return asm_json::IsoTime(std::time(nullptr));
  // file_clock and system_clock need not share an epoch, so the time goes through to_sys before it
  // becomes a time_t.
  const auto sys = std::chrono::file_clock::to_sys(changed);
  return asm_json::IsoTime(std::chrono::system_clock::to_time_t(sys));
}

// Only the last path component is kept; a path that ends in a separator gives an empty name.
std::string FileName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// Each result row's document goes into the measurement document of the first curve its fit
// used, naming every curve it used as its sources.
void AttachFits(Analysis& a, const std::string& runLabel, const Json& processing,
                Json& measurements) {
  // A row whose fit used no loaded curve has no measurement to hang on, so it is skipped.
  for (const ResultRow& row : CollectResultRows(a)) {
    const std::vector<int> curves = asm_json::FitCurves(a, row);
    if (curves.empty()) continue;
    std::vector<std::string> sources;
    for (int c : curves) sources.push_back(asm_json::MeasurementIdentifier(a, runLabel, c));
    // For example, label Run2, flow cell 3 and Kinetics row 1 give "Run2_FlowCell3_Kinetics_Row1";
    // an affinity row takes its analyte number instead.
    const std::string id = runLabel + "_FlowCell" + std::to_string(row.FlowCell) +
                           (row.IsAffinity() ? "_Affinity_Analyte" + std::to_string(row.Analyte)
                                             : "_Kinetics_Row" + std::to_string(row.AnalyteRow));
    Json fit = asm_json::FitDocument(row, id, sources, a.ConcentrationUnit);
    fit["data processing document"] = processing;
    // The curve number indexes the measurements directly because MeasurementDocuments makes one
    // document per raw curve, in curve order. operator[] creates the aggregate and its array when
    // the curve had no report points.
    measurements[static_cast<size_t>(curves.front())]["processed data aggregate document"]
                ["processed data document"]
                    .push_back(std::move(fit));
  }
}

}  // namespace

AsmRun MakeAsmRun(Analysis& a, const AsmSource& source) {
  AsmRun run;
  run.dataFile = a.DataFilePath;
  const std::string label = "Run" + std::to_string(source.runIndex);
  Json measurements = asm_json::MeasurementDocuments(a, label);
  // With no measurements the run keeps no document, and AsmDocumentText and WriteAsmFile then
  // leave it out.
  if (measurements.empty()) return run;
  const Json processing = asm_json::DataProcessingDocument(a);
  // The report points were made by the same processing.
  for (Json& m : measurements) {
    // Only measurements with bound report points have this aggregate. This pass runs before
    // AttachFits, so it reaches the report points alone; the fits get the same processing there.
    auto pd = m.find("processed data aggregate document");
    if (pd != m.end())
      for (Json& d : (*pd)["processed data document"]) d["data processing document"] = processing;
  }
  AttachFits(a, label, processing, measurements);
  Json aggregate = Json::object();
  bool timeFromFile = false;
  aggregate["measurement time"] = MeasurementTime(a.DataFilePath, timeFromFile);
  if (!source.methodFile.empty())
    aggregate["analytical method identifier"] = FileName(source.methodFile);
  aggregate["measurement document"] = std::move(measurements);
  Json custom = Json::object();
  custom["data file"] = a.DataFilePath;
  if (!a.LoadedReader.empty()) custom["reader"] = a.LoadedReader;
  // Records which of the two times "measurement time" holds, since both are written the same way.
  custom["measurement time source"] =
      timeFromFile ? "the data file's last change" : "the time of writing";
  aggregate["custom information document"] = std::move(custom);
  Json technique = Json::object();
  technique["measurement aggregate document"] = std::move(aggregate);
  run.document = std::make_shared<const Json>(std::move(technique));
  return run;
}

std::string AsmRunText(const AsmRun& run) {
  // A run without a document gives "", which AsmRunOfText reads back as a run without a document.
  return run.document ? run.document->dump() : "";
}

AsmRun AsmRunOfText(const std::string& text, const std::string& dataFile) {
  AsmRun run;
  run.dataFile = dataFile;
  // Json::parse throws on text that is not JSON, and the exception leaves this function.
  if (!text.empty()) run.document = std::make_shared<const Json>(Json::parse(text));
  return run;
}

std::string AsmDocumentText(const std::vector<AsmRun>& runs, const std::string& outputPath,
                            const std::string& methodFile) {
  Json techniques = Json::array();
  std::vector<std::string> files;
  // The file list only counts runs that contribute a document, so the source choice below ignores
  // empty runs.
  for (const AsmRun& run : runs)
    if (run.document) {
      techniques.push_back(*run.document);
      files.push_back(run.dataFile);
    }
  // The source is the data file, or for several the method that analysed them all.
  const std::string source = files.size() == 1 || methodFile.empty()
                                 ? (files.empty() ? std::string() : files.front())
                                 : methodFile;
  // For example, one run names its own data file; two runs with a method file name that method;
  // two runs without one name the first data file.
  Json system = Json::object();
  system["ASM file identifier"] = FileName(outputPath);
  system["data system instance identifier"] = "N/A";
  system["file name"] = FileName(source);
  system["UNC path"] = source;
  system["ASM converter name"] = "Delvorin";
  system["ASM converter version"] = std::string(ProjectVersion());
  system["software name"] = "Delvorin";
  system["software version"] = std::string(ProjectVersion());
  Json aggregate = Json::object();
  aggregate["binding affinity analyzer document"] = std::move(techniques);
  aggregate["data system document"] = std::move(system);
  Json document = Json::object();
  document["$asm.manifest"] = kAsmManifest;
  document["binding affinity analyzer aggregate document"] = std::move(aggregate);
  // Texts from files are not always UTF-8 (Latin-1 units, names): such bytes are replaced
  // rather than failing the whole document.
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool WriteAsmFile(const std::string& path, const std::vector<AsmRun>& runs,
                  const std::string& methodFile, std::string& error) {
  bool any = false;
  // Stops checking once one run has a document.
  for (const AsmRun& run : runs) any = any || run.document != nullptr;
  if (!any) {
    error = "no data were loaded: there is nothing to write";
    return false;
  }
  // The whole text is built before anything is written.
  if (!WriteTextFileAtomically(path, AsmDocumentText(runs, path, methodFile))) {
    error = "cannot write \"" + path + "\"";
    return false;
  }
  return true;
}

}  // namespace delvorin
