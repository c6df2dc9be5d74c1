// The data lines of the pair tables read in two ranges on two threads must give exactly what
// reading them in order gives: every point, flag and count, the rows' unused places, where
// the lines end, the refusal and the loading bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/curve_store.h"
#include "io/read_context.h"
#include "io/short_cell_lanes.h"
#include "io/text_readers.h"
#include "io/text_scan.h"
#include "support/recording_host.h"

namespace delvorin::textscan {
namespace {

using testing::RecordingHost;

// The pair scan read one pair at a time, straight from its rules: each pair cut at its
// second tab, refused at 79 characters with its end, read with ScanPair.
bool ReferencePairLines(Lines& lines, int64_t count, StageBuffer& raw, int n,
                        ReadContext& context) {
  ProgressMeter meter(context.Ui, count);
  Line line;
  for (int64_t i = 0; i < count && lines.Next(line); ++i) {
    const std::string_view text = line.text;
    size_t pos = 0;
    for (int c = 0; c < n; ++c) {
      const size_t tab1 = text.find('\t', pos);
      const size_t tab2 = tab1 == std::string_view::npos ? tab1 : text.find('\t', tab1 + 1);
      const bool last = tab2 == std::string_view::npos;
      const size_t end = last ? text.size() : tab2;
      const std::string_view pair = text.substr(pos, end - pos);
      if (pair.size() + 1 > kMaxCellCharacters) {
        return Refuse(context, kUnreadableFormat, kFileReadError);
      }
      double x = 0;
      double y = 0;
      int32_t flag = 0;
      int32_t& points = raw.PointCount[static_cast<size_t>(c)];
      if (points < raw.Capacity && ScanPair(pair, x, y, flag)) {
        raw.X(c)[static_cast<size_t>(points)] = x;
        raw.Y(c)[static_cast<size_t>(points)] = y;
        raw.PointFlags(c)[static_cast<size_t>(points)] = flag;
        ++points;
      }
      if (last) break;
      pos = end + 1;
    }
    meter.After(i);
  }
  return true;
}

// Everything one read leaves behind.
struct Outcome {
  bool read = false;
  size_t position = 0;
  std::vector<uint64_t> x;
  std::vector<uint64_t> y;
  std::vector<int32_t> flags;
  std::vector<int32_t> counts;
  std::vector<std::string> messages;
  std::vector<int> progress;
  int processEvents = 0;
};

std::vector<uint64_t> Bits(std::span<const double> values) {
  std::vector<uint64_t> bits;
  for (const double v : values) bits.push_back(std::bit_cast<uint64_t>(v));
  return bits;
}

bool operator==(const Outcome& a, const Outcome& b) {
  return a.read == b.read && a.position == b.position && a.x == b.x && a.y == b.y &&
         a.flags == b.flags && a.counts == b.counts && a.messages == b.messages &&
         a.progress == b.progress && a.processEvents == b.processEvents;
}

// Reads count lines of text from start into n curves of the given capacity: in order with
// the reference (splitAt < 0) or split at byte splitAt.
Outcome ReadLines(std::string_view text, size_t start, int64_t count, int n, int capacity,
                  int64_t splitAt) {
  RecordingHost host;
  CurveStore store;
  ReadContext context{store, host, true, {}, {}};
  EXPECT_TRUE(store.AllocateStage(StageRaw, n, capacity));
  StageBuffer& raw = store.Raw();
  Lines lines(text, start);
  Outcome outcome;
  outcome.read = splitAt < 0 ? ReferencePairLines(lines, count, raw, n, context)
                             : ReadPairLinesSplitAt(lines, count, raw, n, context,
                                                    static_cast<size_t>(splitAt));
  outcome.position = lines.Position();
  outcome.x = Bits(raw.XData);
  outcome.y = Bits(raw.YData);
  outcome.flags.assign(raw.PointFlagData.begin(), raw.PointFlagData.end());
  outcome.counts = raw.PointCount;
  for (const auto& m : host.messages) outcome.messages.push_back(m.text + "|" + m.caption);
  outcome.progress = host.progress;
  outcome.processEvents = host.processEventsCalls;
  return outcome;
}

// Every byte of the text as the place of the cut, and the cut past its end, against the
// reference read in order.
void ExpectEverySplitAsInOrder(std::string_view text, size_t start, int64_t count, int n,
                               int capacity) {
  const Outcome expected = ReadLines(text, start, count, n, capacity, -1);
  for (size_t split = 0; split <= text.size() + 1; ++split) {
    SCOPED_TRACE("split at byte " + std::to_string(split));
    ASSERT_TRUE(ReadLines(text, start, count, n, capacity, static_cast<int64_t>(split)) ==
                expected);
  }
}

int64_t LineFeeds(std::string_view text, size_t start) {
  return static_cast<int64_t>(CountLineFeeds(text, start));
}

TEST(PairLinesSplit, GivesTheResultOfReadingInOrderWhereverTheCutFalls) {
  // Plain pairs, CR LF and LF line ends, short lines, empty cells, flags, blanks after
  // cells, labels, exponents, long numbers, a tab after the last pair, more pairs than
  // curves, a lone carriage return, and an unterminated last line that is not counted.
  const std::string text =
      "title\r\n"
      "0.5\t1.25\t0.5\t2.5\t0.5\t-3.75\r\n"
      "1\t1.5:4\t1\t\t1\t-4\r\n"
      "1.5\t1.75\r\n"
      "2,5\t2E-3\t2.5 \t2.25 \t2.5\t1234567.12345678901\r\n"
      "Start1\t360\t3\t3\t3\t3\t\n"
      "\n"
      "3.5\t0.31:\t3.5\t7\t3.5\t8\t9\t10\n"
      "-0\t-0.0\t4\t4\r\r\n"
      "12345678.5\t-.5\t5.\t,5\t5\t5\r\n"
      "6\t6";
  const size_t start = text.find('\n') + 1;
  const int64_t count = LineFeeds(text, start);
  ExpectEverySplitAsInOrder(text, start, count, 3, static_cast<int>(count));
  // Fewer lines than counted, and rows with room for more than the lines give.
  ExpectEverySplitAsInOrder(text, start, count + 3, 3, static_cast<int>(count) + 5);
  // Rows that cannot hold every line: read in order whatever the cut.
  ExpectEverySplitAsInOrder(text, start, count, 3, 4);
  // From the first line, and with more curves than any line has pairs.
  ExpectEverySplitAsInOrder(text, 0, LineFeeds(text, 0), 5, 12);
}

TEST(PairLinesSplit, ReadsGeneratedLinesAsThePairScanReadsEachPair) {
  // Lines of plain pairs with now and then a damaged cell: letters, blanks, a colon, a lone
  // carriage return, a doubled tab, a long number, a cell too long to be a pair.
  uint64_t state = 2024;
  const auto next = [&state](uint64_t bound) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return (state >> 33) % bound;
  };
  const std::string damage = "x :\r\t-,.e5";
  for (int table = 0; table < 12; ++table) {
    std::string text;
    const int lines = 1 + static_cast<int>(next(12));
    for (int i = 0; i < lines; ++i) {
      const int pairs = static_cast<int>(next(6));
      for (int c = 0; c < pairs; ++c) {
        if (c > 0) text += '\t';
        for (int cell = 0; cell < 2; ++cell) {
          if (cell == 1) text += '\t';
          if (next(4) != 0u) {
            if (next(3) == 0u) text += '-';
            for (uint64_t n = 1 + next(next(8) == 0u ? 20 : 6); n > 0; --n) {
              text += char('0' + next(10));
            }
            if (next(2) != 0u) text += next(5) != 0u ? '.' : ',';
            for (uint64_t n = next(9); n > 0; --n) text += char('0' + next(10));
          }
          if (next(10) == 0u) text += damage[next(damage.size())];
          if (next(150) == 0u) text += std::string(80, '7');
        }
      }
      text += next(2) != 0u ? "\r\n" : "\n";
    }
    SCOPED_TRACE(text);
    const int64_t count = LineFeeds(text, 0);
    ExpectEverySplitAsInOrder(text, 0, count, 4, static_cast<int>(count));
  }
}

TEST(PairLinesSplit, ReadsShortTablesAsInOrder) {
  for (const std::string text : {"1\t2\n", "1\t2\n3\t4\n", "1\t2\r\n3\t4\r\n", "1\t2\n3\t4", "\n\n",
                                 "1\t2\r\n\r\n5\t6\r\n", "1\t2\t3\t4\r\n5\t6\r\n"}) {
    SCOPED_TRACE(text);
    const int64_t count = LineFeeds(text, 0);
    ExpectEverySplitAsInOrder(text, 0, count, 2, static_cast<int>(std::max<int64_t>(count, 1)));
  }
}

TEST(PairLinesSplit, RefusesATooLongPairOnEitherSideOfTheCutAsInOrder) {
  // The points before the long pair stay, those after it never come, the lines stop after
  // its line, and the second range's points are not left in the rows.
  const std::string longPair = "1\t" + std::string(77, '5');  // 79 characters with its end
  std::string text;
  for (int i = 0; i < 6; ++i) text += std::to_string(i) + "\t1.5\t" + std::to_string(i) + "\t2\r\n";
  const std::string refusedEarly = "7\t7\t" + longPair + "\r\n" + text;
  const std::string refusedLate = text + "7\t7\t" + longPair + "\r\n" + text;
  const std::string readToTheEnd = text + "7\t7\t" + longPair.substr(1) + "\r\n" + text;
  for (const std::string& t : {refusedEarly, refusedLate, readToTheEnd}) {
    const int64_t count = LineFeeds(t, 0);
    ExpectEverySplitAsInOrder(t, 0, count, 2, static_cast<int>(count));
  }
  const Outcome late = ReadLines(refusedLate, 0, LineFeeds(refusedLate, 0), 2, 13, 40);
  EXPECT_FALSE(late.read);
  EXPECT_EQ(late.messages, std::vector<std::string>{"Unreadable format|File Read Error"});
  EXPECT_EQ(late.counts, (std::vector<int32_t>{7, 6}));
}

TEST(PairLinesSplit, CutsAfterTheLineFeedOfACarriageReturnLineFeed) {
  const std::string text = "1\t2\r\n3\t4\r\n5\t6\r\n";
  const Outcome expected = ReadLines(text, 0, 3, 1, 3, -1);
  const size_t carriageReturn = text.find('\r', 4);
  for (const size_t split : {carriageReturn, carriageReturn + 1, carriageReturn + 2}) {
    const Outcome cut = ReadLines(text, 0, 3, 1, 3, static_cast<int64_t>(split));
    EXPECT_TRUE(cut == expected);
    EXPECT_EQ(cut.counts, std::vector<int32_t>{3});
  }
}

// A host that notes which thread talks to it.
class ThreadNotingHost : public RecordingHost {
 public:
  void Progress(int step) override {
    threads.push_back(std::this_thread::get_id());
    RecordingHost::Progress(step);
  }
  bool ProcessEvents() override {
    threads.push_back(std::this_thread::get_id());
    return RecordingHost::ProcessEvents();
  }
  void Message(std::string_view text, std::string_view caption, Icon icon) override {
    threads.push_back(std::this_thread::get_id());
    RecordingHost::Message(text, caption, icon);
  }
  std::vector<std::thread::id> threads;
};

// A titled table of the size that is read in two ranges: 40 curves, 3000 lines, about 1.5 MB.
std::string LongTitledTable(bool longPairNearTheEnd) {
  std::string text;
  for (int c = 1; c <= 40; ++c) {
    const std::string title =
        "230415a Fc=" + std::to_string(c % 4 + 1) + " - " + std::to_string((c + 3) / 4);
    text += (c == 1 ? "" : "\t") + title + "_X\t" + title + "_Y";
  }
  text += "\r\n";
  for (int i = 0; i < 3000; ++i) {
    for (int c = 0; c < 40; ++c) {
      if (c > 0) text += '\t';
      if ((i + c) % 997 == 0) {  // an empty pair now and then
        text += '\t';
        continue;
      }
      text += std::to_string(0.1 * i - 60) + "\t" + std::to_string(c * 1000 + i % 313 * 0.37);
      if (c == 7 && i % 50 == 0) text += ":65536";
      if (longPairNearTheEnd && i == 2900 && c == 20) text += std::string(80, '2');
    }
    text += "\r\n";
  }
  return text;
}

TEST(PairLinesSplit, ALongTableTalksToTheHostFromTheCallingThreadOnlyInOrder) {
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused near the end" : "read");
    const std::string text = LongTitledTable(refused);
    ASSERT_GE(text.size(), size_t{1} << 20);
    ThreadNotingHost host;
    CurveStore store;
    ReadContext context{store, host, true, {}, {}};
    size_t position = 0;
    EXPECT_EQ(ReadTitledPairs(text, position, context), !refused);

    const size_t start = text.find('\n') + 1;
    const int64_t count = LineFeeds(text, start);
    const Outcome expected = ReadLines(text, start, count, 40, static_cast<int>(count), -1);
    EXPECT_EQ(position, expected.position);
    EXPECT_EQ(host.progress, expected.progress);
    EXPECT_EQ(host.processEventsCalls, expected.processEvents);
    EXPECT_EQ(host.messages.size(), expected.messages.size());
    EXPECT_EQ(Bits(store.Raw().XData), expected.x);
    EXPECT_EQ(Bits(store.Raw().YData), expected.y);
    EXPECT_EQ(
        std::vector<int32_t>(store.Raw().PointFlagData.begin(), store.Raw().PointFlagData.end()),
        expected.flags);
    EXPECT_EQ(store.Raw().PointCount, expected.counts);
    ASSERT_FALSE(host.threads.empty());
    for (const std::thread::id id : host.threads) EXPECT_EQ(id, std::this_thread::get_id());
    // And split in the middle explicitly, whatever the machine's cores.
    const Outcome split = ReadLines(text, start, count, 40, static_cast<int>(count),
                                    static_cast<int64_t>(text.size() / 2));
    EXPECT_TRUE(split == expected);
  }
}

}  // namespace
}  // namespace delvorin::textscan

namespace delvorin::textscan {
namespace {

// The double a decimal text stands for, correctly rounded, as the standard library's
// conversion gives it (a "," separator read as "." and a leading "+" dropped first).
uint64_t CorrectlyRounded(std::string text) {
  if (!text.empty() && text[0] == '+') text.erase(0, 1);
  for (char& c : text) c = c == ',' ? '.' : c;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(ec == std::errc() && end == text.data() + text.size()) << text;
  return std::bit_cast<uint64_t>(value);
}

TEST(PairLinesExact, ReadEveryDecimalAsItsCorrectlyRoundedDouble) {
  // Decimals of 1 to 19 significant digits with and without separators, exponents, signs
  // and leading zeros, among edge values (the smallest subnormal, the largest double, the
  // halfway cases of 17 digits), as cells of a four-curve table whose last cells end the
  // text (no room there to look eight characters ahead). A few thousand lines, well under a
  // second.
  const std::vector<std::string> edges = {"4.9406564584124654e-324",
                                          "2.2250738585072009e-308",
                                          "2.2250738585072014E-308",
                                          "1e-310",
                                          "1.7976931348623157e308",
                                          "9007199254740993",
                                          "9007199254740992.5",
                                          "0.1",
                                          "-0.0",
                                          "0.30000000000000004",
                                          "123456789012345678",
                                          "1.00000000000000011102230246251565",
                                          "000000012.5000",
                                          "-000.000001",
                                          "+7.25",
                                          "8.5e-22",
                                          "3e22",
                                          "3e23",
                                          "1,5",
                                          "-,75",
                                          "99999999",
                                          "0.99999999",
                                          "12345678.9",
                                          "4.35",
                                          "2.675",
                                          "1e0",
                                          "5E-1",
                                          "-0",
                                          "-0.000",
                                          "0.0000000",
                                          "-9999999.",
                                          ".00000001",
                                          "10000000",
                                          "9007199254740991",
                                          "9007199254740993e-5",
                                          "1e-22",
                                          "9.999999999999999e22",
                                          "0000000000000000000001",
                                          "0.1e1"};
  uint64_t state = 31;
  const auto next = [&state](uint64_t bound) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return (state >> 33) % bound;
  };
  const auto randomDecimal = [&next]() {
    std::string text;
    if (next(2) != 0u) text += '-';
    for (uint64_t n = next(3) == 0u ? next(4) : 0; n > 0; --n) text += '0';
    const uint64_t digits = 1 + next(next(4) == 0u ? 19 : 9);
    const uint64_t point = next(digits + 1);
    for (uint64_t k = 0; k < digits; ++k) {
      if (k == point && point > 0) text += next(6) == 0u ? ',' : '.';
      text += char('0' + next(10));
    }
    if (next(8) == 0u) {
      text += next(2) != 0u ? 'e' : 'E';
      if (next(2) != 0u) text += next(2) != 0u ? '-' : '+';
      text += std::to_string(next(next(3) == 0u ? 280 : 25));
    }
    return text;
  };
  constexpr int kCurves = 4;
  std::vector<std::string> cells;
  std::string text;
  const int lines = 3000;
  for (int i = 0; i < lines; ++i) {
    for (int cell = 0; cell < 2 * kCurves; ++cell) {
      std::string number = next(10) == 0u ? edges[next(edges.size())] : randomDecimal();
      if (cell > 0) text += '\t';
      text += number;
      cells.push_back(std::move(number));
    }
    if (i + 1 < lines) text += next(2) != 0u ? "\r\n" : "\n";
  }
  const int64_t count = LineFeeds(text, 0) + 1;
  for (const int64_t splitAt :
       {static_cast<int64_t>(text.size()) + 1, static_cast<int64_t>(text.size() / 2)}) {
    const Outcome read = ReadLines(text, 0, count, kCurves, lines, splitAt);
    ASSERT_TRUE(read.read);
    for (int i = 0; i < lines; ++i) {
      for (int c = 0; c < kCurves; ++c) {
        const size_t at = static_cast<size_t>(c) * lines + static_cast<size_t>(i);
        const std::string& x = cells[static_cast<size_t>(i * 2 * kCurves + 2 * c)];
        const std::string& y = cells[static_cast<size_t>(i * 2 * kCurves + 2 * c + 1)];
        ASSERT_EQ(read.x[at], CorrectlyRounded(x)) << x;
        ASSERT_EQ(read.y[at], CorrectlyRounded(y)) << y;
      }
    }
  }
}

// Every cell of up to nine characters over an alphabet of digits, both separators, signs,
// an exponent letter and a blank: the eight-byte read takes exactly the cells of the form
// [-]digits[.digits] with one to eight characters after the sign and at least one digit,
// gives each the correctly rounded double, and looks at nothing past the cell, nor reads one
// that ends closer than eight characters before the readable end.
TEST(PairLinesExact, TheEightByteReadTakesOnlyShortPlainCellsAndReadsThemExactly) {
  const auto plainShort = [](std::string_view cell) {
    if (!cell.empty() && cell[0] == '-') cell.remove_prefix(1);
    int separators = 0;
    int digits = 0;
    for (const char ch : cell) {
      separators += ch == '.' || ch == ',' ? 1 : 0;
      digits += ch >= '0' && ch <= '9' ? 1 : 0;
    }
    return !cell.empty() && cell.size() <= 8 && digits >= 1 &&
           separators + digits == static_cast<int>(cell.size()) && separators <= 1;
  };
  struct Alphabet {
    std::string_view characters;
    size_t longest;
  };
  // The long cells over fewer characters, so that the whole set stays near 300,000 cells.
  const Alphabet alphabets[] = {{"07.,-e +", 6}, {"19.-", 9}};
  int taken = 0;
  for (const Alphabet& alphabet : alphabets) {
    const size_t base = alphabet.characters.size();
    for (size_t length = 0; length <= alphabet.longest; ++length) {
      size_t combinations = 1;
      for (size_t k = 0; k < length; ++k) combinations *= base;
      for (size_t index = 0; index < combinations; ++index) {
        std::string cell;
        for (size_t k = 0, rest = index; k < length; ++k, rest /= base) {
          cell += alphabet.characters[rest % base];
        }
        // Digits after the cell must not join it.
        const std::string buffer = cell + "23456789";
        double value = -7;
        const bool read =
            ShortDecimalCell(buffer.data(), cell.size(), buffer.data() + buffer.size(), value);
        ASSERT_EQ(read, plainShort(cell)) << cell;
        if (!read) {
          ASSERT_EQ(value, -7) << cell;
          continue;
        }
        ++taken;
        ASSERT_EQ(std::bit_cast<uint64_t>(value), CorrectlyRounded(cell)) << cell;
        // The same cell at the end of what may be read: left to the general road.
        double atEnd = -7;
        const size_t lead = cell[0] == '-' ? 1 : 0;
        EXPECT_FALSE(ShortDecimalCell(buffer.data(), cell.size(), buffer.data() + lead + 7, atEnd))
            << cell;
      }
    }
  }
  EXPECT_GT(taken, 5'000);
}

// The same cells, and cells of many digits, exponents and leading zeros, read eight at a time
// in vector lanes from one line: the lanes take the cells the eight-byte read takes that have
// at most eight characters with the sign, each as the same correctly rounded double, and leave
// every other cell (a cell per lane place, a last group of fewer than eight lanes, the last
// cell eight characters before the readable end).
TEST(PairLinesExact, TheLanesTakeTheShortCellsOfTheEightByteReadAndReadThemExactly) {
  if (!ShortCellLanes()) GTEST_SKIP() << "this processor has no lanes for the cells";
  std::vector<std::string> cells = {"12345678",  "-1234567", "-12345678", "123456789",
                                    "1.2345678", "0000.125", "-.123456",  "5.",
                                    ",5",        "-0",       "1e5",       "2.5E-07",
                                    "+1",        "",         "-",         ".",
                                    "1.2.3",     "0x10",     "nan",       "00000000000000012.5",
                                    "-0,0000001"};
  const struct {
    std::string_view characters;
    size_t longest;
  } alphabets[] = {{"907.,-e +", 5}, {"19.-", 7}, {"1.-", 9}};
  for (const auto& alphabet : alphabets) {
    const size_t base = alphabet.characters.size();
    for (size_t length = 1, combinations = base; length <= alphabet.longest;
         ++length, combinations *= base) {
      for (size_t index = 0; index < combinations; ++index) {
        std::string cell;
        for (size_t k = 0, rest = index; k < length; ++k, rest /= base) {
          cell += alphabet.characters[rest % base];
        }
        cells.push_back(std::move(cell));
      }
    }
  }
  std::string line;
  std::vector<int32_t> ends = {-1};
  for (const std::string& cell : cells) {
    line += cell;
    ends.push_back(static_cast<int32_t>(line.size()));
    line += '\t';
  }
  line += "23456789";  // eight characters to look at past the last cell's start
  std::vector<double> values(cells.size());
  std::vector<uint8_t> failed((cells.size() + 7) / 8);
  ReadShortCells(line.data(), ends.data() + 1, cells.size(), values.data(), failed.data());
  size_t taken = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    const std::string& cell = cells[i];
    const bool lane = (failed[i / 8] >> (i % 8) & 1) == 0;
    double one = -7;
    const bool eightByte =
        ShortDecimalCell(line.data() + ends[i] + 1, cell.size(), line.data() + line.size(), one);
    ASSERT_EQ(lane, eightByte && cell.size() <= 8) << cell;
    if (!lane) continue;
    ++taken;
    ASSERT_EQ(std::bit_cast<uint64_t>(values[i]), CorrectlyRounded(cell)) << cell;
  }
  EXPECT_GT(taken, 3'000u);
}

TEST(PairLinesExact, TheLanesFindALinesTabsAsASearchDoes) {
  if (!ShortCellLanes()) GTEST_SKIP() << "this processor has no lanes for the cells";
  // Tabs on either side of the 64-character steps, a tab as the last character, more tabs
  // than asked for, none at all; the line is followed by tabs that are not its own.
  const struct {
    std::vector<size_t> tabs;
    size_t size;
    size_t count;
  } cases[] = {
      {{}, 0, 4},
      {{}, 200, 4},
      {{0, 63, 64, 127, 128}, 130, 10},
      {{5, 70}, 71, 10},
      {{2, 3, 4, 5, 6}, 7, 3},
      {{62, 63, 64, 65}, 66, 4},
      {{199}, 200, 1},
      {{1, 17, 33, 49, 65, 81, 97, 113, 129, 145}, 150, 9},
  };
  for (const auto& c : cases) {
    std::string text(c.size, '7');
    for (const size_t tab : c.tabs) text[tab] = '\t';
    text += std::string(80, '\t');
    std::vector<int32_t> found(c.count + 64, -1);
    const size_t n = FindTabs(text.data(), c.size, found.data(), c.count);
    const size_t expected = std::min(c.tabs.size(), c.count);
    ASSERT_EQ(n, expected) << c.size;
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(found[i], static_cast<int32_t>(c.tabs[i])) << i;
  }
}

}  // namespace
}  // namespace delvorin::textscan
