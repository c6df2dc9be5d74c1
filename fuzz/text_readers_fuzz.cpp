// libFuzzer target for the text table readers. The first byte of an input picks the road:
//
//   selector % 10 = 0  the loader's road: the reader chosen from the first line (the bytes
//                      before the first line feed) reads the whole text
//                   1..8 one reader directly, whatever the first line says
//                   9  the titled-pair reader on a text at an arbitrary position (the two
//                      bytes after the selector), as the method file reader calls it
//   selector / 10 % 8  the channel mask of the multi-channel reader (road 7); on roads 2
//                      and 3 an odd value reads the comma-separated form of the table
//   bit 7              set: read with ShowMessages off
//
// Besides crashes, leaks, hangs and memory blow-ups the target checks the reader contract
// and aborts when it is broken: a refusal says exactly one thing (nothing without
// ShowMessages), a success says nothing and leaves a consistent StageRaw with finite
// points, the loading bar stays within 0..10, and the points it left out (cells that are
// not numbers) are counted for curves the table has.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/curve_store.h"
#include "io/comma_tables.h"
#include "io/format_detection.h"
#include "io/read_context.h"
#include "io/text_dispatch.h"
#include "io/text_readers.h"
#include "reader_contract.h"

namespace delvorin {
namespace {

using fuzzing::CheckStore;
using fuzzing::CountingHost;
using fuzzing::Fail;

enum class Outcome { Read, Refused, NotText };

Outcome Of(bool read) {
  return read ? Outcome::Read : Outcome::Refused;
}

Outcome ReadOne(unsigned road, int mask, const uint8_t* data, size_t size, std::string_view text,
                ReadContext& context) {
  switch (road) {
    case 0: {
      const std::string_view all = text;
      const std::string_view firstLine = all.substr(0, all.find('\n'));
      switch (ReadTextTable(ChooseReader(firstLine), all, context)) {
        case TextReadResult::Read:
          return Outcome::Read;
        case TextReadResult::Failed:
          return Outcome::Refused;
        case TextReadResult::NotTextReader:
          return Outcome::NotText;
      }
      return Outcome::NotText;
    }
    case 1:
      return Of(ReadBarePairsText(text, context));
    case 2:
      if (mask & 1) return Of(ReadCommaHeadedPairsText(text, context));
      return Of(ReadHeadedPairsText(text, context));
    case 3: {
      if (mask & 1) return Of(ReadCommaTitledPairsText(text, context));
      size_t position = 0;
      return Of(ReadTitledPairs(text, position, context));
    }
    case 4:
      return Of(ReadTwoCellPairsText(text, context));
    case 5:
      return Of(ReadVersion3TableText(text, context));
    case 6:
      return Of(ReadKeyedTableText(text, context));
    case 7:
      return Of(ReadMultiChannelTableText(text, mask, context));
    case 8:
      return Of(ReadRoiBlocksText(text, context));
    default: {
      // Two bytes of position, then the text; positions beyond its end must be refused.
      size_t position = size < 2 ? 0 : (data[0] | (size_t{data[1]} << 8)) % (size - 2 + 4);
      const std::string_view rest = text.substr(std::min<size_t>(2, size));
      const bool read = ReadTitledPairs(rest, position, context);
      if (read && position > rest.size()) Fail("stream position beyond the text");
      return Of(read);
    }
  }
}

}  // namespace
}  // namespace delvorin

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace delvorin;
  if (size < 1) return 0;
  const unsigned selector = data[0] & 0x7f;
  const bool showMessages = (data[0] & 0x80) == 0;
  const unsigned road = selector % 10;
  const int mask = static_cast<int>((selector / 10) % 8);
  ++data;
  --size;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  CountingHost host;
  CurveStore store(&host);
  ReadContext context{store, host, showMessages, {}, [](double) {}};
  const Outcome outcome = ReadOne(road, mask, data, size, text, context);
  if (outcome == Outcome::NotText) return 0;
  CheckStore(store);
  fuzzing::CheckOutcome(outcome == Outcome::Read, host, store, showMessages);
  if (outcome == Outcome::Read) fuzzing::CheckNotes(context.Notes, store);
  return 0;
}
