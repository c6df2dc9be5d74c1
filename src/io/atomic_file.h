// Saving without destroying: the new content goes to a file beside the target, and only
// once every byte has been written and the file closed without error is it renamed over
// the target. Any failure leaves an earlier file at the target untouched.
#pragma once

#include <string>
#include <string_view>

namespace delvorin {

enum class FileWriteResult {
  Written,
  NotOpened,   // the file beside the target could not be created, or the target cannot be
               // replaced (a folder stands there, or it cannot be renamed over)
  NotWritten,  // a write, the flush or the close failed (disk full, device error)
};

// Writes bytes exactly as given (no line-end translation) to path. The file beside it is
// path + ".writing"; it is removed again when the write fails.
FileWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace delvorin
