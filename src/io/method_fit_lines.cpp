// PLACEHOLDER: to be replaced by its owner.
#include "core/analysis.h"
#include "io/method_file.h"
#include "io/method_parts.h"

namespace delvorin {

void WriteFitLines(std::string& /*out*/, const Analysis& /*a*/) {}
void ReadKineticsKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadFitControl1Key(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {
}
void ReadFitControl2Key(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {
}
void ReadFitOptionsKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadKineticBlockKey(MethodReadState& /*s*/, std::string_view /*line*/,
                         std::string_view /*v*/) {}
void ReadAffinityFitKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {
}
void ReadPercentCalcKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {
}

}  // namespace delvorin
