// PLACEHOLDER: to be replaced by its owner.
#include "core/analysis.h"
#include "io/method_file.h"
#include "io/method_parts.h"

namespace delvorin {

void WriteSolventLines(std::string& /*out*/, const Analysis& /*a*/) {}
void WriteBoundLines(std::string& /*out*/, const Analysis& /*a*/) {}
void ReadDmsoSourceKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadDmsoKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadStandardsKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadRejectedKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadBoundKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}

}  // namespace delvorin
