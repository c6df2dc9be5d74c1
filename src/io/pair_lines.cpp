// The data lines of the pair tables: the pair scan over whole lines, read in order or, for a
// long table, in two ranges of lines on two threads.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <exception>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "io/short_cell_lanes.h"
#include "io/text_scan.h"

namespace delvorin::textscan {
namespace {

// Below this many bytes of data lines a second thread costs more than it saves.
constexpr size_t kSplitBytes = size_t{1} << 20;

// Where the points of a range of lines go: curve c's next point to index next[c] of its
// row, as long as that lies within the row; notNumbers[c] counts the pairs of curve c
// whose cells are not numbers.
struct PairRows {
  StageBuffer& raw;
  int n;
  int32_t* next;
  int64_t* notNumbers;
};

// The tabs of one line in order, found 64 characters at a time: each Next() is the
// position of the following tab, or the line's length when none is left.
class LineTabs {
 public:
  // The line's characters may be looked at up to readableEnd (the end of the whole text).
  LineTabs(std::string_view line, const char* readableEnd)
      : line_(line), readableEnd_(readableEnd) {
    Load(0);
  }

  size_t Next() {
    while (tabs_ == 0) {
      if (blockStart_ + kBlock >= line_.size()) return line_.size();
      Load(blockStart_ + kBlock);
    }
    const size_t tab = blockStart_ + static_cast<size_t>(std::countr_zero(tabs_));
    tabs_ &= tabs_ - 1;
    return std::min(tab, line_.size());
  }

 private:
  static constexpr size_t kBlock = 64;

  void Load(size_t start) {
    blockStart_ = start;
    const char* p = line_.data() + start;
    if (readableEnd_ - p >= static_cast<ptrdiff_t>(kBlock)) {
      tabs_ = TabsOf(p);
      return;
    }
    char copy[kBlock] = {};
    std::copy(p, readableEnd_ > p ? readableEnd_ : p, copy);
    tabs_ = TabsOf(copy);
  }

  // Bit i set when p[i] is a tab, for i from 0 to 63.
  static uint64_t TabsOf(const char* p) {
#if defined(__SSE2__)
    const __m128i tab = _mm_set1_epi8('\t');
    uint64_t mask = 0;
    for (int k = 0; k < 4; ++k) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      const auto bits = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, tab)));
      mask |= uint64_t{bits} << (16 * k);
    }
    return mask;
#else
    uint64_t mask = 0;
    for (size_t i = 0; i < kBlock; ++i) mask |= uint64_t{p[i] == '\t'} << i;
    return mask;
#endif
  }

  std::string_view line_;
  const char* readableEnd_;
  size_t blockStart_ = 0;
  uint64_t tabs_ = 0;
};

// The pairs of a few lines, kept curve by curve until they go to the rows together. The
// rows lie a whole curve's capacity apart, so storing each line's points as it is read would
// touch a memory page per curve on every line; a block touches each page once, and copies
// each curve's run of points in one go.
class PairBlock {
 public:
  PairBlock(PairRows& rows, const char* readableEnd)
      : rows_(rows),
        readableEnd_(readableEnd),
        n_(static_cast<size_t>(rows.n)),
        lines_(std::max<size_t>(1, kBlockPairs / std::max<size_t>(1, n_))),
        x_(lines_ * n_),
        y_(lines_ * n_),
        flags_(lines_ * n_),
        reads_(lines_ * n_),
        reached_(lines_),
        lanes_(ShortCellLanes()) {
    if (!lanes_) return;
    ends_.assign(2 * n_ + 1 + 64, -1);
    values_.resize(2 * n_);
    failed_.resize((2 * n_ + 7) / 8);
  }

  bool Full() const { return used_ == lines_; }

  // Scans one line into the block. False when a pair, with the tab or line feed that ends
  // it, is too long; the pairs before it are kept.
  bool Scan(std::string_view text) {
    const size_t k = used_++;
    if (lanes_ && ScanInLanes(text, k)) return true;
    size_t& reached = reached_[k];
    reached = 0;
    LineTabs tabs(text, readableEnd_);
    // Each line is one row of the table: a tab after the last pair, or more pairs than
    // curves, never shifts the following rows.
    size_t pos = 0;
    for (size_t c = 0; c < n_; ++c) {
      const size_t at = c * lines_ + k;
      // X is the cell up to the first tab, Y the cell after it up to the next tab or the
      // line's end; a pair of two plain decimals is read from them as they stand, any other
      // through ReadPair, which gives these pairs the same point.
      const size_t tab1 = tabs.Next();
      const size_t end = tab1 == text.size() ? tab1 : tabs.Next();
      if (end - pos + 1 > kMaxCellCharacters) {
        MarkNotPlain();  // the line's later curves get no point
        return false;
      }
      const char* const line = text.data();
      if (tab1 != text.size() && PlainDecimalCell(line + pos, tab1 - pos, readableEnd_, x_[at]) &&
          PlainDecimalCell(line + tab1 + 1, end - tab1 - 1, readableEnd_, y_[at])) {
        if (!plain_) {
          flags_[at] = 0;
          reads_[at] = PointRead::Point;
        }
      } else {
        MarkNotPlain();
        reads_[at] = ReadPair(text.substr(pos, end - pos), x_[at], y_[at], flags_[at]);
      }
      reached = c + 1;
      if (end == text.size()) break;  // the line's last pair
      pos = end + 1;
    }
    if (reached != n_) MarkNotPlain();
    return true;
  }

  // Scans line k of the block with its cells read in vector lanes, when the line holds a cell
  // for every X and Y, each pair with the tab or line feed after it short enough, and room to
  // look eight bytes past its last cell's start. False (nothing kept) otherwise, when the
  // line is read the other way. The cells the lanes do not take, and the pairs they belong
  // to, are read as Scan reads them, so the points are the same.
  bool ScanInLanes(std::string_view text, size_t k) {
    const size_t cells = 2 * n_;
    if (text.size() > INT32_MAX) return false;
    // ends[i] is where cell i ends; the cell before the first "ends" at -1, so cell i starts
    // at starts[i] + 1 with starts = ends_.data() (indexed from 0, never below).
    int32_t* const ends = ends_.data() + 1;
    const int32_t* const starts = ends_.data();
    // The last Y ends at the tab after it or at the line's end.
    const size_t tabs = FindTabs(text.data(), text.size(), ends, cells);
    if (tabs + 1 < cells) return false;
    if (tabs < cells) ends[cells - 1] = static_cast<int32_t>(text.size());
    if (readableEnd_ - (text.data() + ends[cells - 2] + 1) < 8) return false;
    bool fits = true;
    for (size_t c = 0; c < n_; ++c) {
      fits &= ends[2 * c + 1] - starts[2 * c] <= static_cast<int32_t>(kMaxCellCharacters);
    }
    if (!fits) return false;
    ReadShortCells(text.data(), ends, cells, values_.data(), failed_.data());
    for (size_t c = 0; c < n_; ++c) {
      const size_t at = c * lines_ + k;
      x_[at] = values_[2 * c];
      y_[at] = values_[2 * c + 1];
      if (!plain_) {
        flags_[at] = 0;
        reads_[at] = PointRead::Point;
      }
    }
    for (size_t group = 0; group < failed_.size(); ++group) {
      const unsigned failed = failed_[group];
      // Each pair with a lane not taken once, at its X lane.
      for (unsigned lanes = (failed | failed >> 1) & 0x55u; lanes != 0; lanes &= lanes - 1) {
        const auto lane = static_cast<unsigned>(std::countr_zero(lanes));
        const size_t c = (8 * group + lane) / 2;
        const auto pos = static_cast<size_t>(starts[2 * c] + 1);
        const auto tab1 = static_cast<size_t>(ends[2 * c]);
        const auto end = static_cast<size_t>(ends[2 * c + 1]);
        const size_t at = c * lines_ + k;
        const char* const line = text.data();
        if (!PlainDecimalCell(line + pos, tab1 - pos, readableEnd_, x_[at]) ||
            !PlainDecimalCell(line + tab1 + 1, end - tab1 - 1, readableEnd_, y_[at])) {
          MarkNotPlain();
          reads_[at] = ReadPair(text.substr(pos, end - pos), x_[at], y_[at], flags_[at]);
        }
      }
    }
    reached_[k] = n_;
    return true;
  }

  // While the block is plain only the pairs' values are kept; from the first other pair on,
  // their reads and flag words too, those of the pairs before it being plain points.
  void MarkNotPlain() {
    if (!plain_) return;
    plain_ = false;
    std::fill(reads_.begin(), reads_.end(), PointRead::Point);
    std::fill(flags_.begin(), flags_.end(), 0);
  }

  // Stores the points of the block's lines, in line order, and empties the block.
  void Flush() {
    StageBuffer& raw = rows_.raw;
    for (size_t c = 0; c < n_; ++c) {
      int32_t& points = rows_.next[c];
      const int curve = static_cast<int>(c);
      const size_t first = c * lines_;
      const auto j = static_cast<size_t>(points);
      if (plain_ && points + static_cast<int64_t>(used_) <= raw.Capacity) {
        // Every line gave this curve a point without a flag word. The places past a curve's
        // points hold flag 0 already, so the flags' pages are left untouched.
        std::copy_n(x_.data() + first, used_, raw.X(curve).begin() + static_cast<ptrdiff_t>(j));
        std::copy_n(y_.data() + first, used_, raw.Y(curve).begin() + static_cast<ptrdiff_t>(j));
        points += static_cast<int32_t>(used_);
        continue;
      }
      for (size_t k = 0; k < used_; ++k) {
        if (c >= reached_[k]) continue;
        const size_t at = first + k;
        if (reads_[at] == PointRead::NotNumber) ++rows_.notNumbers[c];
        if (reads_[at] != PointRead::Point || points >= raw.Capacity) continue;
        const auto i = static_cast<size_t>(points);
        raw.X(curve)[i] = x_[at];
        raw.Y(curve)[i] = y_[at];
        raw.PointFlags(curve)[i] = flags_[at];
        ++points;
      }
    }
    used_ = 0;
    plain_ = true;
  }

 private:
  // Up to this many pairs wait in a block, so that it stays within a core's cache.
  static constexpr size_t kBlockPairs = size_t{1} << 15;
  PairRows& rows_;
  const char* readableEnd_;
  size_t n_;
  size_t lines_;
  // Curve c's pair of line k at c * lines_ + k.
  std::vector<double> x_;
  std::vector<double> y_;
  std::vector<int32_t> flags_;
  std::vector<PointRead> reads_;
  std::vector<size_t> reached_;  // per line, the number of curves its pairs reached
  size_t used_ = 0;
  bool plain_ = true;  // every pair of every line so far a point without a flag word
  // Cells read in vector lanes: the ends of a line's cells, their values, the lanes not taken.
  bool lanes_;
  std::vector<int32_t> ends_;
  std::vector<double> values_;
  std::vector<uint8_t> failed_;
};

// Reads up to count lines; afterLine(i) follows line i, once its points are in the rows,
// and returns false to stop early. False when a pair is too long (lines is then past the
// line that held it).
bool ReadRange(Lines& lines, int64_t count, PairRows& rows,
               const std::function<bool(int64_t)>& afterLine) {
  const std::string_view text = lines.Text();
  PairBlock block(rows, text.data() + text.size());
  int64_t read = 0;
  int64_t reported = 0;
  bool tooLong = false;
  Line line;
  try {
    while (read < count && lines.Next(line)) {
      tooLong = !block.Scan(line.text);
      if (tooLong) break;
      ++read;
      if (!block.Full()) continue;
      block.Flush();
      for (; reported < read; ++reported) {
        if (!afterLine(reported)) return true;
      }
    }
  } catch (...) {
    block.Flush();  // the points read before the failure stay, as they do in order
    throw;
  }
  block.Flush();
  for (; reported < read; ++reported) {
    if (!afterLine(reported)) return true;
  }
  return !tooLong;
}

// The per-curve counts of cells that are not numbers, in the context's notes.
int64_t* NotNumberCounts(ReadContext& context, int n) {
  std::vector<int64_t>& counts = context.Notes.notNumbers;
  if (counts.size() < static_cast<size_t>(n)) counts.resize(static_cast<size_t>(n), 0);
  return counts.data();
}

bool ReadInOrder(Lines& lines, int64_t count, StageBuffer& raw, int n, ReadContext& context) {
  ProgressMeter meter(context.Ui, count);
  PairRows rows{raw, n, raw.PointCount.data(), NotNumberCounts(context, n)};
  const bool read = ReadRange(lines, count, rows, [&meter](int64_t i) {
    meter.After(i);
    return true;
  });
  return read || Refuse(context, kUnreadableFormat, kFileReadError);
}

// The second range of lines, read on its own thread into the rows past the points that the
// first range can give. It never talks to the host: the calling thread follows `state`.
struct SecondRange {
  SecondRange(Lines from, int64_t lineCount, int n) : lines(from), count(lineCount) {
    first.resize(static_cast<size_t>(n));
    notNumbers.resize(static_cast<size_t>(n), 0);
  }
  Lines lines;
  int64_t count;
  std::vector<int32_t> first;       // per curve, the row index of its first point
  std::vector<int32_t> next;        // per curve, the row index of its next point
  std::vector<int64_t> notNumbers;  // per curve, its pairs whose cells are not numbers
  // The number of lines read so far; -1 - that number once the thread has finished.
  std::atomic<int64_t> state{0};
  std::atomic<bool> stop{false};
  bool tooLong = false;
  std::exception_ptr error;
};

void ReadSecondRange(SecondRange& second, StageBuffer& raw, int n) {
  PairRows rows{raw, n, second.next.data(), second.notNumbers.data()};
  int64_t done = 0;
  try {
    second.tooLong = !ReadRange(second.lines, second.count, rows, [&](int64_t i) {
      done = i + 1;
      second.state.store(done, std::memory_order_release);
      second.state.notify_one();
      return !second.stop.load(std::memory_order_relaxed);
    });
  } catch (...) {
    second.error = std::current_exception();  // rethrown by the calling thread
  }
  second.state.store(-1 - done, std::memory_order_release);
  second.state.notify_one();
}

// Stops and joins the second range's thread however the first range ends.
class Joined {
 public:
  Joined(std::thread& thread, SecondRange& second) : thread_(thread), second_(second) {}
  ~Joined() { Join(); }
  void Join() {
    if (!thread_.joinable()) return;
    second_.stop.store(true, std::memory_order_relaxed);
    thread_.join();
  }

 private:
  std::thread& thread_;
  SecondRange& second_;
};

// Moves each curve's points of the second range down behind those of the first, and
// clears the rows they leave, so that the rows hold what reading in order leaves there.
// With keep false the second range's points are only cleared.
void JoinRows(const SecondRange& second, StageBuffer& raw, int n, bool keep) {
  for (int c = 0; c < n; ++c) {
    const auto i = static_cast<size_t>(c);
    const auto from = static_cast<size_t>(second.first[i]);
    const auto to = static_cast<size_t>(raw.PointCount[i]);
    const size_t length = static_cast<size_t>(second.next[i]) - from;
    const size_t kept = keep ? length : 0;
    const auto x = raw.X(c);
    const auto y = raw.Y(c);
    const auto flags = raw.PointFlags(c);
    if (keep && to != from) {
      std::copy(x.begin() + from, x.begin() + from + length, x.begin() + to);
      std::copy(y.begin() + from, y.begin() + from + length, y.begin() + to);
      std::copy(flags.begin() + from, flags.begin() + from + length, flags.begin() + to);
    }
    // The points moved down leave their old places behind them; dropped ones leave theirs.
    const size_t clearFrom = keep ? to + length : from;
    const size_t clearTo = from + length;
    if (clearFrom < clearTo) {
      std::fill(x.begin() + clearFrom, x.begin() + clearTo, 0.0);
      std::fill(y.begin() + clearFrom, y.begin() + clearTo, 0.0);
      std::fill(flags.begin() + clearFrom, flags.begin() + clearTo, 0);
    }
    raw.PointCount[i] = static_cast<int32_t>(to + kept);
  }
}

// Passes the second range's lines to the loading bar as they are read, in order, until
// its thread has finished.
void FollowSecondRange(SecondRange& second, ProgressMeter& meter, int64_t firstLines) {
  int64_t reported = 0;
  while (true) {
    const int64_t state = second.state.load(std::memory_order_acquire);
    const int64_t done = state < 0 ? -1 - state : state;
    for (; reported < done; ++reported) meter.After(firstLines + reported);
    if (state < 0) return;
    second.state.wait(state, std::memory_order_acquire);
  }
}

// Reads the lines in two ranges cut at byte cut of lines.Text(), firstLines of them before it.
bool ReadPairLinesCut(Lines& lines, int64_t count, StageBuffer& raw, int n, ReadContext& context,
                      size_t cut, int64_t firstLines) {
  const std::string_view text = lines.Text();
  bool fits = firstLines < count;
  for (int c = 0; c < n && fits; ++c) {
    fits = raw.PointCount[static_cast<size_t>(c)] + count <= raw.Capacity;
  }
  if (!fits) return ReadInOrder(lines, count, raw, n, context);
  SecondRange second(Lines(text, cut), count - firstLines, n);
  for (size_t c = 0; c < second.first.size(); ++c) {
    second.first[c] = raw.PointCount[c] + static_cast<int32_t>(firstLines);
  }
  second.next = second.first;
  std::thread thread;
  try {
    thread = std::thread(ReadSecondRange, std::ref(second), std::ref(raw), n);
  } catch (const std::system_error&) {
    return ReadInOrder(lines, count, raw, n, context);  // no thread to be had
  }
  Joined joined(thread, second);
  ProgressMeter meter(context.Ui, count);
  int64_t* const notNumbers = NotNumberCounts(context, n);
  PairRows rows{raw, n, raw.PointCount.data(), notNumbers};
  bool firstRead = false;
  try {
    firstRead = ReadRange(lines, firstLines, rows, [&meter](int64_t i) {
      meter.After(i);
      return true;
    });
  } catch (...) {
    joined.Join();
    JoinRows(second, raw, n, false);
    throw;
  }
  if (!firstRead) {
    joined.Join();
    JoinRows(second, raw, n, false);
    return Refuse(context, kUnreadableFormat, kFileReadError);
  }
  FollowSecondRange(second, meter, firstLines);
  joined.Join();
  JoinRows(second, raw, n, true);
  for (size_t c = 0; c < second.notNumbers.size(); ++c) notNumbers[c] += second.notNumbers[c];
  lines = second.lines;
  if (second.error) std::rethrow_exception(second.error);
  return !second.tooLong || Refuse(context, kUnreadableFormat, kFileReadError);
}

}  // namespace

bool ReadPairLinesSplitAt(Lines& lines, int64_t count, StageBuffer& raw, int n,
                          ReadContext& context, size_t splitAt) {
  const std::string_view text = lines.Text();
  const size_t start = lines.Position();
  // The second range starts with the first line that starts at or after splitAt.
  const size_t cut = LineStartFrom(text, start, splitAt);
  if (cut == kNoCut) return ReadInOrder(lines, count, raw, n, context);
  const auto firstLines = static_cast<int64_t>(CountLineFeeds(text.substr(0, cut), start));
  return ReadPairLinesCut(lines, count, raw, n, context, cut, firstLines);
}

bool ReadPairLines(Lines& lines, int64_t count, StageBuffer& raw, int n, ReadContext& context,
                   const TextCensus* census) {
  const size_t start = lines.Position();
  const size_t size = lines.Text().size();
  if (start < size && size - start >= kSplitBytes && std::thread::hardware_concurrency() >= 2) {
    if (census == nullptr || census->from != start) {
      return ReadPairLinesSplitAt(lines, count, raw, n, context,
                                  PairLinesMiddle(lines.Text(), start));
    }
    if (census->cut == kNoCut) return ReadInOrder(lines, count, raw, n, context);
    return ReadPairLinesCut(lines, count, raw, n, context, census->cut,
                            static_cast<int64_t>(census->lineFeedsBeforeCut));
  }
  return ReadInOrder(lines, count, raw, n, context);
}

}  // namespace delvorin::textscan
