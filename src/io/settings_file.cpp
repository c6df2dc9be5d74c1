#include "io/settings_file.h"

#include <filesystem>
#include <fstream>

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
      lists.LoadAssociatedData = piece == kAssociatedDataSeparator;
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
  text += lists.LoadAssociatedData ? std::string(kAssociatedDataSeparator) + "\n" : "-\n";
  for (const std::string& file : lists.RecentFiles)
    if (CanBeReadBack(file, false)) text += file + "\n";
  return text;
}

RecentLists ReadSettingsFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text(kMaxSettingsBytes, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return ParseSettingsText(text);
}

bool WriteSettingsFile(const std::string& path, const RecentLists& lists) {
  std::error_code ignored;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  return WriteFileAtomically(path, SettingsText(lists)) == FileWriteResult::Written;
}

}  // namespace delvorin
