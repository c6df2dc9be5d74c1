/*
 * ReadTextFile reads a whole file into a string and gives nothing for a file it cannot open,
 * cannot read, or finds larger than maxBytes. LineCursor then walks such a text line by line and
 * counts the lines it returns.
 */
#include "io/text_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace delvorin {

std::optional<std::string> ReadTextFile(const std::string& path, size_t maxBytes) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) return std::nullopt;
  std::string text;
  // Read straight into a string of the file's size; the loop below still copes with a
  // file that grows or shrinks meanwhile (or reports no size).
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (!error && size > maxBytes) return std::nullopt;
  if (!error) text.resize(static_cast<size_t>(size));
  size_t filled = 0;
  while (true) {
    if (filled == text.size()) {
      // The buffer grows to at most maxBytes + 1, so a file that fills it is too large without
      // being read further. With maxBytes 100 and no size known, the first resize gives min(101,
      // 65536) = 101. Filling all 101 bytes ends the read with nothing.
      if (text.size() >= maxBytes + 1) return std::nullopt;
      text.resize(std::min(maxBytes + 1, std::max<size_t>(text.size() * 2, 1 << 16)));
    }
    const size_t n = std::fread(text.data() + filled, 1, text.size() - filled, f.get());
    filled += n;
    // A read of 0 bytes ends the loop both at the end of the file and on an error; ferror below
    // tells the two apart.
    if (n == 0) break;
  }
  if (filled > maxBytes) return std::nullopt;
  text.resize(filled);
  if (std::ferror(f.get())) return std::nullopt;
  return text;
}

LineCursor::LineCursor(std::string_view text) : text_(text) {
  if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

bool LineCursor::Next(std::string_view& line) {
  if (pos_ >= text_.size()) return false;
  size_t end = text_.find('\n', pos_);
  // The next line starts just past the line feed, or at the text's end for a last line without
  // one.
  const size_t next = end == std::string_view::npos ? text_.size() : end + 1;
  if (end == std::string_view::npos) end = text_.size();
  size_t stop = end;
  if (stop > pos_ && text_[stop - 1] == '\r') --stop;
  line = text_.substr(pos_, stop - pos_);
  pos_ = next;
  ++lineNumber_;
  return true;
}

}  // namespace delvorin
