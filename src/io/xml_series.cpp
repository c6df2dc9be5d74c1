#include "io/xml_series.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "io/text_file.h"
#include "io/text_scan.h"
#include "io/xml_kinetics_document.h"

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
};

class FileSeries final : public SeriesSource {
 public:
  explicit FileSeries(std::string path) : path_(std::move(path)) {}
  bool Exists(int k) const override {
    const std::optional<std::string> name = Name(k);
    std::error_code error;
    return name && std::filesystem::exists(*name, error);
  }
  std::string Text(int k) const override {
    const std::optional<std::string> name = Name(k);
    return name ? ReadTextFile(*name, kMaxXmlBytes).value_or(std::string()) : std::string();
  }

 private:
  // A name without a number field is a series of one: the chosen file itself.
  std::optional<std::string> Name(int k) const {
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

 private:
  std::string_view text_;
};

enum class Layout { None, DataPoints, AssayArrays };

// What the counting pass learns: the files, the largest curve of each layout, the most
// association steps of any file, and the bytes read (which bound the tables allowed).
struct SeriesCount {
  int files = 0;
  int64_t dataPoints = 0;
  int64_t assayPoints = 0;
  int64_t associations = 0;
  size_t bytes = 0;

  Layout Chosen() const {
    if (dataPoints >= 2) return Layout::DataPoints;
    if (associations >= 1 && assayPoints >= 2) return Layout::AssayArrays;
    return Layout::None;
  }
};

SeriesCount CountSeries(const SeriesSource& source, Host& host) {
  SeriesCount count;
  for (int k = 1; k < INT32_MAX && source.Exists(k); ++k) {
    if (k == 20) host.Progress(2);
    const std::string text = source.Text(k);
    count.bytes += text.size();
    const KineticsDocument doc(text);
    count.dataPoints = std::max(count.dataPoints, xmlkinetics::CountDataPoints(doc));
    const auto curves = xmlkinetics::AssayCurves(doc);
    count.associations = std::max(count.associations, static_cast<int64_t>(curves.size()));
    for (const auto& curve : curves)
      count.assayPoints = std::max(count.assayPoints, xmlkinetics::CountAssayPoints(doc, curve));
    count.files = k;
  }
  return count;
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

void ReadDataPointFile(const KineticsDocument& doc, int k, ReadContext& context) {
  StageBuffer& raw = context.Store.Raw();
  std::vector<xmlkinetics::SampleEntry> associations;
  const int c = k - 1;
  const int32_t n = xmlkinetics::ReadDataPoints(doc, raw.X(c), raw.Y(c), associations);
  SetCurve(context.Store, c, k, n);
  // Two association steps make two entries for the same injection; the later one wins.
  if (context.SetSchemeEntry)
    for (const auto& s : associations) context.SetSchemeEntry(k, s.name, "0", s.concentration);
}

// The assay layout's curves start at their association: the injection runs from 0 for as
// long as the file's first association step lasted.
void NoteAssayInjection(const KineticsDocument& doc,
                        const std::vector<xmlkinetics::AssayCurve>& curves, ReadContext& context) {
  if (!context.SetInjection || curves.empty()) return;
  if (const std::optional<double> seconds = xmlkinetics::AssociationSeconds(doc, curves.front()))
    context.SetInjection(0.0, *seconds);
}

void ReadAssayFile(const KineticsDocument& doc, int k, int files, ReadContext& context) {
  StageBuffer& raw = context.Store.Raw();
  const auto curves = xmlkinetics::AssayCurves(doc);
  const int steps = raw.CurveCount / files;
  for (int j = 0; j < steps && j < static_cast<int>(curves.size()); ++j) {
    const auto& curve = curves[static_cast<size_t>(j)];
    const int c = j * files + (k - 1);
    SetCurve(context.Store, c, c + 1, xmlkinetics::ReadAssayPoints(doc, curve, raw.X(c), raw.Y(c)));
    if (context.SetSchemeEntry)
      context.SetSchemeEntry(c + 1, curve.sample.name, curve.sample.weight,
                             curve.sample.concentration);
  }
  NoteAssayInjection(doc, curves, context);
}

bool ReadSeries(const SeriesSource& source, ReadContext& context) {
  using namespace textscan;
  Host& host = context.Ui;
  host.Progress(1);
  host.ProcessEvents();
  const SeriesCount count = CountSeries(source, host);
  const Layout layout = count.Chosen();
  if (count.files < 1 || layout == Layout::None)
    return Refuse(context, kCouldNotFindData, kFileReadError);
  const bool assay = layout == Layout::AssayArrays;
  const int64_t curves = assay ? count.files * count.associations : count.files;
  const int64_t capacity = assay ? count.assayPoints : count.dataPoints;
  if (!FitsPointBudget(curves, capacity, count.bytes))
    return Refuse(context, kUnreadableFormat, kFileReadError);
  context.Store.FreeStagesFrom(StageRaw);
  if (!context.Store.AllocateStage(StageRaw, static_cast<int>(curves), static_cast<int>(capacity)))
    return false;
  // Every curve starts without points: a file that is gone or damaged by now leaves its
  // curves empty.
  for (int c = 0; c < static_cast<int>(curves); ++c) SetCurve(context.Store, c, c + 1, 0);
  int shown = 2;
  for (int k = 1; k <= count.files; ++k) {
    const KineticsDocument doc(source.Text(k));
    if (assay)
      ReadAssayFile(doc, k, count.files, context);
    else
      ReadDataPointFile(doc, k, context);
    const int step = 8 * k / count.files + 2;
    if (step != shown) {
      shown = step;
      host.Progress(step);
      host.ProcessEvents();
    }
  }
  // Six rows for a series of single curves; one row per sensor for the assay arrays.
  const int rows = assay && count.files <= 20 ? count.files : 6;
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

bool ReadNumberedXmlFiles(const std::string& path, ReadContext& context) {
  return ReadSeries(FileSeries(path), context);
}

bool ReadXmlKineticsText(std::string_view text, ReadContext& context) {
  return ReadSeries(OneText(text), context);
}

}  // namespace delvorin
