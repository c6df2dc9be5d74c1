/*
 * Builds the text of a titled pair table from the curves of one slot and wraps the atomic file
 * write. TitledPairsText first writes a title line that names each curve by the flow cell and
 * injection of the loaded curve it came from. It then writes one line per point index, with X and
 * Y of every curve formatted by the options' number writer. ExactNumber and TodayYymmdd supply the
 * default number format and date prefix.
 */
#include "io/titled_pairs_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "io/atomic_file.h"

namespace delvorin {

// Non-finite values and any to_chars failure give "0". Otherwise to_chars writes the shortest text
// that reads back to the same double.
std::string ExactNumber(double value) {
  if (!std::isfinite(value)) return "0";
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : "0";
}

std::string TodayYymmdd() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[16];
  // The six digits and their NUL fit in the 16-byte buffer.
  std::strftime(buffer, sizeof buffer, "%y%m%d", &local);
  return buffer;
}

std::string TitledPairsText(const CurveStore& store, int k, const TitledPairsOptions& options) {
  const StageBuffer& slot = store.Slot(k);
  const CurveInfo& info = store.Info();
  const std::string prefix =
      (options.datePrefix.empty() ? TodayYymmdd() : options.datePrefix) + "a Fc=";
  std::string text;
  int longest = 0;
  for (int c = 0; c < slot.CurveCount; ++c) {
    const auto cc = static_cast<size_t>(c);
    const auto raw = static_cast<size_t>(slot.RawCurve[cc]);
    // The slot curve maps through RawCurve to its loaded curve's info. An index past the info
    // vectors gives flow cell 0 and injection c + 1.
    const int cell = raw < info.FlowCell.size() ? info.FlowCell[raw] : 0;
    const int injection = raw < info.Injection.size() ? info.Injection[raw] : c + 1;
    const std::string title = prefix + std::to_string(cell) + " - " + std::to_string(injection);
    if (c > 0) text += '\t';
    text += title + "_X\t" + title + "_Y";
    // The longest curve sets how many data lines follow the title line.
    longest = std::max(longest, slot.PointCount[cc]);
  }
  text += '\n';
  for (int j = 0; j < longest; ++j) {
    for (int c = 0; c < slot.CurveCount; ++c) {
      if (c > 0) text += '\t';
      // A curve with no point at this index still gets its X and Y cells: the separator before it
      // plus this tab leave two empty cells, so later columns stay aligned.
      if (j >= slot.PointCount[static_cast<size_t>(c)]) {
        text += '\t';
        continue;
      }
      const auto jj = static_cast<size_t>(j);
      text += options.format(slot.X(c)[jj]);
      text += '\t';
      text += options.format(slot.Y(c)[jj]);
      const int32_t flags = slot.PointFlags(c)[jj];
      if (options.writePointFlags && flags != 0) text += ':' + std::to_string(flags);
    }
    text += '\n';
  }
  return text;
}

bool WriteTextFileAtomically(const std::string& path, const std::string& text) {
  return WriteFileAtomically(path, text) == FileWriteResult::Written;
}

}  // namespace delvorin
