// The window's side of data export: the save-data button (the "Save selected" dialog when
// the page has several graphs, a file dialog per graph) and "Copy data" of the graph pop-up
// menu. The texts themselves come from io/graph_export.h.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace delvorin {

class Analysis;
class PlotGraph;

// The save-data button of the Result page. graphs are the page's graphs in page order.
void SaveDataButtonClick(QWidget* parent, Analysis& a, const std::vector<PlotGraph*>& graphs);
// Asks for a file and writes Result graph g's data into it.
void SaveGraphData(QWidget* parent, Analysis& a, int g);
// "Copy data": Result graph g's data on the clipboard as text.
void CopyGraphData(const Analysis& a, int g);

// What SaveGraphData does once the file is chosen: the folder (and, for sensorgrams, the
// file type) remembered, the data written. A file that cannot be written is reported
// ("Failed to open file", caption "Save Error") and false returned.
bool WriteGraphDataFile(Analysis& a, int g, const std::string& path, int fileType);

}  // namespace delvorin
