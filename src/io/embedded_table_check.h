// The titled pair table a method file carries after "Input data:" holds its own sizes: the
// title line gives the columns, every data line holds them all (a shorter curve as empty
// cells), and an empty line closes the table. A table cut short (a copy broken off, a
// disk that filled up) fails one of these, so it is refused whole, as a damaged binary
// block is, instead of loading with its last points missing. Internal to src/io.
#pragma once

#include <cstddef>
#include <string_view>

namespace delvorin {

inline constexpr std::string_view kEmbeddedDataEndEarly = "The embedded data end early";
inline constexpr std::string_view kEmbeddedLineColumns =
    "A line of the embedded data does not hold the columns of its title line";

// Why the table that starts at position of text (its title line) is damaged, or an empty
// text when it is whole.
std::string_view EmbeddedTableDamage(std::string_view text, size_t position);

}  // namespace delvorin
