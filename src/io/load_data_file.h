// The one entry through which sensorgram data reach the analysis: the file's first line
// chooses a reader, the reader fills StageRaw, and the loader prepares the pages for the
// new data (time windows, injection tables, labels).
#pragma once

#include <string>

#include "io/format_detection.h"

namespace delvorin {

class Analysis;

// Reads the file at path with the reader its first line chooses. With showMessages false
// nothing is shown, failures only return false. Honours the Merge and Clear method options
// of a.Load (Merge is cleared once acted on). True when the file was read.
bool LoadDataFile(Analysis& a, const std::string& path, bool showMessages);

// What the Load button does once the user has chosen a file: the read with the window's
// controls held still, then, when data are loaded, the labels of the instrument, a run of
// the whole pipeline and the injection table layout. True when the file was read and
// brought the data asked of it: a method read with "Load associated data" whose data could
// not be loaded sets up its pages, but the load is a failure (the exit status of the batch
// command and of the window's --check).
bool LoadChosenFile(Analysis& a, const std::string& path);

}  // namespace delvorin
