/*
 * Builds one list of control settings for tests: the named example files are read and parsed in
 * order, then the extra NAME=VALUE lines are parsed and appended, with gtest expectations failing
 * the calling test on any read or parse failure.
 */
#include "support/example_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace delvorin::testing {

std::string ExamplePath(const std::string& name) {
  return std::string(DELVORIN_SOURCE_DIR) + "/examples/" + name;
}

std::vector<ControlSetting> ExampleSettings(const std::vector<std::string>& files,
                                            const std::vector<std::string>& extra) {
  std::vector<ControlSetting> settings;
  std::string error;
  for (const std::string& name : files) {
    std::ifstream in(ExamplePath(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that did not open leaves the stream neither good nor at end of file, so it fails the
    // test here.
    EXPECT_TRUE(in.good() || in.eof()) << name;
    EXPECT_TRUE(ParseSettingsText(text.str(), name, settings, error)) << error;
  }
  for (const std::string& line : extra) {
    ControlSetting setting;
    EXPECT_TRUE(ParseSetting(line, setting, error)) << error;
    settings.push_back(setting);
  }
  return settings;
}

}  // namespace delvorin::testing
