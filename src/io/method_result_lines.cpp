// The Result page's lines of the method file: which graphs the page builds (its switches as
// letters), the property records of its graphs, and the label marks of the loaded curves.
#include <string>

#include "core/analysis.h"
#include "core/plot/graph_properties_text.h"
#include "io/method_fields.h"
#include "io/method_numbers.h"
#include "io/method_parts.h"

namespace delvorin {

namespace {

// The label marks of a curve flag word (CurveLabelKd, CurveLabelTrend and the bit above).
constexpr int32_t kLabelBits = 0x1c000;
constexpr int kLabelShift = 14;
constexpr int kEntriesPerLine = 20;

// The records the file describes the page's graphs with: those of the graphs as drawn when
// the window has built them, else the stored records (a page never shown since a method was
// read still owes its graphs these).
const std::vector<TGraphPropData>& SavedRecords(const ResultPage& page) {
  return page.DrawnGraphProps.empty() ? page.StoredResultProps : page.DrawnGraphProps;
}

}  // namespace

void WriteResultLines(std::string& out, const Analysis& a) {
  const ResultPage& page = a.Page.Result;
  out.append("ResultGraphs: ").append(ResultGraphLetters(page)).append("\n\n");
  const std::vector<TGraphPropData>& records = SavedRecords(page);
  if (!records.empty()) {
    AppendF(out, "ResultProps: %d\n", static_cast<int>(records.size()));
    for (const TGraphPropData& record : records) WriteGraphPropsText(out, record);
  }
  const StageBuffer& loaded = a.Store.Raw();
  int labelled = 0;
  for (int c = 0; c < loaded.CurveCount; ++c)
    if (loaded.CurveFlags[static_cast<size_t>(c)] & kLabelBits) ++labelled;
  if (labelled == 0) return;
  AppendF(out, "PointLabels: %d\n", labelled);
  int written = 0;
  for (int c = 0; c < loaded.CurveCount; ++c) {
    const int32_t flags = loaded.CurveFlags[static_cast<size_t>(c)];
    if (!(flags & kLabelBits)) continue;
    if (written > 0) out.push_back(written % kEntriesPerLine == 0 ? '\n' : ' ');
    AppendF(out, "%d:%d", c, (flags & kLabelBits) >> kLabelShift);
    ++written;
  }
  out.append("\n\n");
}

void ReadPointLabelsKey(MethodReadState& s, std::string_view line, std::string_view v) {
  int n = 0;
  if (!s.ReadCount(line, v, n)) return;
  // The entries "curve:number" follow, over as many lines as they take. Reading stops at
  // the first text that is not an entry (a count larger than the entries), which is then
  // read as a setting line.
  std::string_view rest = s.text.Rest();
  const size_t start = s.text.Position();
  size_t used = 0;
  StageBuffer& loaded = s.a.Store.Raw();
  for (int i = 0; i < n; ++i) {
    std::string_view entry = rest.substr(used);
    int c = 0, b = 0;
    const bool read = ReadIntField(entry, c) && !entry.empty() && entry[0] == ':' &&
                      ReadIntField(entry = entry.substr(1), b);
    if (!read) {
      s.Problem(line, "fewer entries than its count");
      break;
    }
    used = rest.size() - entry.size();
    if (s.dataLoaded && c >= 0 && c < loaded.CurveCount &&
        static_cast<size_t>(c) < loaded.CurveFlags.size())
      loaded.CurveFlags[static_cast<size_t>(c)] |= (b & 7) << kLabelShift;
  }
  s.text.Seek(start + used);
}

void ReadResultGraphsKey(MethodReadState& s, std::string_view /*line*/, std::string_view v) {
  SetResultGraphLetters(s.a.Page.Result, v);
}

void ReadResultPropsKey(MethodReadState& s, std::string_view line, std::string_view v) {
  int n = 0;
  if (!s.ReadCount(line, v, n)) return;
  s.a.Switch.ResultShown = true;
  std::vector<TGraphPropData>& stored = s.a.Page.Result.StoredResultProps;
  const std::string_view text = s.text.Whole();
  size_t position = s.text.Position();
  for (int i = 0; i < n && position < text.size(); ++i) {
    TGraphPropData record;
    // A record cut short (the file's next setting line, or its end, before "en:") is not
    // kept, and no record can follow it.
    if (!ReadGraphPropsText(text, position, record)) {
      s.Problem(line, "a graph record ends early");
      break;
    }
    stored.push_back(std::move(record));
  }
  s.text.Seek(position);
}

}  // namespace delvorin
