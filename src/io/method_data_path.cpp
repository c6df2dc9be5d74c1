/*
 * Turns a data file path into method lines and back into places to look. Writing makes both paths
 * absolute and normalised, then names the data relative to the method's folder, or absolutely when
 * no relative path exists or it climbs to the root. Reading finds the "Absolute path:" line in the
 * method text and, with the written name, builds an ordered list of candidate paths.
 */
#include "io/method_data_path.h"

#include <filesystem>

#include "io/method_numbers.h"
#include "io/method_text.h"

namespace delvorin {

namespace {

namespace fs = std::filesystem;

fs::path AbsoluteOf(const fs::path& p) {
  // On failure the path is kept as given, still normalised, so the later relative step works on
  // what there is.
  std::error_code error;
  const fs::path absolute = fs::absolute(p, error);
  return (error ? p : absolute).lexically_normal();
}

bool LeavesFolder(const fs::path& relative) {
  return !relative.empty() && *relative.begin() == "..";
}

// Whether the relative path climbs all the way up to the root: the two files share no
// folder, and a relative name would only hold on this very machine.
bool ClimbsToRoot(const fs::path& relative, const fs::path& folder) {
  // Every ".." is counted, not only leading ones: for folder /home/u/proj (depth 3), "../../../x"
  // gives 3 >= 3, so the absolute path is written.
  size_t up = 0;
  for (const fs::path& part : relative)
    if (part == "..") ++up;
  size_t depth = 0;
  for ([[maybe_unused]] const fs::path& part : folder.relative_path()) ++depth;
  return up >= depth;
}

// The file name part of a path written on any system: the text after the last "\" or "/".
std::string NamePart(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

void AppendDataPathLines(std::string& out, std::string_view key, const std::string& dataPath,
                         std::string_view methodPath) {
  const std::string k(key);
  if (methodPath.empty() || dataPath.empty()) {
    AppendF(out, "%s: %s\n", k.c_str(), dataPath.c_str());
    return;
  }
  const fs::path data = AbsoluteOf(dataPath);
  const fs::path folder = AbsoluteOf(fs::path(methodPath)).parent_path();
  // Empty when the two paths share no root (another drive, say), which the next test sends to the
  // absolute form.
  const fs::path relative = data.lexically_relative(folder);
  if (relative.empty() || ClimbsToRoot(relative, folder)) {
    AppendF(out, "%s: %s\n", k.c_str(), data.string().c_str());
    return;
  }
  AppendF(out, "%s: %s\n", k.c_str(), relative.string().c_str());
  if (LeavesFolder(relative))
    AppendF(out, "%s: %s\n", std::string(kAbsolutePathKey).c_str(), data.string().c_str());
}

std::string AbsolutePathLine(std::string_view methodText) {
  MethodText text(methodText);
  std::string_view line;
  // The key must be followed at once by ':', and the first matching line wins.
  while (text.NextLine(line))
    if (line.starts_with(kAbsolutePathKey) && line.size() > kAbsolutePathKey.size() &&
        line[kAbsolutePathKey.size()] == ':')
      return std::string(MethodValue(line));
  return {};
}

std::vector<std::string> DataFileCandidates(std::string_view named, std::string_view absolute,
                                            const std::string& methodPath) {
  const fs::path folder = fs::path(methodPath).parent_path();
  const fs::path written{std::string(named)};
  std::vector<std::string> paths;
  if (written.is_relative())
    paths.push_back((folder / written).lexically_normal().string());
  else
    paths.push_back(written.string());
  if (!absolute.empty()) paths.emplace_back(absolute);
  const std::string name = NamePart(named);
  // Added even for an absolute name, so the list can hold the same path twice.
  if (!name.empty()) paths.push_back((folder / name).string());
  if (written.is_relative() && !named.empty()) paths.push_back(written.string());
  return paths;
}

}  // namespace delvorin
