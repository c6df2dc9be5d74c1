/*
 * Parses the small text streams of instrument result files and orders their compound-document
 * entries. The line readers walk their text with LineAt, which returns one line without its line
 * feed or carriage return along with the position of the next line. Numbers in records and labels
 * are read by WholeNumber. EventRecordOf takes event-log records apart for the injection readers,
 * while EventValue scans lines its own way. The functions share no state and can be called in any
 * order.
 */
#include "io/instrument_texts.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "fit/number_text.h"

namespace delvorin::instrument {

namespace {

// The longest number field read from an event-log line or a sample label; a longer field is read
// from its first 79 characters only.
constexpr size_t kMaxField = 79;

// For a last line without a line feed, next becomes the text size plus one, which ends the
// callers' pos < size loops. One trailing carriage return is dropped, so CRLF text reads like LF
// text.
std::string_view LineAt(std::string_view text, size_t pos, size_t& next) {
  size_t end = text.find('\n', pos);
  if (end == std::string_view::npos) end = text.size();
  next = end + 1;
  std::string_view line = text.substr(pos, end - pos);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

char Lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Blanks, tabs and one plus sign are skipped first because from_chars accepts none of them; a
// minus sign is still read. Text after the digits is ignored ("12 s" gives 12). No digits, or a
// value outside int, gives nothing.
std::optional<int> WholeNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end == text.data()) return std::nullopt;
  return value;
}

// The text without its last byte (the streams end in a terminator).
std::string_view WithoutLastByte(std::string_view text) {
  return text.empty() ? text : text.substr(0, text.size() - 1);
}

}  // namespace

bool ContainsNoCase(std::string_view text, std::string_view word) {
  return std::search(text.begin(), text.end(), word.begin(), word.end(),
                     [](char a, char b) { return Lower(a) == Lower(b); }) != text.end();
}

// The key must start the line and be followed at once by '=', so "Flow=5" does not match the key
// "Flo". The first such line wins, and "Key=" gives the same empty text as a missing key.
std::string KeyValue(std::string_view text, std::string_view key) {
  for (size_t pos = 0, next = 0; pos < text.size(); pos = next) {
    const std::string_view line = LineAt(text, pos, next);
    if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == '=')
      return std::string(line.substr(key.size() + 1));
  }
  return {};
}

std::optional<double> EventValue(std::string_view log, int code) {
  // The scan starts past the log's first two bytes. Unlike EventRecordOf, the 'F' may stand
  // anywhere in the line.
  size_t pos = 2;
  while (pos < log.size()) {
    size_t next = 0;
    const std::string_view line = LineAt(log, pos, next);
    const size_t f = line.find('F');
    if (f != std::string_view::npos) {
      const size_t first = line.find(';', f);
      const size_t second = first == std::string_view::npos ? first : line.find(';', first + 1);
      if (second != std::string_view::npos) {
        // An unreadable code gives nothing, which never equals code, so that line is passed over.
        const std::optional<int> number =
            WholeNumber(line.substr(first + 1, std::min(second - first - 1, kMaxField)));
        if (number == code) {
          // The value starts two bytes after the second semicolon, which also skips the 'f' of
          // "F0;28;f50". The min keeps a line that ends at its second semicolon from going out of
          // range.
          const std::string_view value = line.substr(std::min(line.size(), second + 2));
          return ParseNumber(value.substr(0, kMaxField), 0.0);
        }
      }
    }
    pos = next;
  }
  return std::nullopt;
}

namespace {

// A record of the event log, "F<ms>;<code>;<rest>": its time in s, its code and the rest.
struct EventRecord {
  double Time = 0;
  int Code = 0;
  std::string_view Rest;
};

std::optional<EventRecord> EventRecordOf(std::string_view line) {
  if (line.empty() || line.front() != 'F') return std::nullopt;
  const size_t first = line.find(';');
  const size_t second = first == std::string_view::npos ? first : line.find(';', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const std::optional<int> ms = WholeNumber(line.substr(1, first - 1));
  const std::optional<int> code = WholeNumber(line.substr(first + 1, second - first - 1));
  if (!ms || !code) return std::nullopt;
  // Milliseconds become seconds: "F109800" gives 109.8.
  return EventRecord{*ms / 1000.0, *code, line.substr(second + 1)};
}

}  // namespace

std::optional<std::pair<double, double>> InjectionOfEventLog(std::string_view log) {
  std::optional<double> start;
  for (size_t pos = 0, next = 0; pos < log.size(); pos = next) {
    const std::optional<EventRecord> record = EventRecordOf(LineAt(log, pos, next));
    if (!record) continue;
    const double t = record->Time;
    const int code = record->Code;
    // Only the first start counts, and a stop at or before it is skipped: a start at 100 s with
    // stops at 100 s and 160 s gives (100, 160).
    if (code == 33 && !start) start = t;
    if (code == 34 && start && t > *start) return std::pair{*start, t};
  }
  return std::nullopt;
}

namespace {

// The sample number of an injection start record's label field ("iSample 2" gives 2, "iSample"
// 0); nothing when no field is a sample label.
std::optional<int> SampleOfRecord(std::string_view record) {
  for (size_t pos = 0; pos < record.size();) {
    const size_t semicolon = std::min(record.find(';', pos), record.size());
    const std::string_view field = record.substr(pos, semicolon - pos);
    pos = semicolon + 1;
    // A label field needs at least seven bytes, a lower-case 'i' and then "sample" in any case, so
    // "iSample" qualifies but "Sample 2" does not.
    if (field.size() < 7 || field[0] != 'i' || !ContainsNoCase(field.substr(1, 6), "sample"))
      continue;
    std::string_view number = field.substr(7);
    while (!number.empty() && number.front() == ' ') number.remove_prefix(1);
    // A missing or unreadable number gives 0, which still counts as a sample label.
    return WholeNumber(number.substr(0, std::min(number.size(), kMaxField))).value_or(0);
  }
  return std::nullopt;
}

}  // namespace

std::vector<SampleInjection> SampleInjectionsOfEventLog(std::string_view log) {
  std::vector<SampleInjection> injections;
  std::optional<SampleInjection> open;
  for (size_t pos = 0, next = 0; pos < log.size(); pos = next) {
    const std::optional<EventRecord> record = EventRecordOf(LineAt(log, pos, next));
    if (!record) continue;
    const double t = record->Time;
    const int code = record->Code;
    if (code == 33) {
      const std::optional<int> sample = SampleOfRecord(record->Rest);
      // Every start record replaces the open injection, and a start without a sample label closes
      // it. So with starts "iSample 2" at 10 s and a regeneration at 20 s, a stop at 30 s keeps no
      // injection. A stop not later than the open start leaves it open.
      open = sample ? std::optional<SampleInjection>({t, t, *sample}) : std::nullopt;
    } else if (code == 34 && open && t > open->start) {
      open->end = t;
      injections.push_back(*open);
      open.reset();
    }
  }
  return injections;
}

int ReferenceOfLabels(std::string_view labels) {
  const size_t at = labels.find("Fc=");
  // Three bytes must follow "Fc="; only the dash and a reference digit from 1 to 4 are checked,
  // not the first cell's digit. Unlike the other label readers, this one does not drop the last
  // byte.
  if (at == std::string_view::npos || at + 6 > labels.size()) return 0;
  const std::string_view cells = labels.substr(at + 3, 3);
  if (cells[1] != '-' || cells[2] < '1' || cells[2] > '4') return 0;
  return cells[2] - '0';
}

int FlowCellOfLabels(std::string_view labels) {
  // Because the terminator is dropped first, an "Fc=" right before it counts as naming no digit
  // and gives 1.
  const std::string_view text = WithoutLastByte(labels);
  const size_t at = text.find("Fc=");
  if (at == std::string_view::npos || at + 3 >= text.size()) return 1;
  const char digit = text[at + 3];
  return digit >= '1' && digit <= '4' ? digit - '0' : 0;
}

std::optional<int> CycleOfHistory(std::string_view history) {
  const std::string_view text = WithoutLastByte(history);
  const size_t at = text.find("Cycle");
  if (at == std::string_view::npos || at + 6 > text.size()) return std::nullopt;
  // The number starts one byte past "Cycle", so "Cycle 12" gives 12; when no byte follows that
  // position, nothing is returned.
  return WholeNumber(text.substr(at + 6));
}

char UnitLetter(std::string_view concUnit) {
  if (concUnit.size() <= 1) return 0;
  // The byte 0xB5 is the micro sign in Latin-1. Any other first character is returned as it is,
  // with its case kept.
  return static_cast<unsigned char>(concUnit[0]) == 0xB5 ? 'u' : concUnit[0];
}

std::string ApplyUnitLetter(std::string_view text, char letter) {
  std::string result(text);
  if (letter == 0 || text.empty()) return result;
  // These letters are looked for anywhere in the text, so "1m" or "5 pM" comes back unchanged.
  if (text.find_first_of("pPnNuUmM") != std::string_view::npos) return result;
  const double value = ParseNumber(text, 0.0);
  if (value == 0.0) return result;
  // A number in exponent form is already in mol/l: it is written with its own prefix.
  const size_t e = text.find_first_of("eE");
  // An 'e' or 'E' with nothing after it does not take the exponent branch.
  if (e != std::string_view::npos && e + 1 < text.size()) {
    result = FormatConcentration(value, '.');
    const size_t molar = result.find('M');
    // The formatted text is cut at its molar sign, dropping it and anything after it; this branch
    // does not append the file's letter.
    if (molar != std::string::npos) result.resize(molar);
    return result;
  }
  return result + letter;
}

void SortByNumber(std::vector<TCompoundFile::Entry>& entries) {
  auto key = [](const std::string& name) {
    // The key is the name from its eighth character on, left-padded with zeros to five characters:
    // "_Curve 2" gives "00002" and "_Curve 10" gives "00010". Longer numbers get no padding and
    // compare as text; names of seven characters or fewer all have the key "00000".
    std::string digits = name.size() > 7 ? name.substr(7) : std::string();
    if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
    return digits;
  };
  // The sort is stable, so entries with equal keys keep their read order.
  std::stable_sort(entries.begin(), entries.end(),
                   [&key](const TCompoundFile::Entry& a, const TCompoundFile::Entry& b) {
                     return key(a.name) < key(b.name);
                   });
}

void SortByName(std::vector<TCompoundFile::Entry>& entries) {
  // The sort is stable, so names that differ only in letter case keep their read order.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TCompoundFile::Entry& a, const TCompoundFile::Entry& b) {
                     return std::lexicographical_compare(
                         a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                         [](char x, char y) { return Lower(x) < Lower(y); });
                   });
}

}  // namespace delvorin::instrument
