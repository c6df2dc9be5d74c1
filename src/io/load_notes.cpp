/*
 * Builds the one warning a read leaves behind. The reader's own left-out lines come first. Each
 * curve with points that are not numbers adds a line, and their sum goes into the opening
 * sentence. TellLoadNotes shows the text only when it is not empty.
 */
#include "io/load_notes.h"

namespace delvorin {

namespace {

// Beyond this many lines the message would outgrow its box; the count says the rest.
constexpr size_t kLinesShown = 12;

std::string FileName(std::string_view path) {
  // Cuts at the last slash or backslash, so "C:\data\run.txt" gives "run.txt"; a path with neither
  // is kept whole.
  const size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string Points(int64_t n) {
  return std::to_string(n) + (n == 1 ? " point" : " points");
}

}  // namespace

std::string LoadNotesText(const LoadNotes& notes, std::string_view path) {
  if (notes.Empty()) return {};
  std::vector<std::string> lines = notes.leftOut;
  int64_t total = 0;
  // Index c is shown as curve c + 1, and a curve with no such points gets no line.
  for (size_t c = 0; c < notes.notNumbers.size(); ++c) {
    const int64_t n = notes.notNumbers[c];
    if (n == 0) continue;
    total += n;
    lines.push_back("curve " + std::to_string(c + 1) + ": " + Points(n));
  }
  std::string text = "Some data of " + FileName(path) + " were left out";
  if (total > 0) {
    text += "; " + Points(total) + (total == 1 ? " has" : " have") +
            " a time or response that is not a number";
  }
  text += ":";
  // With 15 lines, the first 12 are shown, then "(and 3 more)".
  for (size_t i = 0; i < lines.size() && i < kLinesShown; ++i) text += "\n" + lines[i];
  if (lines.size() > kLinesShown)
    text += "\n(and " + std::to_string(lines.size() - kLinesShown) + " more)";
  return text;
}

void TellLoadNotes(Host& host, const LoadNotes& notes, std::string_view path) {
  const std::string text = LoadNotesText(notes, path);
  if (!text.empty()) host.Message(text, kLoadNotesCaption, Icon::Warning);
}

}  // namespace delvorin
