// Writes the method file: the header and saving time, then each group of setting lines in
// the file's order, and last the embedded data when they are saved with the method.
#include <string>

#include "core/analysis.h"
#include "io/method_file.h"
#include "io/method_numbers.h"
#include "io/method_parts.h"

namespace delvorin {

std::string MethodFileText(const Analysis& a, std::string_view savedAt,
                           std::string_view methodPath) {
  std::string out;
  AppendF(out, "%s\n", kMethodHeader);
  out.append(savedAt).append("\n\n");
  WriteRunLines(out, a, methodPath);
  WriteSolventLines(out, a);
  WriteCompoundLines(out, a);
  WriteResultLines(out, a);
  WriteBoundLines(out, a);
  WriteFitLines(out, a);
  WriteDataLines(out, a);
  return out;
}

}  // namespace delvorin
