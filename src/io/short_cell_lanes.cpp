#include "io/short_cell_lanes.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define DELVORIN_CELL_LANES 1
#include <immintrin.h>
#endif

// The vector headers of some compilers leave a register undefined on purpose where a masked
// instruction keeps no lane of it, which their own warning then takes for a mistake.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace delvorin::textscan {

#if defined(DELVORIN_CELL_LANES)

namespace {

// The instructions the lanes need: 512-bit registers with byte and word arithmetic, 64-bit
// multiplies and conversions, and a count of leading zeros.
#define DELVORIN_LANE_TARGET __attribute__((target("avx512f,avx512bw,avx512dq,avx512cd,avx512vl")))

DELVORIN_LANE_TARGET void ReadEightAtATime(const char* line, const int32_t* ends, size_t count,
                                           double* values, uint8_t* failed) noexcept {
  const __m512i zero = _mm512_setzero_si512();
  const __m512i one = _mm512_set1_epi64(1);
  const __m512i byte = _mm512_set1_epi64(0xFF);
  const __m512i minus = _mm512_set1_epi64('-');
  const __m512i zeroCharacters = _mm512_set1_epi64(0x3030303030303030ll);
  const __m512i sixes = _mm512_set1_epi64(0x7676767676767676ll);
  const __m512i topBits = _mm512_set1_epi64(static_cast<long long>(0x8080808080808080ull));
  const __m512i signBit = _mm512_set1_epi64(static_cast<long long>(0x8000000000000000ull));
  // Digit values in bytes summed in pairs (the first byte the tens), then in fours.
  const __m512i pairWeights = _mm512_set1_epi16(0x010A);
  const __m512i fourWeights = _mm512_set1_epi32(0x00010064);
  const __m512d powersOfTen = _mm512_setr_pd(1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7);
  for (size_t i = 0; i < count; i += 8) {
    const size_t left = count - i;
    const auto lanes = static_cast<__mmask8>(left >= 8 ? 0xFF : (1u << left) - 1);
    const __m256i end = _mm256_maskz_loadu_epi32(lanes, ends + i);
    const __m256i start =
        _mm256_add_epi32(_mm256_maskz_loadu_epi32(lanes, ends + i - 1), _mm256_set1_epi32(1));
    const __m512i length = _mm512_cvtepi32_epi64(_mm256_sub_epi32(end, start));
    alignas(32) int32_t starts[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(starts), start);
    __m512i bytes;
    if (lanes == 0xFF) {
      uint64_t b[8];
      for (int l = 0; l < 8; ++l) std::memcpy(&b[l], line + starts[l], 8);
      bytes = _mm512_setr_epi64(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
    } else {
      bytes = _mm512_mask_i32gather_epi64(zero, lanes, start, line, 1);
    }
    const __mmask8 negative =
        _mm512_mask_cmpeq_epi64_mask(lanes, _mm512_and_si512(bytes, byte), minus);
    // The cell's characters as digit values in the top bytes, the last one in the highest, with
    // zeros below them; what follows the cell is shifted out, and a sign becomes a zero.
    const __m512i shift = _mm512_sub_epi64(_mm512_set1_epi64(64), _mm512_slli_epi64(length, 3));
    __m512i digits = _mm512_sllv_epi64(_mm512_xor_si512(bytes, zeroCharacters), shift);
    digits = _mm512_mask_andnot_epi64(digits, negative, _mm512_sllv_epi64(byte, shift), digits);
    const __m512i digitCount = _mm512_mask_sub_epi64(length, negative, length, one);
    __mmask8 ok =
        _mm512_mask_cmple_epu64_mask(lanes, _mm512_sub_epi64(length, one), _mm512_set1_epi64(7));
    ok = _mm512_mask_cmpge_epi64_mask(ok, digitCount, one);
    // The top bit of each byte that holds no digit (as ShortDecimalCell finds them): at most
    // one, a separator ("." or ","), with a digit beside it.
    const __m512i others =
        _mm512_ternarylogic_epi64(_mm512_add_epi64(digits, sixes), digits, topBits, 0xA8);
    const __mmask8 separated = _mm512_test_epi64_mask(others, others);
    ok &= _mm512_testn_epi64_mask(others, _mm512_sub_epi64(others, one));
    const __m512i low =
        _mm512_srli_epi64(_mm512_and_si512(others, _mm512_sub_epi64(zero, others)), 7);
    const __m512i separatorBits = _mm512_mullo_epi64(low, _mm512_set1_epi64(0xFD));
    ok &= _mm512_cmpeq_epi64_mask(_mm512_and_si512(digits, separatorBits),
                                  _mm512_mullo_epi64(low, _mm512_set1_epi64(0x1C)));
    ok &= static_cast<__mmask8>(~_mm512_mask_cmpeq_epi64_mask(separated, digitCount, one));
    // The separator taken out: the characters before it move up one place.
    const __m512i joined =
        _mm512_or_si512(_mm512_and_si512(digits, _mm512_sub_epi64(zero, _mm512_slli_epi64(low, 8))),
                        _mm512_slli_epi64(_mm512_and_si512(digits, _mm512_sub_epi64(low, one)), 8));
    digits = _mm512_mask_mov_epi64(digits, separated, joined);
    const __m512i fractionDigits = _mm512_maskz_srli_epi64(
        separated, _mm512_sub_epi64(_mm512_lzcnt_epi64(low), _mm512_set1_epi64(7)), 3);
    const __m512i fours = _mm512_madd_epi16(_mm512_maddubs_epi16(digits, pairWeights), fourWeights);
    const __m512i value = _mm512_add_epi64(_mm512_mul_epu32(fours, _mm512_set1_epi64(10000)),
                                           _mm512_srli_epi64(fours, 32));
    const __m512d magnitude = _mm512_div_pd(_mm512_cvtepi64_pd(value),
                                            _mm512_permutexvar_pd(fractionDigits, powersOfTen));
    const __m512i number = _mm512_mask_or_epi64(_mm512_castpd_si512(magnitude), negative,
                                                _mm512_castpd_si512(magnitude), signBit);
    _mm512_mask_storeu_pd(values + i, lanes, _mm512_castsi512_pd(number));
    failed[i / 8] = static_cast<uint8_t>(lanes & ~ok);
  }
}

DELVORIN_LANE_TARGET size_t FindTabsInLanes(const char* line, size_t size, int32_t* tabs,
                                            size_t count) noexcept {
  const __m512i tab = _mm512_set1_epi8('\t');
  const __m512i places = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  size_t found = 0;
  for (size_t at = 0; at < size && found < count; at += 64) {
    // Only the line's own bytes are read: the others are masked off.
    const size_t left = size - at;
    const auto valid = static_cast<__mmask64>(left >= 64 ? ~0ull : (1ull << left) - 1);
    const __m512i bytes = _mm512_maskz_loadu_epi8(valid, line + at);
    const auto found64 = static_cast<uint64_t>(_mm512_mask_cmpeq_epi8_mask(valid, bytes, tab));
    for (unsigned quarter = 0; quarter < 4; ++quarter) {
      const auto bits = static_cast<__mmask16>(found64 >> (16 * quarter));
      const __m512i where =
          _mm512_add_epi32(places, _mm512_set1_epi32(static_cast<int>(at + 16 * quarter)));
      _mm512_storeu_si512(tabs + found, _mm512_maskz_compress_epi32(bits, where));
      found += static_cast<size_t>(std::popcount(static_cast<unsigned>(bits)));
    }
  }
  return found < count ? found : count;
}

}  // namespace

bool ShortCellLanes() noexcept {
  static const bool lanes =
      __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512cd") &&
      __builtin_cpu_supports("avx512vl");
  return lanes;
}

void ReadShortCells(const char* line, const int32_t* ends, size_t count, double* values,
                    uint8_t* failed) noexcept {
  ReadEightAtATime(line, ends, count, values, failed);
}

size_t FindTabs(const char* line, size_t size, int32_t* tabs, size_t count) noexcept {
  return FindTabsInLanes(line, size, tabs, count);
}

#else

bool ShortCellLanes() noexcept {
  return false;
}

void ReadShortCells(const char*, const int32_t*, size_t count, double*, uint8_t* failed) noexcept {
  for (size_t i = 0; i < count; i += 8) failed[i / 8] = 0xFF;
}

size_t FindTabs(const char*, size_t, int32_t*, size_t) noexcept {
  return 0;
}

#endif

}  // namespace delvorin::textscan

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
