#include "io/load_data_file.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

#include "core/analysis.h"
#include "core/concentration_unit.h"
#include "core/injection_times.h"
#include "core/load_services.h"
#include "core/scheme.h"
#include "core/stages/reference.h"
#include "core/stages/solvent.h"
#include "fit/number_text.h"
#include "io/data_file_stamp.h"
#include "io/file_text.h"
#include "io/incoming_store_events.h"
#include "io/instrument_result_reader.h"
#include "io/load_notes.h"
#include "io/method_file.h"
#include "io/reader_messages.h"
#include "io/text_dispatch.h"
#include "io/text_scan.h"
#include "io/xml_series.h"

namespace delvorin {

namespace {

// The Dmso page's "File" reads another method file's standards with the method file's
// reader; every program that loads files has it.
[[maybe_unused]] const bool standardsReaderInstalled =
    (SetStandardsFileReader(ReadStandardsFile), true);

constexpr const char* kFileReadError = "File Read Error";

// Far longer than the title line of any table; what decides the format lies well within.
constexpr size_t kFirstLineLimit = size_t{1} << 20;

// The bytes before the first line feed (all of them when there is none, at most
// kFirstLineLimit), or nothing when the file cannot be opened. The limit keeps a file
// without line feeds (a device a method file names as its data) from growing the line
// without end.
std::optional<std::string> FirstLine(const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) return std::nullopt;
  std::string line;
  char buffer[4096];
  size_t n = 0;
  while (line.size() < kFirstLineLimit && (n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) {
    const std::string_view chunk(buffer, n);
    const size_t feed = chunk.find('\n');
    line.append(chunk.substr(0, feed));
    if (feed != std::string_view::npos) break;
  }
  return line;
}

// incoming: the curves the reader has just read (before any merge with loaded ones).
bool WasTextTableWithConcentrations(ReaderKind kind, const CurveInfo& incoming) {
  if (kind == ReaderKind::Version3Table || kind == ReaderKind::KeyedTable ||
      kind == ReaderKind::MultiChannelTable)
    return true;
  // A comma table whose response titles are amounts (a dilution series), or a long table
  // with a concentration column, fills the scheme too; one without leaves the scheme as the
  // user typed it.
  return (kind == ReaderKind::CommaHeadedPairs || kind == ReaderKind::TidyTable) &&
         std::any_of(incoming.Concentration.begin(), incoming.Concentration.end(),
                     [](double c) { return c > 0; });
}

int LargestInjection(const CurveInfo& info) {
  int m = 0;
  for (int n : info.Injection) m = std::max(m, n);
  return m;
}

// The weight (g/mol) of an analyte: the file's, else the analyte table's row of that name;
// 0 when neither gives one.
double WeightOf(const Analysis& a, std::string_view name, std::string_view fileWeight) {
  const double weight = ParseNumber(fileWeight, 0);
  if (weight > 0) return weight;
  const CellTable& grid = a.Page.Compound.CompoundGrid;
  for (int row = 1; row < grid.RowCount(); ++row)
    if (grid.Text(kCompoundName, row) == name)
      return ParseNumber(grid.Text(kCompoundWeight, row), 0);
  return 0;
}

template <typename Entry>
void ApplySchemeEntries(Analysis& a, const std::vector<Entry>& scheme) {
  // A mass concentration becomes molar where the weight is known; the others keep their
  // mass unit, which the run's concentration and KD texts then use. A table filled by the
  // file without mass amounts is molar.
  std::string unit;
  for (const Entry& e : scheme) {
    std::string concentration = e.concentration;
    const std::string massUnit = MassUnitOfText(concentration);
    if (!massUnit.empty()) {
      const double weight = WeightOf(a, e.name, e.weight);
      if (weight > 0)
        concentration = MolarTextOfMass(ParseConcentration(concentration), weight);
      else if (unit.empty())
        unit = massUnit;
    }
    SetSchemeEntry(a, e.injection, e.name, e.weight, concentration);
  }
  a.ConcentrationUnit = unit;
}

// What a reader leaves besides the curves, held back until the read has succeeded so that
// a failed read leaves the analysis as it was.
struct HeldEntries {
  struct SchemeEntry {
    int injection = 0;
    std::string name, weight, concentration;
  };
  std::vector<SchemeEntry> scheme;
  std::optional<double> flowRate;
  std::optional<int> schemeRows;
  std::optional<int> instrumentMode;
  std::optional<double> temperature;
  std::optional<std::pair<double, double>> injection;
  int reference = 0;

  void ApplyTo(Analysis& a) const {
    if (!scheme.empty()) ApplySchemeEntries(a, scheme);
    if (flowRate) a.FlowRate = *flowRate;
    // The load lays the tables out afresh, each injection keeping its entries.
    if (schemeRows) a.Page.Data.RowUpDown.Position = *schemeRows;
    if (instrumentMode) a.InstrumentMode = *instrumentMode;
    if (temperature) a.Temperature = *temperature;
  }
};

bool SchemeIsEmpty(const Analysis& a) {
  const CellTable& table = a.Page.Data.SchemeGrid;
  for (int col = 1; col < table.ColCount(); ++col)
    for (int row = 1; row < table.RowCount(); ++row)
      if (!table.Text(col, row).empty()) return false;
  return true;
}

// The chosen reader on the whole file, into the incoming store; false when it failed.
bool ReadWith(Analysis& a, const std::string& path, const ReaderChoice& choice,
              ReadContext& context, HeldEntries& held) {
  context.SetSchemeEntry = [&held](int injection, std::string_view name, std::string_view weight,
                                   std::string_view concentration) {
    held.scheme.push_back(
        {injection, std::string(name), std::string(weight), std::string(concentration)});
  };
  context.SetFlowRate = [&held](double rate) { held.flowRate = rate; };
  context.SetSchemeRows = [&held](int rows) { held.schemeRows = rows; };
  context.SetInjection = [&held](double start, double end) {
    if (!held.injection) held.injection = std::pair{start, end};
  };
  if (choice.kind == ReaderKind::NumberedXmlFiles) return ReadNumberedXmlFiles(path, context);
  if (choice.kind == ReaderKind::InstrumentResultFile) {
    // The file's samples fill the injection table when the user asked for a fresh method,
    // or when there is no table yet to keep.
    InstrumentRun run;
    run.InstrumentMode = a.InstrumentMode;
    run.TakeSamples = a.Load.ClearMethod || SchemeIsEmpty(a);
    if (!ReadInstrumentResultFile(path, context, run)) return false;
    held.instrumentMode = run.InstrumentMode;
    held.temperature = run.Temperature;
    held.injection = run.Injection;
    // The recorded reference is a default for a fresh injection table, as the samples are.
    if (run.TakeSamples) held.reference = run.ReferenceFlowCell;
    return true;
  }
  const auto text = textscan::LoadFile(path, context);
  return text && ReadTextTable(choice, *text, context) == TextReadResult::Read;
}

// ReadWith on a context of its own; notes gets what the reader left out.
bool RunReader(Analysis& a, CurveStore& incoming, const std::string& path,
               const ReaderChoice& choice, bool showMessages, HeldEntries& held, LoadNotes& notes) {
  // A file no reader understands is named in the message, with the kinds that are read.
  ReaderMessages messages(a.host(), path);
  ReadContext context{incoming, messages, showMessages, {}, {}};
  const bool read = ReadWith(a, path, choice, context, held);
  notes = std::move(context.Notes);
  return read;
}

// The injection of the curves now loaded: as the file records it, else as the data show it.
void NoteInjection(Analysis& a, const std::optional<std::pair<double, double>>& recorded) {
  if (recorded && recorded->second > recorded->first) {
    a.Injection = RunInjection{true, true, recorded->first, recorded->second};
  } else {
    a.Injection = FindInjectionInData(a.Store.Raw());
  }
}

void AfterRead(Analysis& a) {
  a.Tools.AllPointEnabled = true;
  a.Tools.AllPointChecked = a.AllPointsState;
  a.Tools.DespikeEnabled = true;
  a.host().ClearGraphFlags();
  a.host().ToolStateChanged();
}

// A method file starts a fresh analysis, but only once its bytes are in hand: a method
// that cannot be read leaves the analysis as it was.
bool LoadMethod(Analysis& a, const std::string& path, bool showMessages) {
  Host& host = a.host();
  a.Load.Merge = false;
  const std::optional<FileText> bytes = ReadFileText(path, textscan::kMaxTextBytes);
  if (!bytes) {
    const std::string tooLarge = TooLargeText(path, textscan::kMaxTextBytes);
    if (showMessages)
      host.Message(tooLarge.empty() ? kMethodOpenFailure : tooLarge, kFileLoadError, Icon::Warning);
    return false;
  }
  host.ProgressVisible(true);
  host.Progress(0);
  host.ProcessEvents();
  ResetAnalysis(a);
  ReadMethodBytes(a, bytes->View(), path);
  // A method without its curves leaves the pages set up and the graphs empty; the Data page
  // says why.
  a.MethodReadWithoutData = a.DataLoaded ? std::string() : path;
  a.MethodDataAsked = a.Load.LoadAssociatedData;
  AfterRead(a);
  host.ProgressVisible(false);
  return true;
}

// A data file always brings data once read; a method brings them only when asked to
// ("Load associated data"), and then a method whose data could not be read (damaged
// embedded data, a data file that is gone) loaded its settings but not what was asked.
bool BroughtAskedData(const Analysis& a) {
  const bool method = a.LoadedReader == ReaderName(ReaderKind::MethodFile);
  return a.DataLoaded || (method && !a.Load.LoadAssociatedData);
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
  if (choice.kind == ReaderKind::MethodFile) return LoadMethod(a, path, showMessages);
  host.ProgressVisible(true);
  host.Progress(0);
  host.ProcessEvents();

  // The reader fills a store of its own: the analysis (curves, scheme, switches and
  // settings) changes only once the new file has been read.
  IncomingStoreEvents events(host, showMessages);
  CurveStore incoming(&events);
  HeldEntries held;
  LoadNotes notes;
  const bool read = RunReader(a, incoming, path, choice, showMessages, held, notes);
  const bool merge = a.Load.Merge && a.DataLoaded && a.Store.Raw().Allocated();
  a.Load.Merge = false;
  if (!read) {
    host.ProgressVisible(false);
    return false;
  }
  const bool concentrations = WasTextTableWithConcentrations(choice.kind, incoming.Info());
  SchemeMergeLists lists;
  if (merge) lists = SaveSchemeForMerge(a);
  if (a.Load.ClearMethod) ResetAnalysis(a);
  held.ApplyTo(a);
  if (merge) a.Store.SetAsideRaw();
  a.Store.TakeRawFrom(incoming);
  a.DataLoaded = true;
  a.DataFilePath = path;
  // What a method saved now will remember of the file, to tell later whether it changed
  // (of a series of files, one would vouch for none of the others).
  const bool oneFile = !merge && choice.kind != ReaderKind::NumberedXmlFiles;
  a.DataStamp = oneFile ? StampOfFile(path) : DataFileStamp{};
  if (merge) {
    MergeScheme(a, std::move(lists), LargestInjection(a.Store.Info()));
    if (!a.Store.MergeRaw()) a.host().Message(kBadAllocationMessage, "Warning", Icon::Warning);
  }
  NoteInjection(a, held.injection);
  ChooseRecordedReference(a, held.reference);
  DefaultTimeWindows(a);
  if (concentrations) {
    ConcentrationsToScheme(a);
    a.ConcentrationUnit.clear();
  }
  LayoutScheme(a);
  AfterRead(a);
  host.ProgressVisible(false);
  // Told even when the load shows no messages (the data file a method names): the curves
  // are loaded, and they lack what the file held.
  TellLoadNotes(host, notes, path);
  return true;
}

bool LoadChosenFile(Analysis& a, const std::string& path) {
  a.UpdatingControls = true;
  const int mode = a.InstrumentMode;
  a.InstrumentMode = 0;
  const bool read = LoadDataFile(a, path, true);
  if (!read) a.InstrumentMode = mode;  // a failed load changes nothing
  if (read && a.DataLoaded) {
    RelabelForInstrument(a, a.InstrumentMode);
    a.RunPipeline(StageRaw);
    LayoutScheme(a);
    a.ActivePage = PageId::Data;
    a.host().ControlsChanged();
    a.RefreshActivePage();
  } else if (read) {
    // A method without data: the pages it set up are shown.
    RelabelForInstrument(a, a.InstrumentMode);
    a.host().ControlsChanged();
    a.RefreshActivePage();
  }
  // What was loaded can be saved as a method at once, before any edit.
  if (read) a.Tools.SaveMethodEnabled = true;
  a.UpdatingControls = false;
  return read && BroughtAskedData(a);
}

}  // namespace delvorin
