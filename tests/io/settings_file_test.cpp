#include "io/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "io/settings_location.h"
#include "support/scratch_folder.h"

namespace delvorin {
namespace {

using Strings = std::vector<std::string>;
using testing::FileBytes;
using testing::ScratchFolder;

TEST(SettingsFileTest, FoldersThenSeparatorThenFiles) {
  const RecentLists lists = ParseSettingsText("/a/\n/b/\n-\n/a/1.txt\n/b/2.dlv\n");
  EXPECT_EQ(lists.RecentFolders, (Strings{"/a/", "/b/"}));
  EXPECT_EQ(lists.RecentFiles, (Strings{"/a/1.txt", "/b/2.dlv"}));
  EXPECT_EQ(SettingsText(lists), "/a/\n/b/\n-\n/a/1.txt\n/b/2.dlv\n");

  // Any line beginning with "-" separates; a later one is a file like any other.
  const RecentLists dashes = ParseSettingsText("/a/\n--- files\n-x.txt\n");
  EXPECT_EQ(dashes.RecentFolders, Strings{"/a/"});
  EXPECT_EQ(dashes.RecentFiles, Strings{"-x.txt"});
}

// The load dialog's "Load associated data" choice rides on the separator line, which a
// reader that knows no options still takes as the separator; off, the file is as before.
TEST(SettingsFileTest, TheSeparatorCarriesTheAssociatedDataChoice) {
  RecentLists lists = ParseSettingsText("/a/\n-LoadAssociatedData\n/a/1.dlv\n");
  EXPECT_TRUE(lists.LoadAssociatedData);
  EXPECT_EQ(lists.RecentFolders, Strings{"/a/"});
  EXPECT_EQ(lists.RecentFiles, Strings{"/a/1.dlv"});
  EXPECT_EQ(SettingsText(lists), "/a/\n-LoadAssociatedData\n/a/1.dlv\n");
  lists.LoadAssociatedData = false;
  EXPECT_EQ(SettingsText(lists), "/a/\n-\n/a/1.dlv\n");
  EXPECT_FALSE(ParseSettingsText("/a/\n--- files\n/a/1.dlv\n").LoadAssociatedData);
}

// The file type chosen last in the load dialog rides on the same line, after the other
// choice; a type out of range is no choice.
TEST(SettingsFileTest, TheSeparatorCarriesTheFileTypeChosenLast) {
  struct Case {
    const char* separator;
    bool associated;
    int fileType;
  };
  for (const Case& c :
       {Case{"-FileType=3", false, 3}, Case{"-LoadAssociatedData FileType=1", true, 1},
        Case{"-LoadAssociatedData", true, 0}, Case{"-FileType=9", false, 0},
        Case{"-FileType=", false, 0}}) {
    const RecentLists lists =
        ParseSettingsText(std::string("/a/\n") + c.separator + "\n/a/1.txt\n");
    EXPECT_EQ(lists.LoadAssociatedData, c.associated) << c.separator;
    EXPECT_EQ(lists.LoadFileType, c.fileType) << c.separator;
    EXPECT_EQ(lists.RecentFiles, Strings{"/a/1.txt"}) << c.separator;
    // Written back as read, when it was a choice.
    if (c.fileType != 0 || c.associated) {
      EXPECT_EQ(SettingsText(lists), std::string("/a/\n") + c.separator + "\n/a/1.txt\n");
    }
  }
}

TEST(SettingsFileTest, ShortLinesAndLineEndsAreDropped) {
  // A single character with its newline, and empty lines, are skipped; CR LF ends a line
  // as LF does; the last line needs no newline and keeps all its characters.
  const RecentLists lists = ParseSettingsText("x\n\n/a/\r\n\r\n-\r\n/a/1.txt\n/b/2.txt");
  EXPECT_EQ(lists.RecentFolders, Strings{"/a/"});
  EXPECT_EQ(lists.RecentFiles, (Strings{"/a/1.txt", "/b/2.txt"}));
  // A last line of one character without a newline is too short as well.
  EXPECT_EQ(ParseSettingsText("-\n/c.txt\nq").RecentFiles, Strings{"/c.txt"});
}

TEST(SettingsFileTest, LongLinesArriveInPiecesOf499) {
  const std::string fits(499, 'f');          // read whole; its newline comes alone
  const std::string longer(499 + 120, 'g');  // two entries: 499 then 120 characters
  const RecentLists lists = ParseSettingsText(fits + "\n" + longer + "\n-\n");
  ASSERT_EQ(lists.RecentFolders.size(), 3u);
  EXPECT_EQ(lists.RecentFolders[0], fits);
  EXPECT_EQ(lists.RecentFolders[1], std::string(499, 'g'));
  EXPECT_EQ(lists.RecentFolders[2], std::string(120, 'g'));
  // A piece of a long line that begins with "-" separates, as any line does.
  const RecentLists split = ParseSettingsText(std::string(499, 'h') + "-rest\n/f.txt\n");
  EXPECT_EQ(split.RecentFolders.size(), 1u);
  EXPECT_EQ(split.RecentFiles, Strings{"/f.txt"});
}

TEST(SettingsFileTest, WritingLeavesOutWhatCouldNotBeReadBack) {
  RecentLists lists;
  lists.RecentFolders = {"/ok/", "-dash/", std::string(500, 'l') + "/", ""};
  lists.RecentFiles = {"/ok/a.txt", "/bad\nname.txt", std::string(499, 'm'), "-dash.txt"};
  const std::string text = SettingsText(lists);
  EXPECT_EQ(text, "/ok/\n-\n/ok/a.txt\n" + std::string(499, 'm') + "\n-dash.txt\n");
  const RecentLists back = ParseSettingsText(text);
  EXPECT_EQ(back.RecentFolders, Strings{"/ok/"});
  EXPECT_EQ(back.RecentFiles, (Strings{"/ok/a.txt", std::string(499, 'm'), "-dash.txt"}));
  EXPECT_EQ(SettingsText({}), "-\n");
}

TEST(SettingsFileTest, MissingDamagedOrSeparatorlessFilesNeverFail) {
  ScratchFolder folder("settings");
  const RecentLists missing = ReadSettingsFile(folder.Path("none.ini"));
  EXPECT_TRUE(missing.RecentFolders.empty());
  EXPECT_TRUE(missing.RecentFiles.empty());
  EXPECT_TRUE(ReadSettingsFile(folder.Path("")).RecentFiles.empty());  // a folder

  // Without "-" every line is a folder, and reading keeps them all.
  const RecentLists noDash =
      ReadSettingsFile(folder.Write("nodash.ini", "/1/\n/2/\n/3/\n/4/\n/5/\n/6/\n/7/\n"));
  EXPECT_EQ(noDash.RecentFolders.size(), 7u);
  EXPECT_TRUE(noDash.RecentFiles.empty());

  // Binary junk: zero bytes end a line, nothing crashes, the lists stay bounded.
  std::string junk;
  for (unsigned i = 0; i < 300000; ++i) junk += static_cast<char>((i * 7919u + 13u) % 256u);
  const RecentLists damaged = ReadSettingsFile(folder.Write("junk.ini", junk));
  size_t bytes = 0;
  for (const auto* list : {&damaged.RecentFolders, &damaged.RecentFiles})
    for (const std::string& entry : *list) {
      EXPECT_EQ(entry.find('\0'), std::string::npos);
      EXPECT_EQ(entry.find('\n'), std::string::npos);
      EXPECT_LT(entry.size(), kSettingsLineBuffer);
      bytes += entry.size();
    }
  EXPECT_LE(bytes, kMaxSettingsBytes);
  EXPECT_EQ(ParseSettingsText(std::string("/a\0b/\n-\n", 8)).RecentFolders, Strings{"/a"});
}

TEST(SettingsFileTest, WriteReplacesTheFileWholeAndCreatesItsFolder) {
  ScratchFolder folder("settings");
  const std::string path = folder.Path("config/delvorin/Delvorin2.ini");
  RecentLists lists;
  for (int i = 1; i <= 6; ++i) lists.NoteRecentPath("/r/f" + std::to_string(i) + ".txt");
  ASSERT_TRUE(WriteSettingsFile(path, lists));
  EXPECT_EQ(FileBytes(path), "/r/\n-\n/r/f6.txt\n/r/f5.txt\n/r/f4.txt\n/r/f3.txt\n/r/f2.txt\n");
  const RecentLists back = ReadSettingsFile(path);
  EXPECT_EQ(back.RecentFiles, lists.RecentFiles);
  EXPECT_EQ(back.RecentFolders, lists.RecentFolders);

  // A file that cannot be written is skipped and an earlier one stays as it was.
  std::filesystem::create_directories(folder.Path("blocked.ini"));
  EXPECT_FALSE(WriteSettingsFile(folder.Path("blocked.ini"), lists));
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path("blocked.ini")));
  EXPECT_FALSE(WriteSettingsFile(folder.Write("plain", "x") + "/below/Delvorin2.ini", lists));
}

TEST(SettingsLocationTest, BesideTheProgramWhenItsFolderIsWritable) {
  const SettingsEnvironment env{"/xdg", "/home/u"};
  auto yes = [](const std::string&) { return true; };
  auto no = [](const std::string&) { return false; };
  EXPECT_EQ(ChooseSettingsPath("/opt/dv", env, yes), "/opt/dv/Delvorin2.ini");
  EXPECT_EQ(ChooseSettingsPath("/opt/dv", env, no), "/xdg/delvorin/Delvorin2.ini");
  // No configuration folder (or a relative one): the home's .config.
  EXPECT_EQ(ChooseSettingsPath("/opt/dv", {"", "/home/u"}, no),
            "/home/u/.config/delvorin/Delvorin2.ini");
  EXPECT_EQ(ChooseSettingsPath("/opt/dv", {"rel/cfg", "/home/u"}, no),
            "/home/u/.config/delvorin/Delvorin2.ini");
  // Nowhere else to go: beside the program, where writing will then be skipped.
  EXPECT_EQ(ChooseSettingsPath("/opt/dv", {"", ""}, no), "/opt/dv/Delvorin2.ini");
}

TEST(SettingsLocationTest, WritableProbeOnRealFolders) {
  ScratchFolder folder("settings");
  EXPECT_TRUE(FolderIsWritable(folder.Path("")));
  EXPECT_FALSE(FolderIsWritable(folder.Path("missing")));
  EXPECT_FALSE(FolderIsWritable(folder.Write("file", "x")));
  EXPECT_FALSE(FolderIsWritable(""));
  // A folder without write permission (the superuser may write anywhere, so only for others).
  const std::filesystem::path locked = folder.Path("locked");
  std::filesystem::create_directories(locked);
  std::filesystem::permissions(
      locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (!FolderIsWritable(locked.string())) {
    EXPECT_EQ(ChooseSettingsPath(locked.string(), {folder.Path("xdg"), ""}, FolderIsWritable),
              folder.Path("xdg") + "/delvorin/Delvorin2.ini");
  } else {
    EXPECT_EQ(ChooseSettingsPath(locked.string(), {folder.Path("xdg"), ""}, FolderIsWritable),
              (locked / "Delvorin2.ini").string());
  }
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace delvorin
