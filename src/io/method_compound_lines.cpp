// PLACEHOLDER: to be replaced by its owner.
#include "core/analysis.h"
#include "io/method_file.h"
#include "io/method_parts.h"

namespace delvorin {

void WriteCompoundLines(std::string& /*out*/, const Analysis& /*a*/) {}
void ReadBlankKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadExcludeKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadSpikeKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadShowAllKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadSelAnalyteKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadSelFcKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadScaleKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadMultiplyKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadDivideKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadLigandKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadLigandWeightKey(MethodReadState& /*s*/, std::string_view /*line*/,
                         std::string_view /*v*/) {}
void ReadFcColourKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}
void ReadAnalytesKey(MethodReadState& /*s*/, std::string_view /*line*/, std::string_view /*v*/) {}

}  // namespace delvorin
