#include "fit/lag_products.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "fit/lane_clones.h"

namespace delvorin {
namespace {

// Eight doubles: one 512-bit register, or two or four narrower ones.
using Double8 = double __attribute__((vector_size(64)));

// Adds the products r[t] r[t + lag + k] to sum[k], k < 32, for every t at which all of
// those lags lie within the curve (from t = 0), each sum taking its products in the order
// of t, the sums in four named eight-double accumulators (an array of them would live in
// memory). Returns the first t not taken.
__attribute__((always_inline)) inline size_t AddLagBlock(const double* r, size_t size, size_t lag,
                                                         double* sum) {
  constexpr size_t kWidth = 32;
  Double8 s0, s1, s2, s3;
  std::memcpy(&s0, sum, sizeof s0);
  std::memcpy(&s1, sum + 8, sizeof s1);
  std::memcpy(&s2, sum + 16, sizeof s2);
  std::memcpy(&s3, sum + 24, sizeof s3);
  size_t t = 0;
  for (; t + lag + kWidth <= size; ++t) {
    const double a = r[t];
    const double* b = r + t + lag;
    Double8 b0, b1, b2, b3;
    std::memcpy(&b0, b, sizeof b0);
    std::memcpy(&b1, b + 8, sizeof b1);
    std::memcpy(&b2, b + 16, sizeof b2);
    std::memcpy(&b3, b + 24, sizeof b3);
    s0 += a * b0;
    s1 += a * b1;
    s2 += a * b2;
    s3 += a * b3;
  }
  std::memcpy(sum, &s0, sizeof s0);
  std::memcpy(sum + 8, &s1, sizeof s1);
  std::memcpy(sum + 16, &s2, sizeof s2);
  std::memcpy(sum + 24, &s3, sizeof s3);
  return t;
}

// Adds one curve's products r[t] r[t + first + k] to sum[k], k < lags, each sum taking its
// products in the order of t. Blocks of 32 lags stay in vector lanes over every t at which
// all of them lie within the curve; the remaining products go one at a time. Every sum gets
// the same products in the same order whatever the blocks, so the numbers do not depend on
// them.
DELVORIN_WIDE_LANE_CLONES
void AddLagProducts(const double* r, size_t size, size_t first, size_t lags, double* sum) {
  for (size_t base = 0; base < lags && first + base < size;) {
    const size_t lag = first + base;
    const size_t width = std::min<size_t>(32, lags - base);
    size_t t = 0;
    if (width == 32 && size >= lag + 32) t = AddLagBlock(r, size, lag, sum + base);
    for (; t + lag < size; ++t) {
      const size_t reach = std::min(width, size - lag - t);
      for (size_t k = 0; k < reach; ++k) sum[base + k] += r[t] * r[t + lag + k];
    }
    base += width;
  }
}

// Where lane_clones.h builds clones for the processor kinds (GCC on x86-64 ELF, no address
// sanitizer).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__) && \
    !defined(__SANITIZE_ADDRESS__)
#define DELVORIN_WIDE_LAGS 1
#else
#define DELVORIN_WIDE_LAGS 0
#endif

#if DELVORIN_WIDE_LAGS
// The lanes of register v of a block `width` lags wide that lie before `reach`.
__attribute__((target("avx512f"), always_inline)) inline __mmask8 LaneMask(size_t v, size_t reach) {
  const size_t from = 8 * v;
  if (reach <= from) return 0;
  return reach - from >= 8 ? __mmask8{0xFF} : static_cast<__mmask8>((1u << (reach - from)) - 1);
}

// Adds r[t] r[t + lag + k] to sum[k], k < width <= 8 * R, at every t at which lag + k lies
// within the curve, in R 512-bit registers: the lanes past the block, and near the curve's
// end those past it, are masked. Each sum takes the fused products of one lag at a time in
// the order of t, so the numbers are those of the lags taken one by one.
template <size_t R>
__attribute__((target("avx512f"), always_inline)) inline void AddMaskedLags(const double* r,
                                                                            size_t size, size_t lag,
                                                                            size_t width,
                                                                            double* sum) {
  __m512d s[R];
  __mmask8 lanes[R];
#pragma GCC unroll 8
  for (size_t v = 0; v < R; ++v) {
    lanes[v] = LaneMask(v, width);
    s[v] = _mm512_maskz_loadu_pd(lanes[v], sum + 8 * v);
  }
  size_t t = 0;
  for (; t + lag + width <= size; ++t) {
    const __m512d a = _mm512_set1_pd(r[t]);
    const double* b = r + t + lag;
#pragma GCC unroll 8
    for (size_t v = 0; v < R; ++v)
      s[v] = _mm512_mask3_fmadd_pd(a, _mm512_maskz_loadu_pd(lanes[v], b + 8 * v), s[v], lanes[v]);
  }
  for (; t + lag < size; ++t) {
    const __m512d a = _mm512_set1_pd(r[t]);
    const double* b = r + t + lag;
    const size_t reach = size - lag - t;
#pragma GCC unroll 8
    for (size_t v = 0; v < R; ++v) {
      const __mmask8 m = lanes[v] & LaneMask(v, reach);
      s[v] = _mm512_mask3_fmadd_pd(a, _mm512_maskz_loadu_pd(m, b + 8 * v), s[v], m);
    }
  }
#pragma GCC unroll 8
  for (size_t v = 0; v < R; ++v) _mm512_mask_storeu_pd(sum + 8 * v, lanes[v], s[v]);
}

// AddLagProducts in blocks of 64 lags, each in masked 512-bit lanes to the curve's end.
__attribute__((target("avx512f"))) void AddLagProductsWide(const double* r, size_t size,
                                                           size_t first, size_t lags, double* sum) {
  for (size_t base = 0; base < lags && first + base < size; base += 64) {
    const size_t lag = first + base, width = std::min<size_t>(64, lags - base);
    double* block = sum + base;
    switch ((width + 7) / 8) {
      case 1:
        AddMaskedLags<1>(r, size, lag, width, block);
        break;
      case 2:
        AddMaskedLags<2>(r, size, lag, width, block);
        break;
      case 3:
        AddMaskedLags<3>(r, size, lag, width, block);
        break;
      case 4:
        AddMaskedLags<4>(r, size, lag, width, block);
        break;
      case 5:
        AddMaskedLags<5>(r, size, lag, width, block);
        break;
      case 6:
        AddMaskedLags<6>(r, size, lag, width, block);
        break;
      case 7:
        AddMaskedLags<7>(r, size, lag, width, block);
        break;
      default:
        AddMaskedLags<8>(r, size, lag, width, block);
        break;
    }
  }
}
#endif

void AddCurveLagProducts(const double* r, size_t size, size_t first, size_t lags, double* sum) {
#if DELVORIN_WIDE_LAGS
  if (__builtin_cpu_supports("avx512f")) return AddLagProductsWide(r, size, first, lags, sum);
#endif
  AddLagProducts(r, size, first, lags, sum);
}

}  // namespace

// The lags run innermost, each with its own sum: every sum takes its products in the order
// of one lag at a time, which would wait on each addition.
double SumOfAutocovariances(std::span<const std::vector<double>> residuals, size_t first,
                            size_t last) {
  if (last < first) return 0;
  const size_t lags = last - first + 1;
  std::vector<double> sum(lags, 0), count(lags, 0);
  for (const std::vector<double>& r : residuals) {
    const size_t size = r.size();
    AddCurveLagProducts(r.data(), size, first, lags, sum.data());
    for (size_t k = 0; k < lags && first + k < size; ++k)
      count[k] += static_cast<double>(size - first - k);
  }
  double level = 0;
  for (size_t k = 0; k < lags; ++k) level += count[k] > 0 ? sum[k] / count[k] : 0;
  return level;
}

}  // namespace delvorin
