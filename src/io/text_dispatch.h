// Hands a data file's text to the text reader that its first line chose.
#pragma once

#include <string_view>

#include "io/format_detection.h"
#include "io/read_context.h"

namespace delvorin {

enum class TextReadResult {
  Read,           // the reader filled StageRaw
  Failed,         // the reader refused the file (and said why, when it may)
  NotTextReader,  // the choice is no text table (method file, compound document, XML)
};

// True for the choices a text table reader handles.
bool IsTextTable(ReaderKind kind);

// Runs the text reader of choice on the whole file text (byte-order mark included).
TextReadResult ReadTextTable(const ReaderChoice& choice, std::string_view text,
                             ReadContext& context);

}  // namespace delvorin
