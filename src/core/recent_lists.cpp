#include "core/recent_lists.h"

#include <algorithm>

namespace delvorin {

namespace {

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Moves entry to the front of list (dropping any entry equal to it but for letter case),
// then cuts the list to its length.
void MoveToFront(std::vector<std::string>& list, const std::string& entry) {
  std::erase_if(list, [&](const std::string& e) { return SamePathIgnoringCase(e, entry); });
  list.insert(list.begin(), entry);
  if (list.size() > kRecentListLength) list.resize(kRecentListLength);
}

}  // namespace

std::string FolderOfPath(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  size_t end = slash == std::string_view::npos ? 0 : slash + 1;
  if (end == 0 && path.size() >= 2 && path[1] == ':' && IsDriveLetter(path[0])) end = 2;
  return std::string(path.substr(0, end));
}

bool SamePathIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

void RecentLists::NoteRecentPath(std::string_view path) {
  if (path.empty()) return;
  const std::string folder = FolderOfPath(path);
  // A bare file name has no folder to remember; the file still counts.
  if (!folder.empty()) MoveToFront(RecentFolders, folder);
  MoveToFront(RecentFiles, std::string(path));
}

std::string DefaultDataFolder(std::string_view executablePath, const RecentLists& lists) {
  if (!lists.RecentFolders.empty()) return lists.RecentFolders.front();
  return FolderOfPath(executablePath);
}

std::vector<RecentMenuItem> FillRecentMenu(const RecentLists& lists) {
  std::vector<RecentMenuItem> items;
  for (const std::string& folder : lists.RecentFolders)
    items.push_back({RecentMenuItem::Kind::Folder, folder, false});
  items.push_back({RecentMenuItem::Kind::Separator, "-", false});
  for (const std::string& file : lists.RecentFiles)
    items.push_back({RecentMenuItem::Kind::File, file, false});
  // The most recent folder is where the dialog opens anyway; every other entry acts.
  for (size_t i = 1; i < items.size(); ++i)
    items[i].acts = items[i].kind != RecentMenuItem::Kind::Separator;
  return items;
}

}  // namespace delvorin
