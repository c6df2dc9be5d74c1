#include "io/file_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "io/text_file.h"

namespace delvorin {

namespace {

// Files from this size on are read in two halves at once where there is a second core.
constexpr size_t kHalvedReadBytes = size_t{1} << 22;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads exactly size bytes at offset into buffer; false on an error or an early end.
bool ReadRange(int fd, char* buffer, size_t size, off_t offset) noexcept {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, buffer + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The file's bytes in both halves; false when the file did not hold size bytes.
bool ReadWhole(int fd, char* buffer, size_t size) {
  if (size < kHalvedReadBytes || std::thread::hardware_concurrency() < 2)
    return ReadRange(fd, buffer, size, 0);
  const size_t half = size / 2;
  bool secondRead = false;
  std::thread thread;
  try {
    thread = std::thread(
        [&] { secondRead = ReadRange(fd, buffer + half, size - half, static_cast<off_t>(half)); });
  } catch (...) {
    return ReadRange(fd, buffer, size, 0);  // no thread to be had: one range after the other
  }
  const bool firstRead = ReadRange(fd, buffer, half, 0);
  thread.join();
  return firstRead && secondRead;
}

// A size for the user: "1 GiB", "1.5 GiB", "900 MiB".
std::string SizeText(double bytes) {
  const bool gib = bytes >= 1024.0 * 1024 * 1024;
  const double value = bytes / (gib ? 1024.0 * 1024 * 1024 : 1024.0 * 1024);
  char text[32];
  std::snprintf(text, sizeof text, "%.*f %s", value == static_cast<long long>(value) ? 0 : 1, value,
                gib ? "GiB" : "MiB");
  return text;
}

}  // namespace

std::string TooLargeText(const std::string& path, size_t maxBytes) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || static_cast<uint64_t>(st.st_size) <= maxBytes) return {};
  return "The file is too large to load: " + std::to_string(st.st_size) +
         " bytes; files of up to " + SizeText(static_cast<double>(maxBytes)) + " (" +
         std::to_string(maxBytes) + " bytes) can be loaded";
}

std::optional<FileText> ReadFileText(const std::string& path, size_t maxBytes) {
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  struct stat info {};
  // The plain read copes with any stream and any change of size, at the cost of a copy.
  auto plainRead = [&path, maxBytes]() -> std::optional<FileText> {
    std::optional<std::string> plain = ReadTextFile(path, maxBytes);
    if (!plain) return std::nullopt;
    FileText copy;
    copy.size_ = plain->size();
    copy.data_ = AllocateFillBuffer(copy.size_);
    if (!copy.data_) return std::nullopt;
    std::memcpy(copy.data_.get(), plain->data(), copy.size_);
    return copy;
  };
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return plainRead();
  const auto size = static_cast<size_t>(info.st_size);
  if (size > maxBytes) return std::nullopt;
  FileText text;
  text.size_ = size;
  text.data_ = AllocateFillBuffer(size);
  if (!text.data_) return std::nullopt;
  char probe = 0;
  // The whole file, and nothing after it: a file that grew or shrank meanwhile is read
  // again the plain way, which follows it to its end.
  if (!ReadWhole(fd.get(), text.data_.get(), size) ||
      ::pread(fd.get(), &probe, 1, static_cast<off_t>(size)) != 0) {
    return plainRead();
  }
  return text;
}

}  // namespace delvorin
