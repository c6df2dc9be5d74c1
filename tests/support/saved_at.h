// The save time written into method texts that tests compare: a fixed one, so that two
// saves of the same analysis give the same text.
#pragma once

namespace delvorin::testing {

inline constexpr const char* kSavedAt = "12:00:00  10/12/2026";

}  // namespace delvorin::testing
