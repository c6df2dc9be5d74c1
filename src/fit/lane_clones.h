// DELVORIN_LANE_CLONES marks the functions whose loops run in vector lanes: they are built
// once per processor kind and the best build is chosen at load time, where the toolchain
// can dispatch them (GCC on x86-64 ELF). Clang does not combine the clones with flatten,
// and the address sanitizer has no use for them.
#pragma once

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__) && \
    !defined(__SANITIZE_ADDRESS__)
#define DELVORIN_LANE_CLONES __attribute__((target_clones("avx2", "default"), flatten))
// Loops over eight-double vectors gain from the 512-bit registers where the processor has
// them.
#define DELVORIN_WIDE_LANE_CLONES \
  __attribute__((target_clones("avx512f", "avx2", "default"), flatten))
#else
#define DELVORIN_LANE_CLONES
#define DELVORIN_WIDE_LANE_CLONES
#endif
