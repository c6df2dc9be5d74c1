// Where the running program finds its shared files and keeps its settings. An installed
// program lies in <prefix>/bin with its shared files in <prefix>/share/delvorin (the
// examples); they are looked for relative to the program's own folder, so that a prefix moved
// elsewhere still works. A program run from its build folder, or a copy unpacked in a folder
// of its own, has no such folder beside it and keeps its settings beside itself.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "io/settings_location.h"

namespace delvorin {

struct ProgramLayout {
  std::string programFolder;  // the executable's folder
  std::string dataFolder;     // <prefix>/share/delvorin of an installed program, else ""

  bool Installed() const { return !dataFolder.empty(); }
  // The bundled example runs of an installed program ("" when not installed).
  std::string ExamplesFolder() const;
};

// The layout of a program in programFolder whose shared files, once installed, lie at
// dataFromProgram (relative to programFolder, such as "../share/delvorin"). isFolder tells
// whether a folder exists (a stand-in for tests).
ProgramLayout FindProgramLayout(const std::string& programFolder, std::string_view dataFromProgram,
                                const std::function<bool(const std::string&)>& isFolder);
// The layout of this build's program at executablePath, on the real file system.
ProgramLayout FindProgramLayout(const std::string& executablePath);

// The settings file: an installed program's always in the user's configuration folder, since
// its program folder belongs to the system (even where the superuser could write there);
// otherwise as ChooseSettingsPath chooses.
std::string ProgramSettingsPath(const ProgramLayout& layout, const SettingsEnvironment& env,
                                const std::function<bool(const std::string&)>& writable);

// A path whose folder (FolderOfPath) is where the load dialog opens while no recent folder
// is remembered: the examples of an installed program, else the program's own folder.
std::string StartDataPath(const ProgramLayout& layout, const std::string& executablePath);

}  // namespace delvorin
