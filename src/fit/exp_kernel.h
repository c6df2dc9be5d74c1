// The exponential of the kinetic models, inline: table-driven (P. T. P. Tang, "Table-driven
// implementation of the exponential function in IEEE floating-point arithmetic", ACM TOMS
// 15 (1989) 144-157) with a 64-entry table of 2^(j/64) and a degree-5 polynomial on the
// reduced argument |r| <= ln 2 / 128. Within 1 ulp of e^x for |x| <= 700, which is all the
// models ask of it (SafeExp clamps beyond). Inline and branch-free, so that the fit's inner
// loop does not pay a library call per sample.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace delvorin {

// 2^(j/64), j = 0..63, correctly rounded.
inline constexpr std::array<double, 64> kExpTable = {
    0x1.0000000000000p+0, 0x1.02c9a3e778061p+0, 0x1.059b0d3158574p+0, 0x1.0874518759bc8p+0,
    0x1.0b5586cf9890fp+0, 0x1.0e3ec32d3d1a2p+0, 0x1.11301d0125b51p+0, 0x1.1429aaea92de0p+0,
    0x1.172b83c7d517bp+0, 0x1.1a35beb6fcb75p+0, 0x1.1d4873168b9aap+0, 0x1.2063b88628cd6p+0,
    0x1.2387a6e756238p+0, 0x1.26b4565e27cddp+0, 0x1.29e9df51fdee1p+0, 0x1.2d285a6e4030bp+0,
    0x1.306fe0a31b715p+0, 0x1.33c08b26416ffp+0, 0x1.371a7373aa9cbp+0, 0x1.3a7db34e59ff7p+0,
    0x1.3dea64c123422p+0, 0x1.4160a21f72e2ap+0, 0x1.44e086061892dp+0, 0x1.486a2b5c13cd0p+0,
    0x1.4bfdad5362a27p+0, 0x1.4f9b2769d2ca7p+0, 0x1.5342b569d4f82p+0, 0x1.56f4736b527dap+0,
    0x1.5ab07dd485429p+0, 0x1.5e76f15ad2148p+0, 0x1.6247eb03a5585p+0, 0x1.6623882552225p+0,
    0x1.6a09e667f3bcdp+0, 0x1.6dfb23c651a2fp+0, 0x1.71f75e8ec5f74p+0, 0x1.75feb564267c9p+0,
    0x1.7a11473eb0187p+0, 0x1.7e2f336cf4e62p+0, 0x1.82589994cce13p+0, 0x1.868d99b4492edp+0,
    0x1.8ace5422aa0dbp+0, 0x1.8f1ae99157736p+0, 0x1.93737b0cdc5e5p+0, 0x1.97d829fde4e50p+0,
    0x1.9c49182a3f090p+0, 0x1.a0c667b5de565p+0, 0x1.a5503b23e255dp+0, 0x1.a9e6b5579fdbfp+0,
    0x1.ae89f995ad3adp+0, 0x1.b33a2b84f15fbp+0, 0x1.b7f76f2fb5e47p+0, 0x1.bcc1e904bc1d2p+0,
    0x1.c199bdd85529cp+0, 0x1.c67f12e57d14bp+0, 0x1.cb720dcef9069p+0, 0x1.d072d4a07897cp+0,
    0x1.d5818dcfba487p+0, 0x1.da9e603db3285p+0, 0x1.dfc97337b9b5fp+0, 0x1.e502ee78b3ff6p+0,
    0x1.ea4afa2a490dap+0, 0x1.efa1bee615a27p+0, 0x1.f50765b6e4540p+0, 0x1.fa7c1819e90d8p+0,
};

namespace exp_kernel {
inline constexpr double kScale = 0x1.71547652b82fep+6;        // 64 / ln 2
inline constexpr double kShift = 0x1.8p52;                    // rounds to an integer
inline constexpr double kLn2By64High = 0x1.62e42fee00000p-7;  // ln 2 / 64, 32 leading bits
inline constexpr double kLn2By64Low = 0x1.a39ef35793c76p-39;  // and the rest
// e^r - 1 for |r| <= ln 2 / 128 by its Taylor series to r^5 (the next term is below 4e-17
// relative).
template <typename Real>
inline void ExpMinusOne(const Real& r, Real& out) {
  out = r + r * r * (0.5 + r * (1.0 / 6 + r * (1.0 / 24 + r * (1.0 / 120))));
}
}  // namespace exp_kernel

// e^x for |x| <= 700.
inline double ExpKernel(double x) {
  using namespace exp_kernel;
  double k = x * kScale + kShift;
  const auto n = static_cast<int64_t>(std::bit_cast<uint64_t>(k) - std::bit_cast<uint64_t>(kShift));
  k -= kShift;  // n as a double
  const double r = (x - k * kLn2By64High) - k * kLn2By64Low;
  double p;
  ExpMinusOne(r, p);
  const double t = kExpTable[static_cast<std::size_t>(n & 63)];
  const uint64_t exponent = static_cast<uint64_t>((n >> 6) + 1023) << 52;
  return std::bit_cast<double>(exponent) * (t + t * p);
}

// Lanes of doubles (GCC and Clang vector extensions): two fill an SSE2 register, four an
// AVX register; where the processor has none of that width the compiler splits them.
using Double2 = double __attribute__((vector_size(16)));
using Bits2 = uint64_t __attribute__((vector_size(16)));
using Double4 = double __attribute__((vector_size(32)));
using Bits4 = uint64_t __attribute__((vector_size(32)));

// ExpKernel of every lane, with the same operations in the same order, so that each lane is
// bit for bit the scalar result. (Results go through out parameters: a wide vector
// returned by value would be passed differently by builds with and without AVX.)
template <typename Double, typename Bits>
inline void ExpKernelLanes(const Double& x, Double& out) {
  using namespace exp_kernel;
  Double k = x * kScale + kShift;
  // __builtin_bit_cast: std::bit_cast would return the wide vector by value.
  const Bits n = __builtin_bit_cast(Bits, k) - std::bit_cast<uint64_t>(kShift);  // n mod 2^64
  k -= kShift;
  const Double r = (x - k * kLn2By64High) - k * kLn2By64Low;
  Double p;
  ExpMinusOne(r, p);
  const Bits j = n & 63;
  Double t;
  for (std::size_t i = 0; i < sizeof(Double) / sizeof(double); ++i) {
    t[i] = kExpTable[static_cast<std::size_t>(j[i])];
  }
  // (n >> 6) + 1023 in unsigned arithmetic (logical shifts), since n >= -64631 for
  // |x| <= 700.
  const Bits exponent = ((n + 1023 * 64) >> 6) << 52;
  out = __builtin_bit_cast(Double, exponent) * (t + t * p);
}

inline Double2 ExpKernel2(const Double2& x) {
  Double2 out;
  ExpKernelLanes<Double2, Bits2>(x, out);
  return out;
}

}  // namespace delvorin
