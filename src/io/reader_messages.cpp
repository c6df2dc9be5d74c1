/*
 * Builds the message shown when a reader refuses a file's layout, naming the file and listing the
 * kinds of file the program reads. ReaderMessages puts it in place of the bare text.
 */
#include "io/reader_messages.h"

#include "io/text_scan.h"

namespace delvorin {

namespace {

// What the open dialog's file types stand for, in the words of the user's own files.
constexpr std::string_view kFormatsRead =
    "Delvorin reads:\n"
    "  text tables of times and responses, tab- or comma-separated (*.txt, *.csv)\n"
    "  instrument result files (*.blr, *.ble)\n"
    "  numbered XML kinetics files, one per sensor (*.frd)\n"
    "  Delvorin method files (*.dlv)";

std::string_view FileName(std::string_view path) {
  // Both slash kinds count, so "C:\\runs\\a.txt" and "/runs/a.txt" both give "a.txt"; a path with
  // neither comes back whole.
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string UnreadableFormatMessage(std::string_view path) {
  std::string text(textscan::kUnreadableFormat);
  text += "\n\nThe file \"";
  text += FileName(path);
  text += "\" is not laid out as any of the files ";
  text += kFormatsRead;
  return text;
}

void ReaderMessages::Message(std::string_view text, std::string_view caption, Icon icon) {
  // Only an exact match is replaced; any other text passes through unchanged.
  if (text == textscan::kUnreadableFormat)
    host_.Message(UnreadableFormatMessage(path_), caption, icon);
  else
    host_.Message(text, caption, icon);
}

}  // namespace delvorin
