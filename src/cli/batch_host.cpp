/*
 * Message records each message and prints it to the error stream on one line, after the prefix.
 * Ask records the question and always answers No.
 */
#include "cli/batch_host.h"

namespace delvorin {

void BatchHost::Message(std::string_view text, std::string_view caption, Icon icon) {
  messages.push_back({std::string(caption), std::string(text), icon});
  std::string oneLine(text);
  // Newlines become spaces only in the printed line; messages keeps the original text.
  for (char& c : oneLine)
    if (c == '\n') c = ' ';
  // An empty caption is printed as "Message"; Ask prints its caption as given.
  err_ << prefix_ << (caption.empty() ? "Message" : caption) << ": " << oneLine << '\n';
}

bool BatchHost::Ask(std::string_view text, std::string_view caption) {
  messages.push_back({std::string(caption), std::string(text), Icon::Question});
  err_ << prefix_ << caption << ": " << text << " [answered No]\n";
  return false;
}

}  // namespace delvorin
