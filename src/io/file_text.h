// The bytes of a data file for the readers, read as fast as the machine allows: into a
// buffer that is not cleared first (in large pages when it is large), and for a large file in
// two halves on two threads, so that copying the bytes and mapping the buffer's pages are
// shared between the cores. The readers take it as a string_view.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "io/large_pages.h"

namespace delvorin {

class FileText {
 public:
  std::string_view View() const { return {data_.get(), size_}; }
  operator std::string_view() const { return View(); }  // NOLINT: the readers' own type
  size_t size() const { return size_; }

 private:
  friend std::optional<FileText> ReadFileText(const std::string& path, size_t maxBytes);
  ByteBuffer data_;
  size_t size_ = 0;
};

// The whole file, or nothing when it cannot be opened or is larger than maxBytes. A file
// that changes its size while it is read is read again the plain way (ReadTextFile).
std::optional<FileText> ReadFileText(const std::string& path, size_t maxBytes);

// When the file at path is larger than maxBytes, the message that says so with its size
// and the limit ("The file is too large to load: 1300000000 bytes; files of up to 1 GiB
// (1073741824 bytes) can be loaded"); "" otherwise (also when there is no such file).
std::string TooLargeText(const std::string& path, size_t maxBytes);

}  // namespace delvorin
