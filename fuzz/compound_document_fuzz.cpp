// libFuzzer target for the compound document container and the instrument result reader.
// The first byte of an input sets the read, the rest is the file:
//
//   bit 0      set: read with ShowMessages off
//   bits 1, 2  the instrument mode before the read (0, 1, 2; 3 counts as 0)
//   bit 3      set: the file's samples go into the injection table
//   bit 4      set: the container alone (listings and stream reads), not the reader
//
// Besides crashes, leaks, hangs and memory blow-ups the target checks the reader contract
// and aborts when it is broken: a refusal says exactly one thing (nothing without
// ShowMessages), a success says nothing but the once-a-file note on curves of several
// segments, and leaves a consistent StageRaw with finite points; injection table entries
// name injections from 1 on; the loading bar stays within 0..10.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/curve_store.h"
#include "io/compound_document.h"
#include "io/instrument_result_reader.h"
#include "io/read_context.h"
#include "reader_contract.h"

namespace delvorin {
namespace {

using fuzzing::CheckStore;
using fuzzing::CountingHost;
using fuzzing::Fail;

// Every listing and stream read the reader could ask for, on the container alone.
void WalkContainer(std::string_view bytes) {
  const TCompoundFile file = TCompoundFile::FromBytes(bytes);
  std::vector<TCompoundFile::Entry> all;
  file.ListEntries("", all);
  size_t total = 0;
  for (const TCompoundFile::Entry& e : all) {
    std::vector<TCompoundFile::Entry> inside;
    file.ListEntriesIn(e.number, "", inside);
    total += file.FindStreamIn(e.number, "").size();
  }
  total += file.FindStream("Segment").size();
  // Streams never add up to more than a few times the file.
  if (total > 4 * bytes.size() + (size_t{1} << 20)) Fail("streams larger than the file");
}

}  // namespace
}  // namespace delvorin

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace delvorin;
  if (size < 1) return 0;
  const uint8_t selector = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  if (selector & 0x10) {
    WalkContainer(bytes);
    return 0;
  }
  const bool showMessages = (selector & 0x01) == 0;
  CountingHost host("Multiple segments not read");
  CurveStore store(&host);
  bool badEntry = false;
  ReadContext context{store, host, showMessages,
                      [&badEntry](int injection, std::string_view, std::string_view,
                                  std::string_view) { badEntry |= injection < 1; },
                      [](double rate) {
                        if (!std::isfinite(rate) || rate == 0.0) Fail("a flow rate of nothing");
                      }};
  InstrumentRun run;
  run.InstrumentMode = ((selector >> 1) & 3) % 3;
  run.TakeSamples = (selector & 0x08) != 0;
  const bool read = ReadInstrumentResultBytes(bytes, context, run);
  if (badEntry) Fail("an injection table entry below injection 1");
  CheckStore(store);
  if (!showMessages && host.notes != 0) Fail("a note with ShowMessages off");
  fuzzing::CheckOutcome(read, host, store, showMessages);
  return 0;
}
