// Saving without destroying: the new content goes to a file of its own beside the target,
// and only once every byte has been written and flushed to the disk is it renamed over the
// target. Any failure leaves an earlier file at the target untouched.
//
// Two saves of the same file at once (two windows, two batch runs) never both report
// success over each other's work: a save that finds the target replaced or changed since
// it began (by another save or another program) gives up with Changed, and its own
// content is removed. A path that is a symbolic link is saved through the link: the file
// it points to is replaced and the link stays.
#pragma once

#include <string>
#include <string_view>

namespace delvorin {

enum class FileWriteResult {
  Written,
  NotOpened,   // the file beside the target could not be created, or the target cannot be
               // replaced (a folder stands there, or it cannot be renamed over)
  NotWritten,  // a write, the flush or the close failed (disk full, device error)
  Changed,     // the target was replaced or changed by someone else while this save ran
};

// Writes bytes exactly as given (no line-end translation) to path. The file beside it has
// a name of its own ("NAME.XXXXXXXX.writing") and, where the system allows, no name at all
// until it is complete, so that even a killed program leaves nothing behind; it is removed
// again when the save fails. The saved file keeps the permissions of the one it replaces.
FileWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes);

// The file a path finally names: symbolic links are followed (a relative link from the
// link's own folder), up to 40 of them. The path itself when it is no link.
std::string FollowLinks(const std::string& path);

// Whether the file at path (through links) exists and may not be written: no write
// permission bit is set, or the system refuses writing. False when there is no such file.
bool IsReadOnlyFile(const std::string& path);

}  // namespace delvorin
