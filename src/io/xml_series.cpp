#include "io/xml_series.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "io/text_file.h"
#include "io/text_scan.h"
#include "io/xml_kinetics_document.h"
#include "io/xml_series_plan.h"

namespace delvorin {

namespace {

using xmlkinetics::KineticsDocument;

constexpr std::string_view kCouldNotFindData = "Could not find data";
// One XML kinetics file of a few hundred megabytes is already far beyond any run.
constexpr size_t kMaxXmlBytes = size_t{256} << 20;

// Where the texts of the series come from: files on disk, or one text in memory.
class SeriesSource {
 public:
  virtual ~SeriesSource() = default;
  virtual bool Exists(int k) const = 0;
  // The text of file k; empty when it cannot be read (it then gives no points).
  virtual std::string Text(int k) const = 0;
  // File k's name, for the notes.
  virtual std::string Name(int k) const = 0;
  // The names of the files numbered above `after` + 1, in order, when file after + 1 is
  // missing: files past a gap in the numbering, which the series does not reach.
  virtual std::vector<std::string> PastGap(int /*after*/) const { return {}; }
};

std::string NameOnly(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

class FileSeries final : public SeriesSource {
 public:
  explicit FileSeries(std::string path) : path_(std::move(path)) {}
  bool Exists(int k) const override {
    const std::optional<std::string> name = Path(k);
    std::error_code error;
    return name && std::filesystem::exists(*name, error);
  }
  std::string Text(int k) const override {
    const std::optional<std::string> name = Path(k);
    return name ? ReadTextFile(*name, kMaxXmlBytes).value_or(std::string()) : std::string();
  }
  std::string Name(int k) const override { return NameOnly(Path(k).value_or(path_)); }
  std::vector<std::string> PastGap(int after) const override {
    return SeriesFilesPastGap(path_, after);
  }

 private:
  // A name without a number field is a series of one: the chosen file itself.
  std::optional<std::string> Path(int k) const {
    if (!SeriesFileName(path_, 1)) return k == 1 ? std::optional<std::string>(path_) : std::nullopt;
    return SeriesFileName(path_, k);
  }
  std::string path_;
};

class OneText final : public SeriesSource {
 public:
  explicit OneText(std::string_view text) : text_(text) {}
  bool Exists(int k) const override { return k == 1; }
  std::string Text(int k) const override { return k == 1 ? std::string(text_) : std::string(); }
  std::string Name(int) const override { return "the document"; }

 private:
  std::string_view text_;
};

// The counting pass: every file of the series surveyed, and the bytes read (which bound
// the tables allowed).
std::vector<xmlseries::FileSurvey> SurveySeries(const SeriesSource& source, Host& host,
                                                size_t& bytes) {
  std::vector<xmlseries::FileSurvey> files;
  for (int k = 1; k < INT32_MAX && source.Exists(k); ++k) {
    if (k == 20) host.Progress(2);
    const std::string text = source.Text(k);
    bytes += text.size();
    files.push_back(xmlseries::SurveyFile(KineticsDocument(text), source.Name(k)));
  }
  return files;
}

void SetCurve(CurveStore& store, int c, int injection, int32_t points) {
  StageBuffer& raw = store.Raw();
  CurveInfo& info = store.Info();
  const auto i = static_cast<size_t>(c);
  raw.PointCount[i] = points;
  info.Injection[i] = injection;
  info.FlowCell[i] = 1;
  info.Analyte[i] = 1;
  info.SampleInterval[i] = points >= 2 ? raw.X(c)[1] - raw.X(c)[0] : 0.0;
}

std::string Unread(const std::string& name, int64_t n, const char* what) {
  return name + ": " + std::to_string(n) + (n == 1 ? " point" : " points") + what +
         (n == 1 ? " was" : " were") + " left out";
}

// The assay layout's curves start at their association: the injection runs from 0 for as
// long as the file's first association step lasted.
void NoteAssayInjection(const KineticsDocument& doc,
                        const std::vector<xmlkinetics::AssayCurve>& curves, ReadContext& context) {
  if (!context.SetInjection || curves.empty()) return;
  if (const std::optional<double> seconds = xmlkinetics::AssociationSeconds(doc, curves.front()))
    context.SetInjection(0.0, *seconds);
}

void ReadDataPointFile(const KineticsDocument& doc, const xmlseries::PlannedCurve& curve, int c,
                       const std::string& name, ReadContext& context) {
  StageBuffer& raw = context.Store.Raw();
  if (!doc.Parsed()) {  // it parsed when it was counted
    context.Notes.leftOut.push_back(name + ": changed while it was read; its curve is empty");
    return;
  }
  std::vector<xmlkinetics::SampleEntry> associations;
  int64_t unreadable = 0;
  const int32_t n = xmlkinetics::ReadDataPoints(doc, raw.X(c), raw.Y(c), associations, &unreadable);
  SetCurve(context.Store, c, curve.injection, n);
  context.Store.Info().FileSteps[static_cast<size_t>(c)] = xmlkinetics::DataPointSteps(doc);
  if (unreadable > 0)
    context.Notes.leftOut.push_back(
        Unread(name, unreadable, " without a readable time and response"));
  // Two association steps make two entries for the same injection; the later one wins.
  if (context.SetSchemeEntry)
    for (const auto& s : associations)
      context.SetSchemeEntry(curve.injection, s.name, "0", s.concentration);
}

void ReadAssayCurve(const KineticsDocument& doc, const xmlseries::PlannedCurve& planned, int c,
                    const std::string& name, ReadContext& context) {
  StageBuffer& raw = context.Store.Raw();
  const auto curves = xmlkinetics::AssayCurves(doc);
  const auto j = static_cast<size_t>(planned.association);
  // A file that changed since it was counted gives what it now holds whole, or nothing.
  if (j >= curves.size() || xmlkinetics::AssayCurveDamage(doc, curves[j])) {
    context.Notes.leftOut.push_back(name + ": changed while it was read; the curve of injection " +
                                    std::to_string(planned.injection) + " was left out");
    return;
  }
  const auto& curve = curves[j];
  int64_t notFinite = 0;
  SetCurve(context.Store, c, planned.injection,
           xmlkinetics::ReadAssayPoints(doc, curve, raw.X(c), raw.Y(c), &notFinite));
  context.Store.Info().FileSteps[static_cast<size_t>(c)] = xmlkinetics::AssaySteps(doc, curve);
  if (notFinite > 0)
    context.Notes.leftOut.push_back(
        Unread(name + ", injection " + std::to_string(planned.injection), notFinite,
               " whose time or response is not a finite number"));
  if (context.SetSchemeEntry)
    context.SetSchemeEntry(planned.injection, curve.sample.name, curve.sample.weight,
                           curve.sample.concentration);
}

// The files past a gap in the numbering, for the notes.
void NoteGap(const SeriesSource& source, int files, LoadNotes& notes) {
  const std::vector<std::string> past = source.PastGap(files);
  if (past.empty()) return;
  std::string names = past[0];
  if (past.size() > 1) names += " and " + std::to_string(past.size() - 1) + " more";
  notes.leftOut.push_back(names + ": not loaded, after a gap in the numbering (no " +
                          source.Name(files + 1) + ")");
}

// The reading pass: the planned curves of each file, file by file.
void ReadPlanned(const SeriesSource& source, const xmlseries::SeriesPlan& plan, int files,
                 ReadContext& context) {
  Host& host = context.Ui;
  int shown = 2;
  bool injectionNoted = false;  // the first file read gives the injection's length
  for (int k = 1; k <= files; ++k) {
    const auto first = std::find_if(plan.curves.begin(), plan.curves.end(),
                                    [k](const xmlseries::PlannedCurve& p) { return p.file == k; });
    if (first != plan.curves.end()) {
      const KineticsDocument doc(source.Text(k));
      if (plan.layout == xmlseries::Layout::AssayArrays && !injectionNoted) {
        NoteAssayInjection(doc, xmlkinetics::AssayCurves(doc), context);
        injectionNoted = true;
      }
      for (size_t c = 0; c < plan.curves.size(); ++c) {
        const xmlseries::PlannedCurve& curve = plan.curves[c];
        if (curve.file != k) continue;
        if (plan.layout == xmlseries::Layout::AssayArrays)
          ReadAssayCurve(doc, curve, static_cast<int>(c), source.Name(k), context);
        else
          ReadDataPointFile(doc, curve, static_cast<int>(c), source.Name(k), context);
      }
    }
    const int step = 8 * k / files + 2;
    if (step != shown) {
      shown = step;
      host.Progress(step);
      host.ProcessEvents();
    }
  }
}

bool ReadSeries(const SeriesSource& source, ReadContext& context) {
  using namespace textscan;
  Host& host = context.Ui;
  host.Progress(1);
  host.ProcessEvents();
  size_t bytes = 0;
  const std::vector<xmlseries::FileSurvey> surveys = SurveySeries(source, host, bytes);
  const xmlseries::SeriesPlan plan = xmlseries::PlanSeries(surveys);
  if (plan.layout == xmlseries::Layout::None)
    return Refuse(context, kCouldNotFindData, kFileReadError);
  const auto curves = static_cast<int64_t>(plan.curves.size());
  if (!FitsPointBudget(curves, plan.capacity, bytes))
    return Refuse(context, kUnreadableFormat, kFileReadError);
  context.Store.FreeStagesFrom(StageRaw);
  if (!context.Store.AllocateStage(StageRaw, static_cast<int>(curves),
                                   static_cast<int>(plan.capacity)))
    return false;
  // Every curve starts without points, as its injection.
  for (int c = 0; c < static_cast<int>(curves); ++c)
    SetCurve(context.Store, c, plan.curves[static_cast<size_t>(c)].injection, 0);
  context.Notes.leftOut = plan.leftOut;
  const auto files = static_cast<int>(surveys.size());
  NoteGap(source, files, context.Notes);
  ReadPlanned(source, plan, files, context);
  // Six rows for a series of single curves; one row per sensor for the assay arrays.
  const bool assay = plan.layout == xmlseries::Layout::AssayArrays;
  const int rows = assay && files <= 20 ? files : 6;
  if (context.SetSchemeRows) context.SetSchemeRows(rows);
  return true;
}

}  // namespace

std::optional<std::string> SeriesFileName(std::string_view path, int k) {
  const size_t nameStart =
      path.find_last_of("/\\") == std::string_view::npos ? 0 : path.find_last_of("/\\") + 1;
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot < nameStart) return std::nullopt;
  const size_t underscore = path.rfind('_', dot);
  if (underscore == std::string_view::npos || underscore < nameStart) return std::nullopt;
  const std::string_view field = path.substr(underscore + 1, dot - underscore - 1);
  if (field.empty() ||
      !std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  if (k < 1) return std::nullopt;
  const std::string digits = std::to_string(k);
  if (digits.size() > field.size()) return std::nullopt;
  std::string name(path.substr(0, underscore + 1));
  name.append(field.size() - digits.size(), '0');
  name += digits;
  name += path.substr(dot);
  return name;
}

std::vector<std::string> SeriesFilesPastGap(std::string_view path, int last) {
  const std::optional<std::string> first = SeriesFileName(path, 1);
  if (!first) return {};
  const std::filesystem::path one(*first);
  const std::string name = one.filename().string();
  // The number field of file 1 ends with its "1", just before the extension.
  const size_t dot = name.rfind('.');
  const size_t underscore = name.rfind('_', dot);
  const std::string stem = name.substr(0, underscore + 1);
  const std::string extension = name.substr(dot);
  const size_t width = dot - underscore - 1;
  std::vector<std::pair<int64_t, std::string>> found;
  std::error_code error;
  const std::filesystem::path folder = one.has_parent_path() ? one.parent_path() : ".";
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string other = it->path().filename().string();
    if (other.size() != name.size() || !other.starts_with(stem) || !other.ends_with(extension))
      continue;
    const std::string_view field = std::string_view(other).substr(stem.size(), width);
    int64_t number = 0;
    const auto [at, ec] = std::from_chars(field.data(), field.data() + field.size(), number);
    if (ec == std::errc() && at == field.data() + field.size() && number > int64_t{last} + 1)
      found.emplace_back(number, other);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (auto& [number, other] : found) names.push_back(std::move(other));
  return names;
}

bool ReadNumberedXmlFiles(const std::string& path, ReadContext& context) {
  return ReadSeries(FileSeries(path), context);
}

bool ReadXmlKineticsText(std::string_view text, ReadContext& context) {
  return ReadSeries(OneText(text), context);
}

}  // namespace delvorin
