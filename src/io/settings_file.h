// The settings file: the recent folders and files, one per line, the folders first, then a
// line "-", then the files. It is read once at start and written once at exit.
//
// Reading takes each line as a C buffered read with a 500-byte buffer gives it: at most 499
// characters at a time, so a longer line arrives in pieces, each taken as a line of its
// own. The line end (a newline, and a carriage return before it) is removed. Pieces go to
// the folders until one begins with "-" (that one is the separator); the rest go to the
// files. Any other piece that holds fewer than 2 characters is skipped. Nothing read is cut
// to the list length here. Binary junk never fails the read: a piece ends at a zero byte,
// and only the first kMaxSettingsBytes bytes of a file are looked at.
//
// The separator line also carries the load dialog's choices, after the "-" and separated by
// blanks: "LoadAssociatedData" when that option is on, "FileType=N" for the file type chosen
// last: a reader that knows no options still takes any line that begins with "-" as the
// separator, and with neither choice made the file is written as before.
//
// Writing replaces the file whole (through a file beside it and a rename), creating its
// folder first. An entry that could not be read back as one line (a line break in it, or
// longer than one buffered read) is left out.
#pragma once

#include <string>
#include <string_view>

#include "core/recent_lists.h"

namespace delvorin {

inline constexpr std::string_view kSettingsFileName = "Delvorin2.ini";
inline constexpr size_t kSettingsLineBuffer = 500;
inline constexpr size_t kMaxSettingsBytes = 64 * 1024;
inline constexpr size_t kShortestEntry = 2;
inline constexpr std::string_view kAssociatedDataOption = "LoadAssociatedData";
inline constexpr std::string_view kFileTypeOption = "FileType=";

// The lists held in the settings text.
RecentLists ParseSettingsText(std::string_view text);
// The settings text of the lists.
std::string SettingsText(const RecentLists& lists);

// The lists of the file at path; empty lists when it is missing or cannot be read.
RecentLists ReadSettingsFile(const std::string& path);
// Writes the lists to path; false (and no message, no change to an earlier file) when the
// file cannot be written.
bool WriteSettingsFile(const std::string& path, const RecentLists& lists);

}  // namespace delvorin
