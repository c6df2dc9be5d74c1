// The bundled example run and its settings files, for tests that start from the analysis the
// run command opens.
#pragma once

#include <string>
#include <vector>

#include "core/settings_script.h"

namespace delvorin::testing {

// examples/NAME in the source tree.
std::string ExamplePath(const std::string& name);

// The settings of the named files of examples/ in the order given, followed by the extra
// NAME=VALUE lines, read as --settings and --set read them. A file or line that does not
// read fails the calling test.
std::vector<ControlSetting> ExampleSettings(const std::vector<std::string>& files,
                                            const std::vector<std::string>& extra = {});

}  // namespace delvorin::testing
