// Memory that a reader fills once from end to end: the file's bytes, the loaded curves'
// rows. Each fresh 4 KiB page costs a fault the first time it is written, which for a table
// of tens of megabytes takes longer than writing it; asked for in 2 MiB pages the same memory
// takes a five-hundredth of the faults. Internal to src/io.
#pragma once

#include <cstddef>
#include <memory>

namespace delvorin {

// Below this many bytes a buffer is not worth the large pages.
inline constexpr size_t kLargePageBytes = size_t{2} << 20;

// Asks the system to back the whole 2 MiB pages within [data, data + bytes) with large pages
// when they are first touched. Only an advice: nothing changes where the system cannot.
void AdviseLargePages(void* data, size_t bytes) noexcept;

struct FreeBytes {
  void operator()(char* p) const noexcept;
};
using ByteBuffer = std::unique_ptr<char[], FreeBytes>;

// An uninitialised buffer of bytes characters, in large pages when it is large: null when
// the memory cannot be had.
ByteBuffer AllocateFillBuffer(size_t bytes) noexcept;

}  // namespace delvorin
