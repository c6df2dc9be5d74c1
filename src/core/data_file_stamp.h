// The size and checksum of the data file an analysis was loaded from, so that a method can
// tell later whether the file it names still holds the same data.
#pragma once

#include <cstdint>

namespace delvorin {

struct DataFileStamp {
  bool Known = false;     // the curves came from one file read as a whole
  uint64_t Size = 0;      // bytes
  uint32_t Checksum = 0;  // CRC-32 (IEEE 802.3) of the bytes
  bool operator==(const DataFileStamp&) const = default;
};

}  // namespace delvorin
