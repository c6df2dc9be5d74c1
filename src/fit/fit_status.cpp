/*
 * Maps a fit status code to its message by indexing a fixed table whose entries follow the
 * FitStatus codes 0 to 11 in order.
 */
#include "fit/fit_status.h"

#include <array>

namespace delvorin {
namespace {

constexpr std::array<std::string_view, 12> kStatusTexts = {
    "Fit OK",       "Iteration limit reached", "Limit exceeded", "Parameter has no effect",
    "Gauss failed", "No parameters",           "W calc failed",  "Multiple link",
    "User break",   "Bad array format",        "Math error",     "Abort fit"};

}  // namespace

std::string_view FitStatusText(int code) {
  // Codes outside 0..11 are rejected before indexing, so -1 or 12 yields "Unknown error".
  if (code < 0 || code >= static_cast<int>(kStatusTexts.size())) return "Unknown error";
  return kStatusTexts[static_cast<size_t>(code)];
}

}  // namespace delvorin
