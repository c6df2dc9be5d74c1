// PLACEHOLDER: to be replaced by its owner.
#include "core/analysis.h"
#include "io/method_file.h"
#include "io/method_parts.h"

namespace delvorin {

std::string EmbeddedBinaryBlock(const CurveStore& /*store*/) {
  return {};
}
bool SaveMethodFile(Analysis& /*a*/, const std::string& /*path*/) {
  return false;
}

}  // namespace delvorin
