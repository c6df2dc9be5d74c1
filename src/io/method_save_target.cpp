/*
 * Decides whether a method save may go to a path. NotAMethodFileText uses stat and refuses an
 * existing path that is neither a folder, an empty regular file, nor a regular file whose first
 * line the format detection takes for a method file. MayReplaceWithMethod reports that refusal
 * through the host, then lets a read-only target through only with ReplaceReadOnly set or the
 * user's Yes.
 */
#include "io/method_save_target.h"

#include <sys/stat.h>

#include <fstream>

#include "core/analysis.h"
#include "io/atomic_file.h"
#include "io/format_detection.h"

namespace delvorin {

namespace {

// The name of the file as the user knows it, for the messages.
std::string NamePart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool StartsAsMethod(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Only the first 256 bytes are read, so a longer first line is judged by its start alone.
  char head[256] = {};
  in.read(head, sizeof head);
  const std::string_view start(head, static_cast<size_t>(in.gcount()));
  return ChooseReader(start.substr(0, start.find('\n'))).kind == ReaderKind::MethodFile;
}

}  // namespace

std::string NotAMethodFileText(const std::string& path) {
  struct stat st {};
  // No file yet, or a folder, which the save itself refuses.
  if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return {};
  // A path that exists but is not a regular file, such as a pipe or device, fails here and is
  // refused.
  const bool method = S_ISREG(st.st_mode) && (st.st_size == 0 || StartsAsMethod(path));
  if (method) return {};
  return "\"" + NamePart(path) +
         "\" is not a method file.\nA method is not saved over it; choose another name.";
}

bool MayReplaceWithMethod(Analysis& a, const std::string& path) {
  const std::string refusal = NotAMethodFileText(path);
  if (!refusal.empty()) {
    a.host().Message(refusal, "Save Error", Icon::Warning);
    return false;
  }
  if (a.Save.ReplaceReadOnly || !IsReadOnlyFile(path)) return true;
  return a.host().Ask("\"" + NamePart(path) + "\" is read-only.\nDo you want to replace it?",
                      "Save Method");
}

}  // namespace delvorin
