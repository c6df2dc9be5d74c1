// Giving whole pages of a live table back to the system: a place of a table that no reader
// needs any longer (a row that other rows stand for) stops taking memory, and reads as zero
// if it is read again.
#pragma once

#include <cstddef>

namespace delvorin {

// Gives back the whole pages within [data, data + bytes): they read as zeros afterwards and
// take memory again only when written. The bytes before the first and after the last whole
// page keep their values. Where the system offers no such call nothing changes, and false
// is returned (the bytes then keep their values).
bool ReleaseWholePages(void* data, size_t bytes) noexcept;

// Sets [data, data + bytes) to zero, giving the whole pages within it back to the system
// rather than writing them.
void ZeroAndRelease(void* data, size_t bytes) noexcept;

}  // namespace delvorin
