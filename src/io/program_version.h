// The program's version as the documents it writes name it; kept in step with the project()
// line of the top CMakeLists.txt.
#pragma once

namespace delvorin {

inline constexpr const char* kProgramVersion = "0.1.0";

}  // namespace delvorin
