#include "io/data_file_stamp.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <vector>

namespace delvorin {

namespace {

constexpr size_t kPiece = 1 << 16;

std::array<uint32_t, 256> CrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

// The whole text is a number in the base, nothing before or after it.
template <typename T>
bool WholeNumber(std::string_view text, T& value, int base) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty()) return false;
  T v{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v, base);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  value = v;
  return true;
}

}  // namespace

uint32_t Crc32(std::string_view bytes, uint32_t crc) {
  static const std::array<uint32_t, 256> table = CrcTable();
  crc = ~crc;
  for (const char ch : bytes)
    crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

DataFileStamp StampOfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  DataFileStamp stamp;
  std::vector<char> piece(kPiece);
  while (in) {
    in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
    const auto got = static_cast<size_t>(in.gcount());
    stamp.Checksum = Crc32(std::string_view(piece.data(), got), stamp.Checksum);
    stamp.Size += got;
  }
  if (in.bad()) return {};
  stamp.Known = true;
  return stamp;
}

std::string StampSizeText(const DataFileStamp& stamp) {
  return std::to_string(stamp.Size);
}

std::string StampChecksumText(const DataFileStamp& stamp) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(stamp.Checksum));
  return text;
}

bool ReadStampSize(std::string_view text, uint64_t& size) {
  return WholeNumber(text, size, 10);
}

bool ReadStampChecksum(std::string_view text, uint32_t& checksum) {
  return WholeNumber(text, checksum, 16);
}

}  // namespace delvorin
