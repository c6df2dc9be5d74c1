// Where a method's data file is: named relative to the method file, so that a project
// folder can be moved or copied and its methods keep finding their own data, and never
// the data of whatever folder the program happens to run in. When the data lie outside
// the method's folder their absolute path is written besides ("Absolute path:"), for a
// method file that was moved without them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace delvorin {

inline constexpr std::string_view kAbsolutePathKey = "Absolute path";

// Appends "key: PATH\n" for a method saved at methodPath: PATH relative to the method's
// folder (absolute when the two share no folder below the root), followed by "Absolute
// path: ...\n" when the relative path leaves the method's folder. An empty methodPath
// writes dataPath as it stands.
void AppendDataPathLines(std::string& out, std::string_view key, const std::string& dataPath,
                         std::string_view methodPath);

// The "Absolute path:" value of a method file's text ("" when it has none).
std::string AbsolutePathLine(std::string_view methodText);

// Where to look for the data file a method at methodPath names, in order: a relative name
// beside the method, an absolute name as written, the absolute path written besides, the
// file's own name beside the method (the folder was reorganised), and last a relative name
// from the working folder (methods written by older batch runs name it so).
std::vector<std::string> DataFileCandidates(std::string_view named, std::string_view absolute,
                                            const std::string& methodPath);

}  // namespace delvorin
