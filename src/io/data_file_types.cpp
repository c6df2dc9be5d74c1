/*
 * Holds the one fixed list of data file kinds, built on first call, and derives from it the
 * pattern list, the extension test and the open dialog's types. OpenFileTypes reads
 * DataFilePatterns when its own list is first built, so its "Data files" entry follows the kinds'
 * order.
 */
#include "io/data_file_types.h"

#include <algorithm>

namespace delvorin {

const std::vector<DataFileKind>& DataFileKinds() {
  static const std::vector<DataFileKind> kinds = {
      {"text tables", {"*.txt"}},
      {"comma-separated tables", {"*.csv"}},
      {"instrument result files", {"*.blr", "*.ble"}},
      {"numbered XML kinetics series", {"*.frd", "*.xml"}},
  };
  return kinds;
}

// A pattern that two kinds share keeps the place of its first kind.
std::vector<std::string> DataFilePatterns() {
  std::vector<std::string> patterns;
  for (const DataFileKind& kind : DataFileKinds())
    for (std::string_view pattern : kind.Patterns)
      if (std::find(patterns.begin(), patterns.end(), pattern) == patterns.end())
        patterns.emplace_back(pattern);
  return patterns;
}

bool HasDataFileExtension(std::string_view fileName) {
  const size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return false;
  // The extension keeps its dot and is lowered: "run.BLR" gives ".blr", which equals "*.blr"
  // without its first character.
  std::string ext(fileName.substr(dot));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  for (const std::string& pattern : DataFilePatterns())
    if (pattern.size() > 1 && pattern.substr(1) == ext) return true;
  return false;
}

std::string OpenFileType::Filter() const {
  std::string text = Label + " (";
  for (size_t i = 0; i < Patterns.size(); ++i) text += (i ? " " : "") + Patterns[i];
  return text + ")";
}

const std::vector<OpenFileType>& OpenFileTypes() {
  static const std::vector<OpenFileType> types = {
      {"Biosensor files", {"*.blr", "*.ble"}},
      {"Data files", DataFilePatterns()},
      {"Delvorin files", {"*.dlv"}},
      {"All files", {"*"}},
  };
  return types;
}

}  // namespace delvorin
