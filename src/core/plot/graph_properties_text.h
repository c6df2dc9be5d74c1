// The text form of a graph property record, as method files carry the Result page's
// records: six lines of tab-separated "key:value" pairs, the inset lines, "en:" and an empty
// line. Reading takes the keys in any order and leaves a field whose key is missing as it
// was, so a record can be read over a record that holds defaults.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/plot/graph_properties.h"

namespace delvorin {

// Appends the record's text form to out. A tab or a line end inside the font name or an
// axis title, and a line end inside the graph title, the point-label template or an inset
// line, would end its value early when read back: each is written as a blank.
void WriteGraphPropsText(std::string& out, const TGraphPropData& record);

// Reads one record from text at position (a character offset) until the key "en" has been
// read or the text ends; position is left just after "en:" (the empty line after it is the
// caller's). A line that begins with a longer word before its ":" (a method file's next
// setting line) ends the record before that line, so a record cut short never swallows the
// lines after it. True when "en" was read.
bool ReadGraphPropsText(std::string_view text, size_t& position, TGraphPropData& record);

// Whether key names a field that one value sets ("sp", "xt", ...; not "ic" with its lines,
// nor "en").
bool IsGraphPropsKey(std::string_view key);

}  // namespace delvorin
