// Saving the method file: the text of every setting, followed by the binary block of the
// curves when they are saved as binary, written in one piece beside the chosen file and
// renamed over it.
#include <ctime>
#include <string>
#include <string_view>

#include "core/analysis.h"
#include "io/atomic_file.h"
#include "io/method_file.h"
#include "io/method_save_target.h"
#include "io/method_saved_date.h"

namespace delvorin {

namespace {

constexpr const char* kSaveError = "Save Error";
constexpr std::string_view kBinaryLine = "Input bin 1:\n";

// The local time of saving, two blanks and the date in ISO form.
std::string SavingTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return SavingTimeText(local);
}

}  // namespace

std::string MethodFileBytes(const Analysis& a, std::string_view savedAt,
                            std::string_view methodPath) {
  std::string bytes = MethodFileText(a, savedAt, methodPath);
  // The text ends with the line that announces the binary block exactly when the curves
  // are saved as binary; the block follows that line directly.
  const bool binary =
      bytes.size() >= kBinaryLine.size() &&
      std::string_view(bytes).substr(bytes.size() - kBinaryLine.size()) == kBinaryLine;
  if (binary) AppendEmbeddedBinaryBlock(a.Store, bytes);
  return bytes;
}

bool SaveMethodFile(Analysis& a, const std::string& path) {
  if (!MayReplaceWithMethod(a, path)) return false;
  switch (WriteFileAtomically(path, MethodFileBytes(a, SavingTime(), path))) {
    case FileWriteResult::Written:
      a.host().NoteRecentPath(path);
      return true;
    case FileWriteResult::NotOpened:
      a.host().Message("Failed to open file", kSaveError, Icon::Warning);
      return false;
    case FileWriteResult::NotWritten:
      a.host().Message("Failed to write the method file", kSaveError, Icon::Warning);
      return false;
    case FileWriteResult::Changed:
      a.host().Message(
          "The method file was changed by another program while it was being saved; it was "
          "not saved:\n" +
              path,
          kSaveError, Icon::Warning);
      return false;
  }
  return false;
}

}  // namespace delvorin
