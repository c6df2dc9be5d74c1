// Arrays of little-endian IEEE float32 values written as base64 text, as the newer XML
// kinetics files hold their times and responses.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace delvorin {

// The number of bytes that the base64 text decodes to, or nothing when it is no base64
// (a character outside the alphabet, padding before the end, a stray last character).
// White space anywhere is skipped, as the files break the text into lines. Looks at the
// text only: nothing is allocated, so counts can be checked before any decoding.
std::optional<size_t> Base64DecodedSize(std::string_view text);

// The float32 values of the text (a trailing part of a value is dropped), at most
// maxValues of them; nothing when the text is no base64.
std::optional<std::vector<float>> DecodeBase64Floats(std::string_view text, size_t maxValues);

}  // namespace delvorin
