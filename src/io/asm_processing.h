// The data processing document of an ASM document: the processing stages in the order the
// pipeline runs them, each with its switch and the settings that make its numbers (time
// windows in seconds, the reference flow cell, the blank and solvent methods, the scaling).
// The kinetic fit's own settings (model, links, window) travel with each fit's document.
#pragma once

#include "io/asm_values.h"

namespace delvorin {

class Analysis;

namespace asm_json {

Json DataProcessingDocument(const Analysis& a);

}  // namespace asm_json
}  // namespace delvorin
