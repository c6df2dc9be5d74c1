// The data behind a Result graph as text: the save-data button's files and the graph pop-up
// menu's "Copy data". Binding and trend graphs become tables of concentration and
// response; sensorgram graphs the keyed table (file type 1) or the titled pair table (file
// type 2) that the loader reads back, so exported curves can be loaded again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace delvorin {

class Analysis;
struct ResultGraphSpec;

inline constexpr int kTextFileType = 1;       // "Delvorin text files": the keyed table
inline constexpr int kBiosensorFileType = 2;  // "Biosensor data files": titled pairs

// Whether the graph is written as sensorgrams (neither a binding nor a trend graph).
bool IsSensorgramExport(const ResultGraphSpec& graph);

// The save dialog's title ("Save " + title + " data") and its file types, each a pair of
// description and pattern ("Binding data files (*.txt)", "*.txt").
std::string SaveGraphDialogTitle(const ResultGraphSpec& graph);
std::vector<std::pair<std::string, std::string>> SaveGraphFileTypes(const ResultGraphSpec& graph);

// The text SaveGraphData writes for Result graph `graph` (an index into ResultPage::Graphs):
// empty when the graph draws no point (the file is then left empty). fileType chooses the
// sensorgram layout; today is the date of the titled pair table's titles ("yymmdd").
std::string GraphDataFileText(const Analysis& a, int graph, int fileType, std::string_view today);

// The text "Copy data" puts on the clipboard for Result graph `graph`; empty when no drawn
// curve has a point (nothing is copied).
std::string CopyGraphDataText(const Analysis& a, int graph);

// Today's date as the titled pair table's titles carry it ("yymmdd", local time).
std::string TodayYymmdd();

// The batch command's export: one file per Result graph in folder, named after the graph's
// position, kind and cell ("03-affinity-fc2.txt"), sensorgrams in fileType's layout. False
// with error when a file cannot be written; written receives the files written.
bool ExportResultGraphs(const Analysis& a, const std::string& folder, int fileType,
                        std::vector<std::string>& written, std::string& error);

}  // namespace delvorin
