// delvorin-load-report FILE...: reads each file the way the loader reads a text table (the
// reader chosen from the first line, then that reader on the whole text) and prints one
// line per file: the reader, and what it loaded or the message it refused the file with.
// A quick way to see what a new instrument export turns into.
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>

#include "core/curve_store.h"
#include "core/host.h"
#include "io/format_detection.h"
#include "io/load_notes.h"
#include "io/read_context.h"
#include "io/text_dispatch.h"
#include "io/text_file.h"

namespace delvorin {
namespace {

// Collects each message the reader shows, as quoted text with its caption, joined by " / ", so
// Report can print why a file was refused; the icon is ignored.
class MessageHost : public QuietHost {
 public:
  void Message(std::string_view text, std::string_view caption, Icon) override {
    if (!message.empty()) message += " / ";
    message += "\"" + std::string(text) + "\" (" + std::string(caption) + ")";
  }

  std::string message;
};

// Up to six values are joined with commas in ascending order; more give the count and range, so
// injections 1 to 12 read "12 (1..12)". An empty set gives "-".
template <typename T>
std::string Summary(const std::set<T>& values) {
  if (values.empty()) return "-";
  std::string out;
  if (values.size() > 6) {
    return std::to_string(values.size()) + " (" + std::to_string(*values.begin()) + ".." +
           std::to_string(*values.rbegin()) + ")";
  }
  for (const T& v : values) out += (out.empty() ? "" : ",") + std::to_string(v);
  return out;
}

// Reads PointCount[0], the last curve and the minmax result, so it expects at least one loaded
// curve.
std::string Loaded(const CurveStore& store) {
  const StageBuffer& raw = store.Raw();
  const CurveInfo& info = store.Info();
  std::set<int> cells(info.FlowCell.begin(), info.FlowCell.end());
  std::set<int> injections(info.Injection.begin(), info.Injection.end());
  const auto [fewest, most] = std::minmax_element(raw.PointCount.begin(), raw.PointCount.end());
  long total = 0;
  for (int32_t p : raw.PointCount) total += p;
  char first[96] = "-";
  char last[96] = "-";
  const int lastCurve = raw.CurveCount - 1;
  if (raw.PointCount[0] > 0)
    std::snprintf(first, sizeof first, "(%g, %g)", raw.X(0)[0], raw.Y(0)[0]);
  if (const int32_t n = raw.PointCount[static_cast<size_t>(lastCurve)]; n > 0) {
    std::snprintf(last, sizeof last, "(%g, %g)", raw.X(lastCurve)[static_cast<size_t>(n - 1)],
                  raw.Y(lastCurve)[static_cast<size_t>(n - 1)]);
  }
  char text[512];
  std::snprintf(text, sizeof text,
                "%d curves; flow cells %s; injections %s; points %d..%d per curve (%ld, capacity "
                "%d); first %s; last %s",
                raw.CurveCount, Summary(cells).c_str(), Summary(injections).c_str(), *fewest, *most,
                total, raw.Capacity, first, last);
  return text;
}

void Report(const std::string& path) {
  std::printf("%s\t", path.c_str());
  // The limit passed is 1 << 30 bytes.
  const auto text = ReadTextFile(path, size_t{1} << 30);
  if (!text) {
    std::printf("-\t\"Unable to open file\"\n");
    return;
  }
  // With no newline, find returns npos and the whole text is taken as the first line.
  const std::string_view firstLine = std::string_view(*text).substr(0, text->find('\n'));
  if (firstLine.empty()) {
    std::printf("-\t\"Unable to read file\"\n");
    return;
  }
  const ReaderChoice choice = ChooseReader(firstLine);
  std::printf("%s", ReaderName(choice.kind));
  if (choice.kind == ReaderKind::MultiChannelTable) std::printf(" (mask %d)", choice.channelMask);
  MessageHost host;
  CurveStore store;
  ReadContext context{store, host, true, {}, [](double) {}};
  switch (ReadTextTable(choice, *text, context)) {
    case TextReadResult::Read: {
      std::string notes = LoadNotesText(context.Notes, path);
      // Newlines become spaces so each file keeps one output line.
      std::replace(notes.begin(), notes.end(), '\n', ' ');
      std::printf("\t%s%s%s\n", Loaded(store).c_str(), notes.empty() ? "" : "; ", notes.c_str());
      break;
    }
    case TextReadResult::Failed:
      // Notes when the raw slot was already allocated before the reader gave up.
      std::printf("\trefused: %s%s\n", host.message.c_str(),
                  store.Raw().Allocated() ? " after reading part of it" : "");
      break;
    case TextReadResult::NotTextReader:
      std::printf("\tnot a text table\n");
      break;
  }
}

}  // namespace
}  // namespace delvorin

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: delvorin-load-report FILE...\n");
    return 2;
  }
  for (int i = 1; i < argc; ++i) delvorin::Report(argv[i]);
  return 0;
}
