// "Save results table…" of the Result page: every fitted result of the analysis as a
// tab-separated table, with the "Replicates" section after it (io/results_table.h).
#pragma once

#include <string>

class QWidget;

namespace delvorin {

class Analysis;

inline constexpr const char* kSaveResultsCaption = "Save results table…";

// Asks for a file (starting in the folder of the last export) and writes the table into it.
void SaveResultsTableClick(QWidget* parent, Analysis& a);

// What the click does once the file is chosen: the folder remembered, the table and its
// "Replicates" section written. A file that cannot be written is reported ("Failed to open
// file", caption "Save Error") and false returned.
bool WriteResultsTableFile(Analysis& a, const std::string& path);

}  // namespace delvorin
