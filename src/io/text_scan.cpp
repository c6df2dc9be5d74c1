#include "io/text_scan.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fit/number_text.h"
#include "io/large_pages.h"
#include "io/text_file.h"

namespace delvorin::textscan {

bool Refuse(ReadContext& context, std::string_view text, std::string_view caption) {
  if (context.ShowMessages) context.Ui.Message(text, caption, Icon::None);
  return false;
}

std::optional<FileText> LoadFile(const std::string& path, ReadContext& context) {
  auto text = ReadFileText(path, kMaxTextBytes);
  if (text) return text;
  const std::string tooLarge = TooLargeText(path, kMaxTextBytes);
  Refuse(context, tooLarge.empty() ? kCouldNotOpen : std::string_view(tooLarge), kFileReadError);
  return text;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
  return text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text;
}

namespace {

// Texts from this size on are searched in two halves at once where there is a second core.
constexpr size_t kHalvedSearchBytes = size_t{1} << 22;

// search(text before at) and search(text from at on), the second on another thread when the
// text is long. search must not throw.
template <typename Search>
auto SearchParts(std::string_view text, size_t at, Search search)
    -> std::pair<decltype(search(text)), decltype(search(text))> {
  at = std::min(at, text.size());
  if (text.size() >= kHalvedSearchBytes && std::thread::hardware_concurrency() >= 2) {
    decltype(search(text)) second{};
    std::thread thread;
    try {
      thread = std::thread([&second, &search, text, at] { second = search(text.substr(at)); });
    } catch (const std::system_error&) {
      return {search(text.substr(0, at)), search(text.substr(at))};  // no thread to be had
    }
    const auto first = search(text.substr(0, at));
    thread.join();
    return {first, second};
  }
  return {search(text.substr(0, at)), search(text.substr(at))};
}

template <typename Search>
auto SearchHalves(std::string_view text, Search search) {
  return SearchParts(text, text.size() / 2, search);
}

bool HoldsNul(std::string_view text) {
  return std::memchr(text.data(), '\0', text.size()) != nullptr;
}

size_t LineFeedsIn(std::string_view text) {
  size_t count = 0;
  const char* end = text.data() + text.size();
  // memchr skips the long stretches between line feeds many bytes at a time.
  for (const char* p = text.data(); p != end; ++p, ++count) {
    p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    if (!p) break;
  }
  return count;
}

// The line feeds of a text and whether it holds a NUL byte, found in one pass.
struct Tally {
  size_t lineFeeds = 0;
  bool holdsNul = false;
};

Tally TallyOf(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  Tally tally;
#if defined(__SSE2__)
  // Sixteen bytes at a time: each byte lane counts its line feeds (up to 255 of them before
  // the lanes are added up) and keeps any NUL it meets.
  const __m128i feed = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  constexpr ptrdiff_t kStretch = 16 * 255;
  while (p != end) {
    const ptrdiff_t stretch = std::min<ptrdiff_t>(kStretch, (end - p) & ~ptrdiff_t{15});
    if (stretch == 0) break;
    const char* const stop = p + stretch;
    __m128i feeds = zero;
    __m128i nuls = zero;
    for (; p != stop; p += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      feeds = _mm_sub_epi8(feeds, _mm_cmpeq_epi8(bytes, feed));
      nuls = _mm_or_si128(nuls, _mm_cmpeq_epi8(bytes, zero));
    }
    const __m128i sums = _mm_sad_epu8(feeds, zero);
    tally.lineFeeds += static_cast<size_t>(_mm_cvtsi128_si64(sums)) +
                       static_cast<size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    tally.holdsNul = tally.holdsNul || _mm_movemask_epi8(nuls) != 0;
  }
#endif
  for (; p != end; ++p) {
    tally.lineFeeds += *p == '\n' ? 1 : 0;
    tally.holdsNul = tally.holdsNul || *p == '\0';
  }
  return tally;
}

}  // namespace

size_t LineStartFrom(std::string_view text, size_t from, size_t at) {
  const size_t feed = at > from ? text.find('\n', at - 1) : kNoCut;
  return feed == kNoCut || feed + 1 >= text.size() ? kNoCut : feed + 1;
}

TextCensus TakeCensus(std::string_view text, size_t from, size_t at) {
  TextCensus census;
  census.from = std::min(from, text.size());
  census.cut = LineStartFrom(text, census.from, at);
  const std::string_view rest = text.substr(census.from);
  const size_t parts = census.cut == kNoCut ? rest.size() / 2 : census.cut - census.from;
  const auto [first, second] = SearchParts(rest, parts, &TallyOf);
  census.holdsNul = first.holdsNul || second.holdsNul;
  census.lineFeeds = first.lineFeeds + second.lineFeeds;
  census.lineFeedsBeforeCut = census.cut == kNoCut ? 0 : first.lineFeeds;
  return census;
}

bool LooksBinary(std::string_view text) {
  const auto [first, second] = SearchHalves(text, &HoldsNul);
  return first || second;
}

bool Lines::Next(Line& line) {
  if (pos_ >= text_.size()) return false;
  const char* start = text_.data() + pos_;
  const auto* feed = static_cast<const char*>(std::memchr(start, '\n', text_.size() - pos_));
  const size_t end = feed ? static_cast<size_t>(feed - text_.data()) : text_.size();
  size_t stop = end;
  // Text mode drops the carriage return of CR LF; a lone one stays data.
  if (feed && stop > pos_ && text_[stop - 1] == '\r') --stop;
  line.text = text_.substr(pos_, stop - pos_);
  line.terminated = feed != nullptr;
  pos_ = feed ? end + 1 : text_.size();
  return true;
}

size_t CountLineFeeds(std::string_view text, size_t from) {
  const auto [first, second] = SearchHalves(text.substr(std::min(from, text.size())), &LineFeedsIn);
  return first + second;
}

int64_t PairedColumns(std::string_view line) {
  const auto tabs = static_cast<int64_t>(std::count(line.begin(), line.end(), '\t'));
  // The tabs and the line end close the cells; an even number of them pairs the columns.
  if ((tabs + 1) % 2 == 0) return (tabs + 1) / 2;
  const size_t last = line.find_last_not_of(' ');
  if (last != std::string_view::npos && line[last] == '\t') return tabs / 2;
  return -1;
}

bool FitsPointBudget(int64_t curves, int64_t capacity, size_t textBytes) {
  if (curves < 1 || capacity < 1 || curves > INT32_MAX || capacity > INT32_MAX) return false;
  if (curves > CurveStore::kMaxPointsPerSlot / capacity) return false;
  // Every curve gets room for every line, so uneven tables legitimately need more points
  // than they have cells; sixteen points per byte of file leaves room for that and still
  // keeps a few kilobytes from claiming gigabytes.
  const int64_t budget = std::max<int64_t>(
      int64_t{1} << 22, int64_t{16} * static_cast<int64_t>(std::min(textBytes, kMaxTextBytes)));
  return curves * capacity <= budget;
}

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

double FastNumber(std::string_view token) {
  double value = 0;
  if (!token.empty() && ExactDecimalPrefix(token, value) == token.size()) return value;
  if (!token.empty()) {
    const size_t lead = token[0] == '-' ? 1 : 0;
    // from_chars would also take "inf" and "nan", which the lenient parse reads as 0.
    if (lead < token.size() && (IsDigit(token[lead]) || token[lead] == '.')) {
      const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
      if (ec == std::errc() && end == token.data() + token.size()) return value;
    }
  }
  return ParseNumber(token, 0);
}

bool PrepareText(std::string_view& text, ReadContext& context) {
  text = WithoutByteOrderMark(text);
  if (LooksBinary(text)) return Refuse(context, kUnreadableFormat, kFileReadError);
  return true;
}

bool AllocateTable(int64_t curves, int64_t lines, size_t textBytes, ReadContext& context) {
  if (curves < 1 || lines < 2) return Refuse(context, kPoorlyFormatted, kLoadError);
  if (!FitsPointBudget(curves, lines, textBytes)) {
    return Refuse(context, kUnreadableFormat, kFileReadError);
  }
  context.Store.FreeStagesFrom(StageRaw);
  if (!context.Store.AllocateStage(StageRaw, static_cast<int>(curves), static_cast<int>(lines))) {
    return false;
  }
  // The reader writes the times and responses from end to end: large pages spare most of
  // their first faults. The point flags are written only where a file gives one.
  StageBuffer& raw = context.Store.Raw();
  AdviseLargePages(raw.XData.data(), raw.XData.size() * sizeof(double));
  AdviseLargePages(raw.YData.data(), raw.YData.size() * sizeof(double));
  return true;
}

void ProgressMeter::After(int64_t i) {
  const int step = total_ > 0 ? static_cast<int>(std::min<int64_t>(10, 10 * i / total_)) : 10;
  if (step == last_) return;
  last_ = step;
  host_.Progress(step);
  host_.ProcessEvents();
}

}  // namespace delvorin::textscan
