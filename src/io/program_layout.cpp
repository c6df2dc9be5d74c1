/*
 * Works out where the running program's shared files and settings live, from the folder that holds
 * the executable. FindProgramLayout joins that folder with the relative data path, normalizes the
 * result and keeps it as dataFolder only if the isFolder test passes. An empty dataFolder marks
 * the program as not installed, and ProgramSettingsPath and StartDataPath both branch on it. The
 * one-argument FindProgramLayout passes the real file system's directory test to the
 * three-argument one.
 */
#include "io/program_layout.h"

#include <filesystem>

#include "core/build_info.h"
#include "core/recent_lists.h"

namespace delvorin {

std::string ProgramLayout::ExamplesFolder() const {
  if (!Installed()) return "";
  return (std::filesystem::path(dataFolder) / "examples").string();
}

ProgramLayout FindProgramLayout(const std::string& programFolder, std::string_view dataFromProgram,
                                const std::function<bool(const std::string&)>& isFolder) {
  ProgramLayout layout;
  layout.programFolder = programFolder;
  // Empty input returns a layout with no dataFolder, which Installed() reports as not installed.
  if (programFolder.empty() || dataFromProgram.empty()) return layout;
  // "/usr/bin/../share/delvorin" is shown and remembered as "/usr/share/delvorin".
  std::string data = (std::filesystem::path(programFolder) / std::string(dataFromProgram))
                         .lexically_normal()
                         .string();
  while (data.size() > 1 && data.back() == '/') data.pop_back();
  if (isFolder(data)) layout.dataFolder = data;
  return layout;
}

ProgramLayout FindProgramLayout(const std::string& executablePath) {
  std::string folder = FolderOfPath(executablePath);
  return FindProgramLayout(folder, DataFolderFromProgramFolder(), [](const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
  });
}

std::string ProgramSettingsPath(const ProgramLayout& layout, const SettingsEnvironment& env,
                                const std::function<bool(const std::string&)>& writable) {
  if (!layout.Installed()) return ChooseSettingsPath(layout.programFolder, env, writable);
  // An installed program gives ChooseSettingsPath a writable test that rejects every path,
  // whatever the real permissions are.
  return ChooseSettingsPath(layout.programFolder, env, [](const std::string&) { return false; });
}

std::string StartDataPath(const ProgramLayout& layout, const std::string& executablePath) {
  if (!layout.Installed()) return executablePath;
  return layout.ExamplesFolder() + "/";
}

}  // namespace delvorin
