#include "io/atomic_file.h"

#include <cstdio>
#include <filesystem>

namespace delvorin {

namespace {

// Writes the whole buffer; false at the first write that falls short.
bool WriteAll(std::FILE* f, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const size_t n = std::fwrite(bytes.data() + done, 1, bytes.size() - done, f);
    if (n == 0) return false;
    done += n;
  }
  return true;
}

}  // namespace

FileWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes) {
  namespace fs = std::filesystem;
  std::error_code error;
  // A folder cannot be replaced by a file; say so before writing anything beside it.
  if (path.empty() || fs::is_directory(path, error)) return FileWriteResult::NotOpened;
  const std::string temporary = path + ".writing";
  std::FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) return FileWriteResult::NotOpened;
  // fclose reports a failed final flush, but only when the writes before it were fine; each
  // step is checked so that a short write is never taken for a saved file.
  const bool written = WriteAll(f, bytes) && std::fflush(f) == 0 && !std::ferror(f);
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    fs::remove(temporary, error);
    return FileWriteResult::NotWritten;
  }
  // The saved file keeps the permissions of the one it replaces.
  const fs::file_status old = fs::status(path, error);
  if (!error && fs::exists(old)) fs::permissions(temporary, old.permissions(), error);
  fs::rename(temporary, path, error);
  if (error) {
    fs::remove(temporary, error);
    return FileWriteResult::NotOpened;
  }
  return FileWriteResult::Written;
}

}  // namespace delvorin
