// libFuzzer target for the long ("tidy") table reader. The first byte of an input picks the
// road:
//
//   bit 0  clear: the long table reader on the rest of the input, whatever its first line;
//          set: the loader's road (the reader the first line chooses reads the whole text)
//   bit 7  set: read with ShowMessages off
//
// Besides crashes, leaks, hangs and memory blow-ups the target checks the reader contract
// (reader_contract.h) and what a long table promises besides: each curve's steps follow
// each other along its time axis, and its concentration is at least the highest of them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/curve_store.h"
#include "io/format_detection.h"
#include "io/read_context.h"
#include "io/text_dispatch.h"
#include "io/tidy_table.h"
#include "reader_contract.h"

namespace delvorin {
namespace {

using fuzzing::Fail;

void CheckTidyCurves(const CurveStore& store) {
  const CurveInfo& info = store.Info();
  for (int c = 0; c < store.Raw().CurveCount; ++c) {
    const StepSchedule& steps = info.FileSteps[static_cast<size_t>(c)];
    for (int k = 0; k < steps.Count; ++k) {
      const InjectionStep& step = steps.Steps[static_cast<size_t>(k)];
      if (k > 0 && step.Start < steps.Steps[static_cast<size_t>(k - 1)].End)
        Fail("steps that overlap");
      if (!(step.Concentration > 0) ||
          step.Concentration > info.Concentration[static_cast<size_t>(c)])
        Fail("a step above the curve's concentration, or of none");
    }
  }
}

}  // namespace
}  // namespace delvorin

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace delvorin;
  if (size < 1) return 0;
  const bool loaderRoad = (data[0] & 1) != 0;
  const bool showMessages = (data[0] & 0x80) == 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  fuzzing::CountingHost host;
  CurveStore store(&host);
  ReadContext context{store, host, showMessages, {}, [](double) {}};
  bool read = false;
  if (loaderRoad) {
    const ReaderChoice choice = ChooseReader(text.substr(0, text.find('\n')));
    if (choice.kind != ReaderKind::TidyTable) return 0;  // the text reader target's ground
    read = ReadTextTable(choice, text, context) == TextReadResult::Read;
  } else {
    read = ReadTidyTableText(text, context);
  }
  fuzzing::CheckStore(store);
  fuzzing::CheckOutcome(read, host, store, showMessages);
  if (read) {
    fuzzing::CheckNotes(context.Notes, store);
    CheckTidyCurves(store);
  }
  return 0;
}
