// What a method save may replace. A method file, or nothing, may be replaced; any other
// file (the data just loaded, a report) is refused, since the method would silently take
// its place. A read-only method file is replaced only when the user agrees.
#pragma once

#include <string>

namespace delvorin {

class Analysis;

// The text that refuses a save over the file at path, "" when a method may go there (no
// file, an empty file, or a method file; links are followed). Reads only a regular file's
// first line.
std::string NotAMethodFileText(const std::string& path);

// Whether the method may be saved at path: refused ("Save Error") over a file that is not a
// method file; over a read-only one only when a.Save.ReplaceReadOnly is set or the user
// answers Yes. Says why when not.
bool MayReplaceWithMethod(Analysis& a, const std::string& path);

}  // namespace delvorin
