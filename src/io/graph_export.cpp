/*
 * Turns Result graphs into export text and files. GraphDataFileText and CopyGraphDataText look the
 * graph up with ResultGraphAt, return empty text when no drawn curve has a point, then choose the
 * layout: binding graphs go to BindingGraphText, trend graphs to the trend file or copy text, and
 * sensorgrams to the titled pair table (file type 2) or the keyed table. ExportResultGraphs walks
 * every graph of the Result page, names each file after its position, kind and cell, and writes it
 * with WriteFileAtomically, stopping at the first file that fails.
 */
#include "io/graph_export.h"

#include <cstdio>
#include <filesystem>

#include "core/analysis.h"
#include "core/result/result_graph_spec.h"
#include "io/atomic_file.h"
#include "io/binding_export.h"
#include "io/graph_export_data.h"
#include "io/sensorgram_export.h"

namespace delvorin {

namespace {

// The kind of a Result graph in the batch export's file names.
const char* KindName(ResultKind kind) {
  switch (kind) {
    case ResultKind::Sensorgram:
      return "sensorgram";
    case ResultKind::SensorgramResidual:
      return "sensorgram-residual";
    case ResultKind::Affinity:
      return "affinity";
    case ResultKind::AffinityResidual:
      return "affinity-residual";
    case ResultKind::Trend:
      return "trend";
  }
  // Reached only for a value outside the listed kinds; such a graph's file is named "graph".
  return "graph";
}

// "fc2", "analyte1", "fc2-analyte1", or "all" for a graph of every flow cell and analyte.
std::string CellName(const ResultGraphSpec& graph) {
  std::string name;
  if (graph.FlowCell() >= 1) name = "fc" + std::to_string(graph.FlowCell());
  if (graph.AnalyteRow() >= 1) {
    if (!name.empty()) name += '-';
    name += "analyte" + std::to_string(graph.AnalyteRow());
  }
  // Each part is added only when its number is 1 or more: FlowCell 2 and AnalyteRow 1 give
  // "fc2-analyte1", and neither part gives "all".
  return name.empty() ? "all" : name;
}

std::string ExportFileName(const ResultGraphSpec& graph, int g) {
  char number[16];
  // g counts from 0, but files are numbered from 1 with at least two digits: index 2, an affinity
  // graph on flow cell 2, gives "03-affinity-fc2.txt".
  std::snprintf(number, sizeof number, "%02d", g + 1);
  return std::string(number) + "-" + KindName(graph.Kind) + "-" + CellName(graph) + ".txt";
}

}  // namespace

bool IsSensorgramExport(const ResultGraphSpec& graph) {
  return !graph.IsKdPlot && !graph.IsTrendPlot;
}

std::string SaveGraphDialogTitle(const ResultGraphSpec& graph) {
  return "Save " + graph.Title + " data";
}

std::vector<std::pair<std::string, std::string>> SaveGraphFileTypes(const ResultGraphSpec& graph) {
  if (!IsSensorgramExport(graph)) return {{"Binding data files (*.txt)", "*.txt"}};
  return {{"Delvorin text files (*.txt)", "*.txt"}, {"Biosensor data files (*.txt)", "*.txt"}};
}

std::string GraphDataFileText(const Analysis& a, int graph, int fileType, std::string_view today) {
  const ResultGraphSpec* spec = ResultGraphAt(a, graph);
  // An index with no graph, or drawn curves that are all empty, gives empty text. The binding test
  // comes before the trend test, so it decides for a graph flagged as both.
  if (!spec || LongestCurve(a, DrawnCurves(a, *spec)) < 1) return {};
  if (spec->IsKdPlot) return BindingGraphText(a, *spec);
  if (spec->IsTrendPlot) return TrendGraphFileText(a, *spec);
  // Any fileType other than kBiosensorFileType, kTextFileType included, gives the keyed table.
  if (fileType == kBiosensorFileType) return TitledPairTableText(a, *spec, today);
  return KeyedTableText(a, *spec);
}

std::string CopyGraphDataText(const Analysis& a, int graph) {
  const ResultGraphSpec* spec = ResultGraphAt(a, graph);
  if (!spec || LongestCurve(a, DrawnCurves(a, *spec)) < 1) return {};
  if (spec->IsKdPlot) return BindingGraphText(a, *spec);
  if (spec->IsTrendPlot) return TrendGraphCopyText(a, *spec);
  return SensorgramCopyText(a, *spec);
}

bool ExportResultGraphs(const Analysis& a, const std::string& folder, int fileType,
                        std::vector<std::string>& written, std::string& error) {
  std::error_code ec;
  // The error code is not consulted: whether the folder can be used shows only in the results of
  // the writes below.
  std::filesystem::create_directories(folder, ec);
  // Taken once, so every file of one export carries the same date even when the export runs past
  // midnight.
  const std::string today = TodayYymmdd();
  const auto& graphs = a.Page.Result.Graphs;
  for (size_t g = 0; g < graphs.size(); ++g) {
    const int index = static_cast<int>(g);
    const std::string path =
        (std::filesystem::path(folder) / ExportFileName(graphs[g], index)).string();
    const FileWriteResult result =
        WriteFileAtomically(path, GraphDataFileText(a, index, fileType, today));
    if (result != FileWriteResult::Written) {
      // Every result other than Written and NotOpened is reported as a write failure. Files
      // written before the failure stay on disk and stay in written.
      error = (result == FileWriteResult::NotOpened ? "Failed to open file " : "Failed to write ") +
              path;
      return false;
    }
    written.push_back(path);
  }
  return true;
}

}  // namespace delvorin
