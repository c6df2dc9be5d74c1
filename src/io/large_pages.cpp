/*
 * Allocates buffers at least one byte larger than asked for; on Linux, it asks the kernel to back
 * large ones with huge pages. FreeBytes releases both kinds with std::free.
 */
#include "io/large_pages.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace delvorin {

void AdviseLargePages(void* data, size_t bytes) noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const auto begin = reinterpret_cast<uintptr_t>(data);
  // Only whole large pages inside the buffer are advised: the start rounds up to a page boundary
  // and the end rounds down.
  const uintptr_t first = (begin + kLargePageBytes - 1) & ~uintptr_t{kLargePageBytes - 1};
  const uintptr_t last = (begin + bytes) & ~uintptr_t{kLargePageBytes - 1};
  if (data == nullptr || last <= first) return;
  ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

void FreeBytes::operator()(char* p) const noexcept {
  std::free(p);
}

ByteBuffer AllocateFillBuffer(size_t bytes) noexcept {
  if (bytes < kLargePageBytes) return ByteBuffer(static_cast<char*>(std::malloc(bytes + 1)));
  // Whole large pages, aligned to one, so that none of the buffer falls outside them.
  const size_t rounded = (bytes + kLargePageBytes) & ~(kLargePageBytes - 1);
  ByteBuffer buffer(static_cast<char*>(std::aligned_alloc(kLargePageBytes, rounded)));
  if (buffer) AdviseLargePages(buffer.get(), rounded);
  return buffer;
}

}  // namespace delvorin
