// The data saved with a method: which loaded curves are hidden, and the curves themselves
// as the text section "Input data:" (a titled pair table) or after "Input bin 1:" as the
// binary block that the saver appends.
#include <charconv>
#include <string>
#include <vector>

#include "core/analysis.h"
#include "core/curve_sources.h"
#include "core/flags.h"
#include "io/embedded_table_check.h"
#include "io/incoming_store_events.h"
#include "io/load_notes.h"
#include "io/method_embedded.h"
#include "io/method_fields.h"
#include "io/method_file.h"
#include "io/method_numbers.h"
#include "io/method_parts.h"
#include "io/read_context.h"
#include "io/text_readers.h"
#include "io/titled_pairs_writer.h"

namespace delvorin {

namespace {

std::vector<int> HiddenCurves(const StageBuffer& raw) {
  std::vector<int> hidden;
  for (int c = 0; c < raw.CurveCount; ++c)
    if (IsHidden(raw.CurveFlags[static_cast<size_t>(c)])) hidden.push_back(c);
  return hidden;
}

// The injection number written in a curve's title ("... Fc=2 - 7_X" gives 7); 0 when the
// title has no such number.
int WrittenInjection(std::string_view title) {
  const size_t dash = title.rfind(" - ");
  if (dash == std::string_view::npos) return 0;
  const std::string_view number = title.substr(dash + 3);
  int n = 0;
  const char* last = number.data() + number.size();
  const auto [end, ec] = std::from_chars(number.data(), last, n);
  const std::string_view after(end, static_cast<size_t>(last - end));
  return ec == std::errc() && after.starts_with("_X") ? n : 0;
}

// The titled pair reader numbers injections by their order in the table; a table this
// program wrote names each curve's own injection, which is kept when every title has one.
void KeepWrittenInjections(std::string_view titleLine, CurveInfo& info) {
  std::vector<int> written;
  size_t start = 0;
  for (size_t column = 0; start <= titleLine.size(); ++column) {
    const size_t tab = titleLine.find('\t', start);
    const std::string_view title =
        titleLine.substr(start, tab == std::string_view::npos ? tab : tab - start);
    if (column % 2 == 0) written.push_back(WrittenInjection(title));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  if (written.size() < info.Injection.size()) return;
  for (size_t c = 0; c < info.Injection.size(); ++c)
    if (written[c] < 1) return;
  for (size_t c = 0; c < info.Injection.size(); ++c) info.Injection[c] = written[c];
}

}  // namespace

void WriteDataLines(std::string& out, const Analysis& a) {
  const StageBuffer& raw = a.Store.Raw();
  if (!a.DataLoaded || !raw.Allocated() || !a.Save.SaveAssociatedData) return;
  const std::vector<int> hidden = HiddenCurves(raw);
  if (!hidden.empty()) {
    AppendF(out, "Hide: %d\n", static_cast<int>(hidden.size()));
    for (size_t i = 0; i < hidden.size(); ++i) AppendF(out, i ? " %d" : "%d", hidden[i]);
    out += "\n\n";
  }
  if (!a.Save.DataAsText) {
    out += "Input bin 1:\n";
    return;
  }
  out += "Input data:\n";
  TitledPairsOptions options;
  // Every digit of the times and responses, so that the curves come back exactly.
  options.format = RoundTripText;
  out += TitledPairsText(a.Store, StageRaw, options);
  out += "\n";
}

void ReadHideKey(MethodReadState& s, std::string_view line, std::string_view v) {
  int n = 0;
  if (!s.ReadCount(line, v, n)) return;
  const bool apply = s.associated && s.dataLoaded;
  StageBuffer& raw = s.a.Store.Raw();
  // The numbers follow on the next lines; as many as are there, up to the count.
  for (int i = 0; i < n; ++i) {
    std::string_view rest = s.text.Rest();
    int c = 0;
    if (!ReadIntField(rest, c)) {
      // Back to the start of the line that holds what is not a number: it is read as a
      // setting line.
      const std::string_view whole = s.text.Whole();
      const size_t from = whole.find_first_not_of(" \t\r\n", whole.size() - rest.size());
      const size_t feed = from == std::string_view::npos ? from : whole.rfind('\n', from);
      s.text.Seek(from == std::string_view::npos   ? whole.size()
                  : feed == std::string_view::npos ? 0
                                                   : feed + 1);
      s.Problem(line, "fewer curve numbers than its count");
      return;
    }
    s.text.Seek(s.text.Whole().size() - rest.size());
    if (apply && c >= 0 && c < raw.CurveCount) {
      raw.CurveFlags[static_cast<size_t>(c)] |= CurveHidden;
      s.hidAny = true;
    }
  }
}

bool ReadEmbeddedTable(Analysis& a, std::string_view text, size_t position) {
  IncomingStoreEvents events(a.host());
  CurveStore incoming(&events);
  ReadContext context{incoming, a.host(), true, {}, {}};
  const size_t titleStart = position;
  if (const std::string_view damage = EmbeddedTableDamage(text, position); !damage.empty()) {
    a.host().Message(damage, "Load Error", Icon::Warning);
    return false;
  }
  if (!ReadTitledPairs(text, position, context)) return false;
  const size_t titleEnd = text.find('\n', titleStart);
  KeepWrittenInjections(
      text.substr(titleStart, titleEnd == std::string_view::npos ? std::string_view::npos
                                                                 : titleEnd - titleStart),
      incoming.Info());
  // The curves the method holds came from the data file it names.
  NoteCurveSources(incoming.Info(), a.DataFilePath);
  a.Store.TakeRawFrom(incoming);
  TellLoadNotes(a.host(), context.Notes, "the method file");
  return true;
}

}  // namespace delvorin
