// Where the settings file lives: beside the executable when its folder can be written (a
// copy unpacked in a folder of the user's own), else in the user's configuration folder
// ($XDG_CONFIG_HOME, by default ~/.config) under "delvorin/", as for any program installed
// system-wide.
#pragma once

#include <functional>
#include <string>

namespace delvorin {

struct SettingsEnvironment {
  std::string xdgConfigHome;  // $XDG_CONFIG_HOME, "" when unset
  std::string home;           // $HOME, "" when unset
  // The environment of this process.
  static SettingsEnvironment OfProcess();
};

// True when files can be created in folder (it exists, is a folder, and this user may write
// to it).
bool FolderIsWritable(const std::string& folder);

// The settings file's full path. executableFolder is the folder of the program; writable
// says whether a folder can be written (FolderIsWritable, or a stand-in for tests). A
// relative $XDG_CONFIG_HOME is ignored, as the desktop's rules say. With neither a
// configuration folder nor a home, the file stays beside the executable (and is then
// silently not written).
std::string ChooseSettingsPath(const std::string& executableFolder, const SettingsEnvironment& env,
                               const std::function<bool(const std::string&)>& writable);

}  // namespace delvorin
