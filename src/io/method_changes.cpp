#include "io/method_changes.h"

#include "core/analysis.h"
#include "core/flags.h"
#include "io/method_file.h"

namespace delvorin {

std::string MethodChangeText(const Analysis& a) {
  std::string text = MethodFileText(a, "");
  text += EmbeddedBinaryBlock(a.Store);
  // Hiding an injection marks its loaded curves, which the binary block does not carry.
  const StageBuffer& raw = a.Store.Raw();
  text += "\nHidden:";
  for (int c = 0; c < raw.CurveCount; ++c)
    if (IsHidden(raw.CurveFlags[static_cast<size_t>(c)])) text += " " + std::to_string(c);
  return text;
}

}  // namespace delvorin
