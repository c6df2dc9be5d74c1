/*
 * Picks the settings file's path: beside the executable when the given writable test accepts its
 * folder, else "delvorin" under an absolute $XDG_CONFIG_HOME or $HOME/.config, else beside the
 * executable after all. The environment is captured in a SettingsEnvironment, so
 * ChooseSettingsPath reads none itself and can be run on any environment and test.
 */
#include "io/settings_location.h"

#include <cstdlib>
#include <filesystem>

#include "io/settings_file.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace delvorin {

namespace {

// An unset variable gives "", which ChooseSettingsPath treats like an empty one.
std::string EnvironmentText(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string Join(const std::filesystem::path& folder, std::string_view name) {
  return (folder / std::string(name)).string();
}

}  // namespace

SettingsEnvironment SettingsEnvironment::OfProcess() {
  return {EnvironmentText("XDG_CONFIG_HOME"), EnvironmentText("HOME")};
}

bool FolderIsWritable(const std::string& folder) {
  std::error_code error;
  // A failing is_directory reports through error and counts as not writable instead of throwing.
  if (folder.empty() || !std::filesystem::is_directory(folder, error)) return false;
#if defined(_WIN32)
  // Mode 2 asks for write permission.
  return _access(folder.c_str(), 2) == 0;
#else
  return access(folder.c_str(), W_OK) == 0;
#endif
}

std::string ChooseSettingsPath(const std::string& executableFolder, const SettingsEnvironment& env,
                               const std::function<bool(const std::string&)>& writable) {
  const std::filesystem::path beside(executableFolder);
  if (writable(executableFolder)) return Join(beside, kSettingsFileName);
  std::filesystem::path config;
  // A relative value such as "cfg" falls through to $HOME/.config.
  if (!env.xdgConfigHome.empty() && std::filesystem::path(env.xdgConfigHome).is_absolute())
    config = env.xdgConfigHome;
  else if (!env.home.empty())
    config = std::filesystem::path(env.home) / ".config";
  else
    return Join(beside, kSettingsFileName);
  // With home "/home/u" and no XDG value: "/home/u/.config/delvorin/Delvorin2.ini".
  return Join(config / "delvorin", kSettingsFileName);
}

}  // namespace delvorin
