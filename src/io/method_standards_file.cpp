// PLACEHOLDER: to be replaced by its owner.
#include "core/analysis.h"
#include "io/method_file.h"
#include "io/method_parts.h"

namespace delvorin {

bool ReadStandardsFile(Analysis& /*a*/, const std::string& /*path*/) {
  return false;
}

}  // namespace delvorin
