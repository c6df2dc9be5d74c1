// Reading a method file: the data that came with it first (from the file itself), then
// every setting line, then what the pages need once both are in.
#include <optional>
#include <string>

#include "core/analysis.h"
#include "core/injection_times.h"
#include "core/load_services.h"
#include "core/scheme.h"
#include "io/file_text.h"
#include "io/method_embedded.h"
#include "io/method_file.h"
#include "io/method_parts.h"
#include "io/method_saved_date.h"
#include "io/method_text.h"
#include "io/text_scan.h"

namespace delvorin {

namespace {

constexpr size_t kProblemsShown = 10;

// The first pass: the curves inside the file, from the "Input data:" section or the
// binary block after "Input bin 1:". False when there are none or they could not be read.
bool ReadDataInside(Analysis& a, std::string_view bytes) {
  const std::string_view part = MethodTextPart(bytes);
  MethodText text(part);
  std::string_view line;
  text.NextLine(line);
  text.NextLine(line);
  while (text.NextLine(line)) {
    if (line.find(':') == std::string_view::npos) continue;
    if (line.starts_with("Input data")) return ReadEmbeddedTable(a, part, text.Position());
    if (line.starts_with("Input bin 1")) return ReadEmbeddedBinaryBytes(a, bytes);
  }
  return false;
}

void TellProblems(Analysis& a, const std::vector<std::string>& problems) {
  if (problems.empty()) return;
  std::string message =
      "Some lines of the method file could not be read; their settings keep their start "
      "values:\n";
  for (size_t i = 0; i < problems.size() && i < kProblemsShown; ++i) message += problems[i] + "\n";
  if (problems.size() > kProblemsShown) message += "...\n";
  message.pop_back();
  a.host().Message(message, "Load Method", Icon::Warning);
}

}  // namespace

bool ReadMethodBytes(Analysis& a, std::string_view bytes, const std::string& path) {
  bool dataLoaded = false;
  if (a.Load.LoadAssociatedData && ReadDataInside(a, bytes)) {
    dataLoaded = true;
  } else if (a.Store.Raw().Allocated()) {
    // The curves of an earlier analysis do not belong to this method (nor do half-read
    // ones).
    a.Store.FreeStagesFrom(StageRaw);
  }
  MethodText text(MethodTextPart(bytes));
  std::string_view header, saved;
  text.NextLine(header);
  text.NextLine(saved);
  a.MethodSavedDate = SavedDateOf(saved);
  MethodReadState s{a,
                    text,
                    MethodVersionOf(header),
                    a.Load.LoadAssociatedData,
                    dataLoaded,
                    -1,
                    -1,
                    false,
                    false,
                    0,
                    {},
                    path};
  ReadMethodSettings(s);
  CheckNamedDataFile(s);

  if (s.dataLoaded) {
    // Curves inside the method come without their file's records: their injection is the
    // one their bulk steps show.
    if (!a.Injection.Known) a.Injection = FindInjectionInData(a.Store.Raw());
    a.DataLoaded = true;
    DefaultTimeWindows(a);
    LayoutScheme(a);
  }
  if (s.gridRead) {
    // The method's table is the table now: its unit is the method's, whatever the data
    // file's reader made of the file's own amounts.
    a.ConcentrationUnit = s.concentrationUnit;
    LayoutScheme(a);
    if (s.hidAny) SyncHiddenCells(a);
  }
  TellProblems(a, s.problems);
  return true;
}

bool ReadMethodFile(Analysis& a, const std::string& path) {
  const std::optional<FileText> bytes = ReadFileText(path, textscan::kMaxTextBytes);
  if (!bytes) {
    a.host().Message(kMethodOpenFailure, kFileLoadError, Icon::Warning);
    return false;
  }
  return ReadMethodBytes(a, bytes->View(), path);
}

}  // namespace delvorin
