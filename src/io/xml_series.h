// Numbered series of XML kinetics files: a run exported as stem_001.xml, stem_002.xml, ...
// Whichever file of the series the user chooses, the whole series is read, from number 1
// up to the first number whose file does not exist.
//
// Files of the data-point layout give one curve each (injection k for file k) and put the
// sample and concentration of their association steps into the injection table. Files of
// the assay-array layout (one file per sensor, see xml_kinetics_document.h) give one curve
// per sensor and association step: injection (j - 1) * n + k for association step j of
// file k of n, so that with one injection-table row per sensor each column of the table is
// one association step of all sensors. Every curve is on flow cell 1.
//
// The reader follows the contract of text_readers.h: a series without usable data is
// refused with "Could not find data" before StageRaw is touched; counts out of proportion to
// the files' sizes are refused with "Unreadable format". A file that does not parse, a curve
// whose steps cannot be read whole, points that are no finite numbers and files past a gap
// in the numbering are left out and named in the context's notes; the curves that load are
// whole.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/read_context.h"

namespace delvorin {

bool ReadNumberedXmlFiles(const std::string& path, ReadContext& context);

// One document, read as a series of one file.
bool ReadXmlKineticsText(std::string_view text, ReadContext& context);

// The name of file k of the series that path belongs to: the digits between the file
// name's last "_" and its last "." replaced by k with leading zeros to the same width.
// Nothing when the name has no such number field or k needs more digits than it has.
std::optional<std::string> SeriesFileName(std::string_view path, int k);

// The names (without folder) of the files of path's series whose numbers lie above
// last + 1, in order of their numbers: the files past a gap when file last + 1 is missing.
// Empty when the name has no number field or its folder cannot be listed.
std::vector<std::string> SeriesFilesPastGap(std::string_view path, int last);

}  // namespace delvorin
