// The kinds of file the program's readers take, with the name patterns they go by: the one
// list that the open dialog's types and the batch command's folder runs are made from. The
// reader itself is chosen by the first line, never by the name; the patterns only say which
// files a folder listing offers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace delvorin {

struct DataFileKind {
  std::string_view Name;                   // what the files hold
  std::vector<std::string_view> Patterns;  // "*.ext", lower case
};

// Text tables (tab-separated), comma-separated tables, instrument result files and the
// numbered XML kinetics series, in that order.
const std::vector<DataFileKind>& DataFileKinds();

// Every pattern of DataFileKinds, in order, each once.
std::vector<std::string> DataFilePatterns();

// Whether the file name's extension is one of the patterns' (any letter case).
bool HasDataFileExtension(std::string_view fileName);

// The open dialog's file types, in their fixed order: "Biosensor files", "Data files" (every
// kind above), "Delvorin files" (method files), "All files".
struct OpenFileType {
  std::string Label;
  std::vector<std::string> Patterns;
  // "Label (*.a *.b)", as a file dialog lists it.
  std::string Filter() const;
};
const std::vector<OpenFileType>& OpenFileTypes();

}  // namespace delvorin
