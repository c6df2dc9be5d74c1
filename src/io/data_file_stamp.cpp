#include "io/data_file_stamp.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <vector>

#include "io/crc32_folding.h"

namespace delvorin {

namespace {

constexpr size_t kPiece = 1 << 16;

// Eight tables for taking eight bytes a step ("slicing by 8"): table k gives the CRC of a
// byte followed by k zero bytes, so that the eight bytes' contributions are independent
// loads the processor overlaps, instead of a chain of one table look-up per byte. The CRC is
// the same as the byte-at-a-time one's (table 0 alone); only the speed differs.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

CrcTables MakeCrcTables() {
  CrcTables t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][n] = c;
  }
  for (size_t k = 1; k < t.size(); ++k)
    for (size_t n = 0; n < 256; ++n) t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFFu];
  return t;
}

// Four bytes from p as a little-endian word, whatever the machine's order.
uint32_t LittleEndianWord(const unsigned char* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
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
  static const CrcTables t = MakeCrcTables();
  crc = ~crc;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size();
  // Long runs by carry-less multiplication where the processor has it, 16 bytes a step; the
  // tables take the last few bytes.
  if (n >= 64 && CrcFoldingAvailable()) {
    const size_t folded = n & ~size_t{15};
    crc = CrcFold(p, folded, crc);
    p += folded;
    n -= folded;
  }
  for (; n >= 8; n -= 8, p += 8) {
    const uint32_t one = crc ^ LittleEndianWord(p);
    const uint32_t two = LittleEndianWord(p + 4);
    crc = t[7][one & 0xFFu] ^ t[6][(one >> 8) & 0xFFu] ^ t[5][(one >> 16) & 0xFFu] ^
          t[4][one >> 24] ^ t[3][two & 0xFFu] ^ t[2][(two >> 8) & 0xFFu] ^
          t[1][(two >> 16) & 0xFFu] ^ t[0][two >> 24];
  }
  for (; n > 0; --n, ++p) crc = t[0][(crc ^ *p) & 0xFFu] ^ (crc >> 8);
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
