// PLACEHOLDER: to be replaced by its owner.
#include "core/analysis.h"
#include "io/method_file.h"
#include "io/method_parts.h"

namespace delvorin {

void WriteResultLines(std::string& /*out*/, const Analysis& /*a*/) {}
void ReadPointLabelsKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {
}
void ReadResultGraphsKey(MethodReadState& /*s*/, std::string_view /*line*/,
                         std::string_view /*v*/) {}
void ReadResultPropsKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {
}

}  // namespace delvorin
