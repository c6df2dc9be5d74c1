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
// the files' sizes are refused with "Unreadable format".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "io/read_context.h"

namespace delvorin {

bool ReadNumberedXmlFiles(const std::string& path, ReadContext& context);

// One document, read as a series of one file.
bool ReadXmlKineticsText(std::string_view text, ReadContext& context);

// The name of file k of the series that path belongs to: the digits between the file
// name's last "_" and its last "." replaced by k with leading zeros to the same width.
// Nothing when the name has no such number field or k needs more digits than it has.
std::optional<std::string> SeriesFileName(std::string_view path, int k);

}  // namespace delvorin
