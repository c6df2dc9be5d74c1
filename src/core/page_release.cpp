/*
 * Turns memory ranges into zeros by handing their whole pages back to Linux through madvise; on
 * other systems the release reports false and zeroing falls back to memset. WholePagesOf finds the
 * page-aligned span that both functions use. ZeroAndRelease releases that span and writes zeros
 * only into the partial pages at either end.
 */
#include "core/page_release.h"

#include <cstdint>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace delvorin {

namespace {

// The whole pages within [data, data + bytes): [first, last), empty when there are none.
struct PageSpan {
  uintptr_t first = 0;
  uintptr_t last = 0;
};

PageSpan WholePagesOf(void* data, size_t bytes) noexcept {
#if defined(__linux__)
  const long size = ::sysconf(_SC_PAGESIZE);
  // A failing sysconf falls back to 4096-byte pages; the masks below need a power of two.
  const auto page = static_cast<uintptr_t>(size > 0 ? size : 4096);
  const auto begin = reinterpret_cast<uintptr_t>(data);
  // Start rounds up and end rounds down: with 4096-byte pages, begin 0x1010 and 0x3000 bytes give
  // first 0x2000 and last 0x4000, so one whole page.
  const uintptr_t first = (begin + page - 1) & ~(page - 1);
  const uintptr_t last = (begin + bytes) & ~(page - 1);
  if (data != nullptr && first < last) return {first, last};
#else
  (void)data;
  (void)bytes;
#endif
  return {};
}

}  // namespace

bool ReleaseWholePages(void* data, size_t bytes) noexcept {
#if defined(__linux__) && defined(MADV_DONTNEED)
  const PageSpan pages = WholePagesOf(data, bytes);
  // A range with no whole page needs no release and counts as success.
  if (pages.first >= pages.last) return true;
  // Private anonymous memory (every heap block) reads as zeros after this call.
  return ::madvise(reinterpret_cast<void*>(pages.first), pages.last - pages.first, MADV_DONTNEED) ==
         0;
#else
  (void)data;
  (void)bytes;
  return false;
#endif
}

void ZeroAndRelease(void* data, size_t bytes) noexcept {
  if (data == nullptr || bytes == 0) return;
  auto* begin = static_cast<unsigned char*>(data);
  const PageSpan pages = WholePagesOf(data, bytes);
  // If the release fails, the code falls through to a memset of the whole range.
  if (pages.first < pages.last && ReleaseWholePages(data, bytes)) {
    const auto first = pages.first - reinterpret_cast<uintptr_t>(begin);
    const auto last = pages.last - reinterpret_cast<uintptr_t>(begin);
    // Only the edges are written, for example 0xFF0 bytes before the span and 0x10 bytes after it
    // in the example above.
    std::memset(begin, 0, first);
    std::memset(begin + last, 0, bytes - last);
    return;
  }
  std::memset(begin, 0, bytes);
}

}  // namespace delvorin
