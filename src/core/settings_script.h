// Control settings as text: one "NAME=VALUE" per line, blank lines and lines starting with
// "#" ignored, as the example runs describe their experiment and as delvorin-batch takes
// them with --set and --settings.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace delvorin {

class Analysis;

struct ControlSetting {
  std::string name;  // "ZeroCheck", "SchemeGrid[B3]"
  std::string value;
  std::string origin;  // where it came from, for messages ("example.settings:4")
};

// One "NAME=VALUE"; false (with error set) when there is no "=" or no name.
bool ParseSetting(std::string_view text, ControlSetting& setting, std::string& error);

// Every setting of a settings text; false with error at the first malformed line.
bool ParseSettingsText(std::string_view text, std::string_view origin,
                       std::vector<ControlSetting>& settings, std::string& error);

// Applies the settings in order with the window's controls held still (as a method file is
// read), lays the injection tables out for what they say, then runs the whole pipeline
// once. Stops at the first setting a control refuses: false with error.
bool ApplySettings(Analysis& a, const std::vector<ControlSetting>& settings, std::string& error);

}  // namespace delvorin
