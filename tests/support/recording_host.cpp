/*
 * Records each message and question shown by the code under test, answering questions from a queue
 * of preset answers in order.
 */
#include "support/recording_host.h"

namespace delvorin::testing {

void RecordingHost::Message(std::string_view text, std::string_view caption, Icon icon) {
  messages.push_back({std::string(text), std::string(caption), icon});
}

bool RecordingHost::Ask(std::string_view text, std::string_view /*caption*/) {
  questions.emplace_back(text);
  // Once the queued answers run out, every further question is answered no.
  if (answers.empty()) return false;
  const bool answer = answers.front();
  answers.pop_front();
  return answer;
}

// Counts the recorded messages with exactly this text, whatever their caption or icon.
int RecordingHost::Count(std::string_view text) const {
  int n = 0;
  for (const auto& m : messages) n += m.text == text ? 1 : 0;
  return n;
}

}  // namespace delvorin::testing
