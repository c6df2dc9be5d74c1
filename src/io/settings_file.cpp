#include "io/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "io/atomic_file.h"

namespace delvorin {

namespace {

// The next piece of text as a buffered line read gives it: up to and including the next
// newline, at most kSettingsLineBuffer - 1 characters.
std::string_view NextPiece(std::string_view text, size_t& at) {
  const size_t most = std::min(kSettingsLineBuffer - 1, text.size() - at);
  const size_t newline = text.substr(at, most).find('\n');
  const size_t length = newline == std::string_view::npos ? most : newline + 1;
  const std::string_view piece = text.substr(at, length);
  at += length;
  return piece;
}

// A folder that began with "-" would be read back as the separator.
bool CanBeReadBack(const std::string& entry, bool folder) {
  return entry.size() >= kShortestEntry && entry.size() < kSettingsLineBuffer &&
         !(folder && entry[0] == '-') &&
         entry.find_first_of(std::string_view("\n\r\0", 3)) == std::string::npos;
}

// The choices the separator line carries after its "-".
void ReadSeparatorOptions(std::string_view options, RecentLists& lists) {
  size_t at = 0;
  while (at < options.size()) {
    const size_t end = std::min(options.find(' ', at), options.size());
    const std::string_view option = options.substr(at, end - at);
    if (option == kAssociatedDataOption) lists.LoadAssociatedData = true;
    if (option.substr(0, kFileTypeOption.size()) == kFileTypeOption) {
      const std::string_view number = option.substr(kFileTypeOption.size());
      if (number.size() == 1 && number[0] >= '1' && number[0] <= '4')
        lists.LoadFileType = number[0] - '0';
    }
    at = end + 1;
  }
}

std::string SeparatorLine(const RecentLists& lists) {
  std::string line = "-";
  if (lists.LoadAssociatedData) line += kAssociatedDataOption;
  if (lists.LoadFileType >= 1 && lists.LoadFileType <= 4) {
    if (line.size() > 1) line += ' ';
    line += std::string(kFileTypeOption) + std::to_string(lists.LoadFileType);
  }
  return line + "\n";
}

}  // namespace

RecentLists ParseSettingsText(std::string_view text) {
  RecentLists lists;
  bool files = false;
  size_t at = 0;
  while (at < text.size()) {
    std::string_view piece = NextPiece(text, at);
    // The line as a C string: it ends at a zero byte.
    piece = piece.substr(0, piece.find('\0'));
    if (!piece.empty() && piece.back() == '\n') piece.remove_suffix(1);
    if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    if (!files && !piece.empty() && piece.front() == '-') {
      files = true;
      ReadSeparatorOptions(piece.substr(1), lists);
      continue;
    }
    // An empty line, or one character alone, is no entry.
    if (piece.size() < kShortestEntry) continue;
    (files ? lists.RecentFiles : lists.RecentFolders).emplace_back(piece);
  }
  return lists;
}

std::string SettingsText(const RecentLists& lists) {
  std::string text;
  for (const std::string& folder : lists.RecentFolders)
    if (CanBeReadBack(folder, true)) text += folder + "\n";
  text += SeparatorLine(lists);
  for (const std::string& file : lists.RecentFiles)
    if (CanBeReadBack(file, false)) text += file + "\n";
  return text;
}

RecentLists ReadSettingsFile(const std::string& path) {
  // A pipe or a device in the settings file's place would hold start-up up (opening a pipe
  // waits for a writer, reading it for data): the open never waits and only a regular file
  // is read.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  std::string text;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    text.resize(kMaxSettingsBytes);
    size_t got = 0;
    while (got < text.size()) {
      const ssize_t n = read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    text.resize(got);
  }
  close(fd);
  return ParseSettingsText(text);
}

bool WriteSettingsFile(const std::string& path, const RecentLists& lists) {
  std::error_code ignored;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  return WriteFileAtomically(path, SettingsText(lists)) == FileWriteResult::Written;
}

}  // namespace delvorin
