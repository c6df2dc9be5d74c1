// The data file a method names: "Data file:" loads it (found beside the method when the
// folder holding both was moved, or chosen by the user when it cannot be found), "Source:"
// only names the file the data inside the method came from.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/analysis.h"
#include "io/format_detection.h"
#include "io/load_data_file.h"
#include "io/method_data_path.h"
#include "io/method_parts.h"

namespace delvorin {

namespace {

// The file name part of a path written on any system: the text after the last "\" or "/".
std::string NamePart(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool IsFile(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// Whether the file starts with a method file's header.
bool IsMethodFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[256] = {};
  in.read(head, sizeof head);
  const std::string_view start(head, static_cast<size_t>(in.gcount()));
  return ChooseReader(start.substr(0, start.find('\n'))).kind == ReaderKind::MethodFile;
}

// The data file loaded into the analysis as it stands: no reset and no merge, and never a
// method file (a method naming itself or another method would read on without end).
bool LoadNamedDataFile(Analysis& a, const std::string& path) {
  if (!IsFile(path)) return false;
  if (IsMethodFile(path)) return false;
  const bool clear = a.Load.ClearMethod;
  a.Load.ClearMethod = false;
  a.Load.Merge = false;
  const bool read = LoadDataFile(a, path, false);
  a.Load.ClearMethod = clear;
  if (read) {
    // The method names its own reference (its "Reference:" line follows when it has one):
    // the one the data file records is no default here.
    RefPage& ref = a.Page.Ref;
    for (RadioButton* button : {&ref.Ref1Button, &ref.Ref2Button, &ref.Ref3Button, &ref.Ref4Button})
      button->Checked = false;
    ref.RefNoneButton.Checked = true;
    a.Switch.Reference = false;
  }
  return read;
}

}  // namespace

void ReadDataKey(MethodReadState& s, std::string_view /*line*/, std::string_view v) {
  // The curves inside the method file are its own; a name beside them is only a name.
  if (!s.associated || s.dataLoaded) return;
  const std::string named(v);
  const std::string absolute = AbsolutePathLine(s.text.Whole());
  for (const std::string& path : DataFileCandidates(named, absolute, s.path)) {
    if (!IsFile(path)) continue;
    s.dataLoaded = LoadNamedDataFile(s.a, path);
    break;
  }
  Host& host = s.a.host();
  while (!s.dataLoaded) {
    if (!host.Ask("Unable to open the data file\n" + named + "\nDo you want to try and find it?",
                  "Load Method"))
      break;
    const std::optional<std::string> chosen =
        host.ChooseOpenFile("Open", "All files", "*.*", NamePart(named));
    if (!chosen) break;
    s.dataLoaded = LoadNamedDataFile(s.a, *chosen);
  }
}

void ReadSourceKey(MethodReadState& s, std::string_view /*line*/, std::string_view v) {
  // Only a name, but one that a later save names again relative to its own place: a
  // relative name that stands for a file beside the method is taken from there, with its ".."
  // folded away so that the analysis names the file as a load of it would.
  s.a.DataFilePath = std::string(v);
  const std::filesystem::path written{std::string(v)};
  if (written.empty() || written.is_absolute()) return;
  const std::string beside =
      (std::filesystem::path(s.path).parent_path() / written).lexically_normal().string();
  if (IsFile(beside)) s.a.DataFilePath = beside;
}

}  // namespace delvorin
