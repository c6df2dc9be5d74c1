#include "io/load_data_file.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "core/analysis.h"
#include "core/load_services.h"
#include "core/scheme.h"
#include "io/text_dispatch.h"
#include "io/text_scan.h"

namespace delvorin {

namespace {

constexpr const char* kFileReadError = "File Read Error";

// The bytes before the first line feed (all of them when there is none), or nothing when
// the file cannot be opened.
std::optional<std::string> FirstLine(const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) return std::nullopt;
  std::string line;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) {
    const std::string_view chunk(buffer, n);
    const size_t feed = chunk.find('\n');
    line.append(chunk.substr(0, feed));
    if (feed != std::string_view::npos) break;
  }
  return line;
}

// Readers of formats this version does not read yet.
const char* NotReadYet(ReaderKind kind) {
  switch (kind) {
    case ReaderKind::MethodFile:
      return "This is a Delvorin method file. Reading method files is not supported yet.";
    case ReaderKind::InstrumentResultFile:
      return "This is an instrument result file. Reading instrument result files is not "
             "supported yet.";
    case ReaderKind::NumberedXmlFiles:
      return "This is an XML kinetics file. Reading XML kinetics files is not supported yet.";
    default:
      return nullptr;
  }
}

bool WasTextTableWithConcentrations(ReaderKind kind) {
  return kind == ReaderKind::Version3Table || kind == ReaderKind::KeyedTable ||
         kind == ReaderKind::MultiChannelTable;
}

int LargestInjection(const CurveInfo& info) {
  int m = 0;
  for (int n : info.Injection) m = std::max(m, n);
  return m;
}

// The chosen reader on the whole file; false when it failed or is not available.
bool RunReader(Analysis& a, const std::string& path, const ReaderChoice& choice,
               bool showMessages) {
  ReadContext context{a.Store, a.host(), showMessages, {}, {}};
  context.SetSchemeEntry = [&a](int injection, std::string_view name, std::string_view weight,
                                std::string_view concentration) {
    SetSchemeEntry(a, injection, name, weight, concentration);
  };
  context.SetFlowRate = [&a](double rate) { a.FlowRate = rate; };
  if (const char* message = NotReadYet(choice.kind)) {
    if (showMessages) a.host().Message(message, kFileReadError, Icon::Warning);
    return false;
  }
  const auto text = textscan::LoadFile(path, context);
  return text && ReadTextTable(choice, *text, context) == TextReadResult::Read;
}

void AfterRead(Analysis& a) {
  a.Tools.AllPointEnabled = true;
  a.Tools.AllPointChecked = a.AllPointsState;
  a.Tools.DespikeEnabled = true;
  a.host().ClearGraphFlags();
  a.host().ToolStateChanged();
}

}  // namespace

bool LoadDataFile(Analysis& a, const std::string& path, bool showMessages) {
  Host& host = a.host();
  auto refuse = [&](const char* text) {
    if (showMessages) host.Message(text, kFileReadError, Icon::Warning);
    return false;
  };
  const std::optional<std::string> first = FirstLine(path);
  if (!first) return refuse("Unable to open file");
  if (first->empty()) return refuse("Unable to read file");
  host.NoteRecentPath(path);
  const ReaderChoice choice = ChooseReader(*first);
  a.LoadedReader = ReaderName(choice.kind);
  host.ProgressVisible(true);
  host.Progress(0);
  host.ProcessEvents();

  if (choice.kind == ReaderKind::MethodFile) {
    // A method file always starts a fresh analysis.
    ResetAnalysis(a);
    const bool read = RunReader(a, path, choice, showMessages);
    host.ProgressVisible(false);
    return read;
  }
  const bool merge = a.Load.Merge && a.DataLoaded && a.Store.Raw().Allocated();
  SchemeMergeLists lists;
  if (merge) {
    lists = SaveSchemeForMerge(a);
    a.Store.SetAsideRaw();
  }
  if (a.Load.ClearMethod) ResetAnalysis(a);
  if (!RunReader(a, path, choice, showMessages)) {
    host.ProgressVisible(false);
    if (merge) {
      // The data loaded before are back, and with them the tools that work on them.
      a.Store.RestoreRaw();
      AfterRead(a);
    }
    a.Load.Merge = false;
    return false;
  }
  a.DataLoaded = true;
  a.DataFilePath = path;
  if (merge) {
    MergeScheme(a, std::move(lists), LargestInjection(a.Store.Info()));
    if (!a.Store.MergeRaw()) a.host().Message("Bad allocation request", "Warning", Icon::Warning);
  }
  a.Load.Merge = false;
  DefaultTimeWindows(a);
  if (WasTextTableWithConcentrations(choice.kind)) ConcentrationsToScheme(a);
  LayoutScheme(a);
  AfterRead(a);
  host.ProgressVisible(false);
  return true;
}

bool LoadChosenFile(Analysis& a, const std::string& path) {
  a.UpdatingControls = true;
  a.InstrumentMode = 0;
  const bool read = LoadDataFile(a, path, true);
  if (a.DataLoaded) {
    RelabelForInstrument(a, a.InstrumentMode);
    a.RunPipeline(StageRaw);
    LayoutScheme(a);
    a.ActivePage = PageId::Data;
    a.host().ControlsChanged();
    a.RefreshActivePage();
  }
  a.UpdatingControls = false;
  return read;
}

}  // namespace delvorin
