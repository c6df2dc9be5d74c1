// Where the program finds its shared files and keeps its settings: installed (a share folder
// beside its program folder, wherever the prefix was moved) or run from a build or a copy of
// its own.
#include "io/program_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/build_info.h"
#include "core/recent_lists.h"
#include "support/scratch_folder.h"

namespace delvorin {
namespace {

struct LayoutCase {
  const char* what;
  const char* executable;
  std::set<std::string> folders;  // the folders that exist
  const char* dataFolder;         // "" when not installed
  const char* settingsPath;       // every folder writable, the superuser's case
  const char* startPath;          // whose folder the load dialog opens at first
};

TEST(ProgramLayoutTest, InstalledProgramsUseTheirShareFolderAndTheConfigurationFolder) {
  const SettingsEnvironment env{"/home/u/.cfg", "/home/u"};
  const std::vector<LayoutCase> cases = {
      {"installed in /usr",
       "/usr/bin/delvorin",
       {"/usr/share/delvorin"},
       "/usr/share/delvorin",
       "/home/u/.cfg/delvorin/Delvorin2.ini",
       "/usr/share/delvorin/examples/"},
      {"a prefix moved elsewhere",
       "/opt/lab/v2/bin/delvorin",
       {"/opt/lab/v2/share/delvorin"},
       "/opt/lab/v2/share/delvorin",
       "/home/u/.cfg/delvorin/Delvorin2.ini",
       "/opt/lab/v2/share/delvorin/examples/"},
      {"the build folder",
       "/src/build/src/delvorin",
       {"/src/share/delvorin"},
       "",
       "/src/build/src/Delvorin2.ini",
       "/src/build/src/delvorin"},
      {"a copy unpacked in a folder",
       "/home/u/dv/delvorin",
       {},
       "",
       "/home/u/dv/Delvorin2.ini",
       "/home/u/dv/delvorin"},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramLayout layout =
        FindProgramLayout(FolderOfPath(c.executable), "../share/delvorin",
                          [&](const std::string& folder) { return c.folders.count(folder) > 0; });
    EXPECT_EQ(layout.dataFolder, c.dataFolder);
    EXPECT_EQ(ProgramSettingsPath(layout, env, [](const std::string&) { return true; }),
              c.settingsPath);
    EXPECT_EQ(StartDataPath(layout, c.executable), c.startPath);
  }
}

// On the real file system, with the share folder where this build installs it: found from the
// program's own path, and gone once the share folder is.
TEST(ProgramLayoutTest, FindsTheShareFolderOfThisBuildBesideTheProgram) {
  testing::ScratchFolder prefix("layout");
  const std::filesystem::path bin = prefix.Path("bin");
  const std::filesystem::path share =
      (bin / std::string(DataFolderFromProgramFolder())).lexically_normal();
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(share);
  const std::string program = (bin / "delvorin").string();
  const ProgramLayout installed = FindProgramLayout(program);
  EXPECT_TRUE(installed.Installed());
  EXPECT_EQ(std::filesystem::path(installed.dataFolder), share);
  EXPECT_EQ(std::filesystem::path(installed.ExamplesFolder()), share / "examples");
  std::filesystem::remove_all(share);
  EXPECT_FALSE(FindProgramLayout(program).Installed());
}

}  // namespace
}  // namespace delvorin
