// A folder given as DATA to a --method run stands for the data files in it, in name order.
#pragma once

#include <string>
#include <vector>

namespace delvorin {

// Whether the file at path is one the folder's run analyses: its name ends in an extension of
// the formats the Load button reads (.txt, .csv, .blr, .ble, .frd, .xml, in any case), does
// not start with a dot, and its first line is not a method file's (by the loader's own format
// detection). A file that cannot be opened counts: its run reports why, in its place, rather
// than the file going missing from the results unseen. A file of a numbered XML series whose
// first file is in the same folder does not count: reading the first reads the series.
bool IsFolderDataFile(const std::string& path);

struct DataExpansion {
  std::vector<std::string> files;     // every DATA file, folders replaced by their files
  std::vector<std::string> problems;  // a message per folder that gave no file
};

// Replaces every folder among paths by its data files (not those of its subfolders), sorted
// by name byte by byte, so that the order never depends on the locale or the file system.
DataExpansion ExpandDataFolders(const std::vector<std::string>& paths);

}  // namespace delvorin
