/*
 * Expands folders given as DATA into their data files. ExpandDataFolders lists each folder's
 * direct entries, keeps the regular files IsFolderDataFile accepts, sorts their names and appends
 * the joined paths. Other paths pass on unchanged, including ones that do not exist.
 * IsFolderDataFile filters by name first, then asks the loader's format detection about the file's
 * first line. A folder that cannot be listed, or that yields no file, adds a problem message.
 */
#include "cli/batch_folder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

#include "io/data_file_types.h"
#include "io/format_detection.h"
#include "io/xml_series.h"

namespace delvorin {

namespace {

// The start of the file's first line, as much as the format detection looks at; nothing when
// the file cannot be opened.
std::optional<std::string> FolderFileFirstLine(const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) return std::nullopt;
  // At most 4096 bytes are read, and head is cut to what fread returned, so an empty file gives an
  // empty line.
  std::string head(4096, '\0');
  head.resize(std::fread(head.data(), 1, head.size(), f.get()));
  // With no newline, find gives npos and substr keeps all the bytes read.
  return head.substr(0, head.find('\n'));
}

}  // namespace

bool IsFolderDataFile(const std::string& path) {
  const std::filesystem::path p(path);
  const std::string name = p.filename().string();
  if (name.empty() || name[0] == '.' || !HasDataFileExtension(name)) return false;
  const std::optional<std::string> first = FolderFileFirstLine(path);
  // An unreadable file is kept so that its own run reports the failure.
  if (!first) return true;
  const ReaderKind kind = ChooseReader(*first).kind;
  if (kind == ReaderKind::MethodFile) return false;
  // Only a numbered XML series needs the extra check; every other reader kind except method files
  // counts.
  if (kind != ReaderKind::NumberedXmlFiles) return true;
  const std::optional<std::string> firstOfSeries = SeriesFileName(path, 1);
  std::error_code ec;
  // The file is kept when its series has no first-file name, when it is that first file, or when
  // the first file is not a regular file (an error from the check counts as absent).
  return !firstOfSeries || *firstOfSeries == path ||
         !std::filesystem::is_regular_file(*firstOfSeries, ec);
}

DataExpansion ExpandDataFolders(const std::vector<std::string>& paths) {
  DataExpansion expansion;
  for (const std::string& path : paths) {
    std::error_code ec;
    // A path that is not a directory, or whose check fails, passes on as a file, and its own
    // analysis reports what is wrong with it.
    if (!std::filesystem::is_directory(path, ec)) {
      expansion.files.push_back(path);
      continue;
    }
    std::vector<std::string> names;
    // The listing stops at its first error, and any names gathered by then are dropped, because a
    // failed folder adds only a problem.
    for (std::filesystem::directory_iterator it(path, ec), end; !ec && it != end;
         it.increment(ec)) {
      std::error_code typeError;
      // An entry whose type cannot be read is skipped rather than failing the folder.
      if (it->is_regular_file(typeError) && IsFolderDataFile(it->path().string()))
        names.push_back(it->path().filename().string());
    }
    if (ec) {
      expansion.problems.push_back("cannot list the folder \"" + path + "\": " + ec.message());
      continue;
    }
    // An empty folder adds a problem, but the code below still runs over no names, so nothing is
    // appended.
    if (names.empty())
      expansion.problems.push_back("the folder \"" + path +
                                   "\" holds no data file (.txt, .csv, .blr, .ble, .frd, .xml)");
    // std::sort compares the strings char by char, so "B.txt" comes before "a.txt" whatever the
    // locale.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
      expansion.files.push_back((std::filesystem::path(path) / name).string());
  }
  return expansion;
}

}  // namespace delvorin
