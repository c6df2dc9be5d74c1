// The folders and files from which data or methods were loaded or saved most recently,
// newest first, offered under the Load button. The lists are plain strings; reading and
// writing them is the settings file's job (io/settings_file.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace delvorin {

inline constexpr size_t kRecentListLength = 5;

// The folder part of a path: everything up to and including its last separator. "/" and
// "\" separate folders anywhere; ":" only as a drive prefix ("C:name"), since a colon is an
// ordinary character of a file name on this system. A path without any gives "".
std::string FolderOfPath(std::string_view path);

// Letter case is ignored (ASCII letters) when a path is compared with the list entries.
bool SamePathIgnoringCase(std::string_view a, std::string_view b);

struct RecentLists {
  std::vector<std::string> RecentFolders;
  std::vector<std::string> RecentFiles;
  // The "Load associated data" choice last made in the load dialog, kept with the lists so
  // that a method file opened from the recent list, even in a later run, loads as the
  // user last chose.
  bool LoadAssociatedData = false;
  // The load dialog's file type chosen last (1 to 4), so that the next run's dialog lists
  // the same files; 0 when none was chosen yet.
  int LoadFileType = 0;

  // path goes to the top of RecentFiles and its folder to the top of RecentFolders; an
  // entry that differs only in letter case leaves its old place, and each list keeps at
  // most kRecentListLength entries. An empty path changes nothing.
  void NoteRecentPath(std::string_view path);
};

// Where the load dialog opens at start: the executable's folder, unless the recent lists
// name a folder, in which case the most recent one.
std::string DefaultDataFolder(std::string_view executablePath, const RecentLists& lists);

// The entries of the Load button's drop-down list, rebuilt each time it opens: the folders,
// a separator, the files. The first entry (the most recent folder, or the separator when
// there is none) has no action; every later one acts.
struct RecentMenuItem {
  enum class Kind { Folder, Separator, File };
  Kind kind = Kind::Folder;
  std::string caption;
  bool acts = false;
};
std::vector<RecentMenuItem> FillRecentMenu(const RecentLists& lists);

}  // namespace delvorin
