// What the program knows about its own build: its version, the source revision it was built
// from, and where an installed copy keeps its shared files. The values are written at build
// time (cmake/BuildInfo.cmake).
#pragma once

#include <string>
#include <string_view>

namespace delvorin {

// The project's version, such as "0.1.0".
std::string_view ProjectVersion();
// The source revision (an abbreviated commit, "-modified" appended when the build had changes
// not committed); "" when the sources were not a repository.
std::string_view SourceRevision();
// The folder of the shared files (help, examples) relative to the folder of the installed
// programs, such as "../share/delvorin".
std::string_view DataFolderFromProgramFolder();

// The version as the program shows it: "0.1.0 (revision 3f2a1c9e0b)", or the version alone
// when there is no revision.
std::string VersionText();
// The line that --version prints: "delvorin-batch 0.1.0 (revision 3f2a1c9e0b)", or without
// the parenthesis when there is no revision.
std::string VersionLine(std::string_view program);

}  // namespace delvorin
