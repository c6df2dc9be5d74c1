// PLACEHOLDER: to be replaced by its owner.
#include "core/analysis.h"
#include "io/method_file.h"
#include "io/method_parts.h"

namespace delvorin {

void WriteRunLines(std::string& /*out*/, const Analysis& /*a*/) {}
void ReadDataKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadSourceKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadInstrumentKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadInjEndKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadStockKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadDilutionKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadRowCountKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadTemperatureKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {
}
void ReadFlowRateKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadRowsKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadColsKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadGridKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadZeroKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadCropKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadAverageKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadAlignKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadTimeZeroKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadReferenceKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}

}  // namespace delvorin
