// PLACEHOLDER: to be replaced by its owner.
#include "core/analysis.h"
#include "io/method_file.h"
#include "io/method_parts.h"

namespace delvorin {

void WriteDataLines(std::string& /*out*/, const Analysis& /*a*/) {}
void ReadHideKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
bool ReadMethodFile(Analysis& /*a*/, const std::string& /*path*/) {
  return false;
}
bool ReadMethodBytes(Analysis& /*a*/, std::string_view /*bytes*/, const std::string& /*path*/) {
  return false;
}
std::string EmbeddedBinaryBlock(const CurveStore& /*store*/) {
  return {};
}
bool ReadEmbeddedBinary(Analysis& /*a*/, const std::string& /*path*/) {
  return false;
}

}  // namespace delvorin
