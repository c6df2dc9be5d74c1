// CRC-32 (reflected IEEE 802.3 polynomial) by carry-less multiplication: the message is folded
// 64 bytes a step with the processor's carry-less multiply (PCLMULQDQ) and the remainder
// taken by Barrett reduction, after V. Gopal et al., "Fast CRC Computation for Generic
// Polynomials Using PCLMULQDQ Instruction", Intel white paper 323102 (2009). It gives the
// CRC that the table method gives, several times faster; where the processor (or the
// compiler) has no such instruction, CrcFoldingAvailable is false and the tables serve.
#pragma once

#include <cstddef>
#include <cstdint>

namespace delvorin {

// Whether CrcFold may be called on this machine.
bool CrcFoldingAvailable();

// The CRC register (the bit-inverted running CRC, as the table method keeps it) after the
// first `length` bytes at p, a multiple of 16 and at least 64; the caller takes the rest.
uint32_t CrcFold(const unsigned char* p, size_t length, uint32_t reg);

}  // namespace delvorin
