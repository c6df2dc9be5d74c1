// libFuzzer target for the method file reader. The first byte of an input sets the read,
// the rest is the file:
//
//   bit 0      set: the load option "Load associated data" (the curves inside the file, or
//              the data file it names, are read too)
//   bits 1, 2  1: the rest follows the header "Delvorin 2.00 Method File" and a saving time
//              line, 2: the header of version 1.05 (fields separated by ", "), 0 or 3: the
//              rest is the whole file
//   bits 3, 4  the instrument mode before the read (3 counts as 0)
//
// The read happens as the Load button does it: on an analysis just reset, with the window's
// controls held still; when it brought data, the whole pipeline runs once, as after a load,
// and the method is written back out. Besides crashes, leaks, hangs and memory blow-ups the
// target checks that the loading bar stays within 0..10 and that curves read from the file
// are consistent and finite.
//
// With DELVORIN_FUZZ_ROUND_TRIP=1 in the environment it also checks that the method file
// the program writes is a fixed point of reading and writing (without data): the text
// written after reading it back equals the text written before. Files made by hand can hold
// states the writer cannot say, so the check starts from the program's own writing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/analysis.h"
#include "io/method_file.h"
#include "reader_contract.h"

namespace {

// Large enough for every setting line and a few short curves; longer inputs only make the
// pipeline slow without reaching new code.
constexpr size_t kMaxInput = 64 * 1024;
constexpr const char* kSavedAt = "12:00:00  01/02/26";

// The method read into a fresh analysis as the loader reads it, without data.
std::string ReadAndWrite(const std::string& method) {
  using namespace delvorin;
  fuzzing::CountingHost host;
  Analysis a(host);
  a.Reset();
  a.UpdatingControls = true;
  ReadMethodBytes(a, method, "/nonexistent/fuzz.dlv");
  a.UpdatingControls = false;
  return MethodFileBytes(a, kSavedAt);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace delvorin;
  if (size < 1 || size > kMaxInput) return 0;
  const uint8_t selector = data[0];
  std::string bytes;
  switch ((selector >> 1) & 3) {
    case 1:
      bytes = "Delvorin 2.00 Method File\n12:00:00  01/02/26\n\n";
      break;
    case 2:
      bytes = "Delvorin 1.05 Method File\n12:00:00  01/02/26\n\n";
      break;
    default:
      break;
  }
  bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);

  fuzzing::CountingHost host;
  Analysis a(host);
  a.Reset();
  a.Load.LoadAssociatedData = (selector & 1) != 0;
  a.InstrumentMode = (selector >> 3) & 3;
  if (a.InstrumentMode == 3) a.InstrumentMode = 0;
  // A path that exists nowhere: a relative data file named by the method is not found.
  a.UpdatingControls = true;
  ReadMethodBytes(a, bytes, "/nonexistent/fuzz.dlv");
  a.UpdatingControls = false;
  fuzzing::CheckStore(a.Store);
  if (a.DataLoaded && a.Store.Raw().Allocated()) a.RunPipeline(StageRaw);
  // Whatever was read can be written back.
  a.Save.SaveAssociatedData = (selector & 0x20) != 0;
  a.Save.DataAsText = (selector & 0x40) != 0;
  const std::string written = MethodFileBytes(a, kSavedAt);
  if (written.rfind(kMethodHeader, 0) != 0) fuzzing::Fail("a method written without its header");
  static const bool roundTrip = std::getenv("DELVORIN_FUZZ_ROUND_TRIP") != nullptr;
  if (roundTrip && !a.DataLoaded) {
    const std::string once = ReadAndWrite(written);
    if (ReadAndWrite(once) != once) fuzzing::Fail("a written method reads back differently");
  }
  return 0;
}
