// Telling the user what a read left out of the file: points whose cells are not numbers,
// files and steps of a series that could not be read whole. A read that leaves data out
// still loads what it could, and says so once, in one message.
#pragma once

#include <string>
#include <string_view>

#include "core/host.h"
#include "io/read_context.h"

namespace delvorin {

inline constexpr std::string_view kLoadNotesCaption = "Load Data";

// The message for the notes of the file at path (its name only is shown); empty when
// nothing was left out.
std::string LoadNotesText(const LoadNotes& notes, std::string_view path);

// Shows LoadNotesText as a warning, when there is anything to tell.
void TellLoadNotes(Host& host, const LoadNotes& notes, std::string_view path);

}  // namespace delvorin
