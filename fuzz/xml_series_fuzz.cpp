// libFuzzer target for the XML kinetics readers: one document in memory, read as a series
// of one file. The first byte of an input picks the road:
//
//   selector % 3 = 0  the document reader on the rest of the input
//                  1  the base64 float decoder on the rest (its size agrees with the count)
//                  2  the series naming on the rest taken as a path
//   bit 7             set: read with ShowMessages off
//
// Besides crashes, leaks, hangs and memory blow-ups the target checks the reader contract:
// a refusal says exactly one thing (nothing without ShowMessages), a success says nothing
// and leaves a consistent StageRaw with finite points (what it left out is in its notes),
// the loading bar stays within 0..10.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/curve_store.h"
#include "io/base64_floats.h"
#include "io/read_context.h"
#include "io/xml_series.h"
#include "reader_contract.h"

namespace delvorin {
namespace {

using fuzzing::CountingHost;
using fuzzing::Fail;

// A read series: the store as every reader leaves it, one injection per curve in rising
// order (curves left out leave their injections unused).
void CheckSeries(const CurveStore& store) {
  if (!store.Raw().Allocated()) Fail("success without curves");
  fuzzing::CheckStore(store);
  for (int c = 1; c < store.Raw().CurveCount; ++c)
    if (store.Info().Injection[static_cast<size_t>(c)] <=
        store.Info().Injection[static_cast<size_t>(c - 1)])
      Fail("injections out of order");
}

void ReadDocument(std::string_view text, bool showMessages) {
  CountingHost host;
  CurveStore store(&host);
  int entries = 0, rows = 0;
  ReadContext context{
      store,
      host,
      showMessages,
      [&entries](int injection, std::string_view, std::string_view, std::string_view) {
        if (injection < 1) Fail("scheme entry below injection 1");
        ++entries;
      },
      [](double) {},
      [&rows](int r) { rows = r; }};
  const bool read = ReadXmlKineticsText(text, context);
  fuzzing::CheckOutcome(read, host, store, showMessages);
  if (read) {
    CheckSeries(store);
    fuzzing::CheckNotes(context.Notes, store);
    if (rows < 1 || rows > 20) Fail("injection table rows out of range");
  }
}

void DecodeFloats(std::string_view text) {
  const auto bytes = Base64DecodedSize(text);
  const auto values = DecodeBase64Floats(text, SIZE_MAX);
  if (bytes.has_value() != values.has_value()) Fail("size and decoding disagree");
  if (values && values->size() != *bytes / 4) Fail("decoded a different number of values");
  if (bytes && *bytes > text.size()) Fail("more bytes than characters");
}

void NameSeries(std::string_view path) {
  for (int k : {1, 7, 99, 1000}) {
    const auto name = SeriesFileName(path, k);
    if (name && name->size() != path.size()) Fail("a series name of another length");
  }
}

}  // namespace
}  // namespace delvorin

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace delvorin;
  if (size < 1) return 0;
  const unsigned road = (data[0] & 0x7f) % 3;
  const bool showMessages = (data[0] & 0x80) == 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (road == 0) ReadDocument(text, showMessages);
  if (road == 1) DecodeFloats(text);
  if (road == 2) NameSeries(text);
  return 0;
}
