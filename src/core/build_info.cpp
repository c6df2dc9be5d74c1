/*
 * Builds the version text from the build-time version, adding the source revision in parentheses
 * only when one is known.
 */
#include "core/build_info.h"

namespace delvorin {

std::string VersionText() {
  std::string text(ProjectVersion());
  if (!SourceRevision().empty()) text += " (revision " + std::string(SourceRevision()) + ")";
  return text;
}

std::string VersionLine(std::string_view program) {
  return std::string(program) + " " + VersionText();
}

}  // namespace delvorin
