/*
 * Turns the per-curve source texts of CurveInfo into tooltip text. NoteCurveSources fills the
 * titles and file names a reader left empty, and the two tip functions combine those texts with
 * each curve's flow cell and injection. The tips read texts only through TextAt, so text arrays
 * shorter than FlowCell give empty text.
 */
#include "core/curve_sources.h"

#include "core/analysis.h"
#include "core/scheme.h"

namespace delvorin {

namespace {

const std::string& TextAt(const std::vector<std::string>& texts, size_t i) {
  // A static empty string, because the result is a reference that must stay valid after the call
  // returns.
  static const std::string kNone;
  return i < texts.size() ? texts[i] : kNone;
}

}  // namespace

std::string FileNameOf(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

void NoteCurveSources(CurveInfo& info, std::string_view path) {
  const size_t n = info.FlowCell.size();
  // Resizing to the curve count keeps the texts a reader set and adds empty ones for the loop
  // below to fill.
  info.SourceTitle.resize(n);
  info.SourceFile.resize(n);
  const std::string file = FileNameOf(path);
  for (size_t c = 0; c < n; ++c) {
    if (info.SourceTitle[c].empty()) info.SourceTitle[c] = "Curve " + std::to_string(c + 1);
    if (info.SourceFile[c].empty()) info.SourceFile[c] = file;
  }
}

std::string CurveSourceTip(const Analysis& a, int raw) {
  const CurveInfo& info = a.Store.Info();
  if (raw < 0 || static_cast<size_t>(raw) >= info.FlowCell.size()) return {};
  const auto r = static_cast<size_t>(raw);
  std::string tip = "Flow cell " + std::to_string(info.FlowCell[r]);
  if (info.Injection[r] >= 1)
    tip += ", injection " + CellName(InjectionCell(info.Injection[r], a.Page.Data.Rows()));
  if (const std::string& title = TextAt(info.SourceTitle, r); !title.empty())
    tip += "\nTitle in file: " + title;
  if (const std::string& file = TextAt(info.SourceFile, r); !file.empty()) tip += "\nFile: " + file;
  return tip;
}

std::string InjectionSourceTip(const Analysis& a, int col, int row) {
  const int injection = InjectionOfCell({col, row}, a.Page.Data.Rows());
  // An injection below 1 gives an empty tip, and so does an injection that no curve carries.
  if (injection < 1) return {};
  const CurveInfo& info = a.Store.Info();
  std::string tip;
  for (size_t c = 0; c < info.Injection.size(); ++c) {
    if (info.Injection[c] != injection) continue;
    if (!tip.empty()) tip += '\n';
    tip += "Fc " + std::to_string(info.FlowCell[c]) + ": " + TextAt(info.SourceTitle, c);
    if (const std::string& file = TextAt(info.SourceFile, c); !file.empty())
      tip += " (" + file + ")";
  }
  return tip;
}

}  // namespace delvorin
