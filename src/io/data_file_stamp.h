// Size and CRC-32 of a data file, and the two method-file lines that keep them beside the
// name of the file the method was made on ("File size:" and "File checksum:").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/data_file_stamp.h"

namespace delvorin {

// CRC-32 (the IEEE 802.3 polynomial, reflected, as zip and png use it) of bytes, continuing
// from crc (0 to start).
uint32_t Crc32(std::string_view bytes, uint32_t crc = 0);

// The stamp of the file at path, read in pieces; not Known when it cannot be read.
DataFileStamp StampOfFile(const std::string& path);

// The stamp's value texts as the method file writes them: the size in decimal, the
// checksum as eight hexadecimal digits.
std::string StampSizeText(const DataFileStamp& stamp);
std::string StampChecksumText(const DataFileStamp& stamp);
// The values read back; false (nothing written) for a text that is not one.
bool ReadStampSize(std::string_view text, uint64_t& size);
bool ReadStampChecksum(std::string_view text, uint32_t& checksum);

}  // namespace delvorin
