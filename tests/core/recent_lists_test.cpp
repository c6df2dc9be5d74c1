/*
 * Checks the bookkeeping of recent paths: FolderOfPath cuts a path just after its last slash or
 * backslash, and NoteRecentPath puts each noted file and its folder at the front of RecentFiles
 * and RecentFolders. It drops an older entry that differs only in letter case and cuts each list
 * to five. DefaultDataFolder and FillRecentMenu read those two lists, so each test notes paths
 * first, then checks the lists, the default folder or the menu built from them.
 */
#include "core/recent_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace delvorin {
namespace {

using Strings = std::vector<std::string>;

TEST(RecentListsTest, FolderIsCutAfterTheLastSeparator) {
  EXPECT_EQ(FolderOfPath("/home/ana/runs/chip 3.txt"), "/home/ana/runs/");
  EXPECT_EQ(FolderOfPath("C:\\Data\\run.blr"), "C:\\Data\\");
  // A drive colon followed only by the name ends the folder, so the folder keeps the colon.
  EXPECT_EQ(FolderOfPath("D:run.txt"), "D:");
  EXPECT_EQ(FolderOfPath("/mixed\\sep/x\\y.dlv"), "/mixed\\sep/x\\");
  // A colon inside a name does not end the folder.
  EXPECT_EQ(FolderOfPath("/runs/run 10:30.txt"), "/runs/");
  // A bare name has no folder, which is why noting such a path adds no folder.
  EXPECT_EQ(FolderOfPath("run.txt"), "");
  EXPECT_EQ(FolderOfPath("/"), "/");
}

TEST(RecentListsTest, NewestFirstWithoutDuplicatesOfAnyLetterCase) {
  RecentLists lists;
  lists.NoteRecentPath("/data/a/one.txt");
  lists.NoteRecentPath("/data/b/two.txt");
  lists.NoteRecentPath("/DATA/A/One.TXT");
  // The third note matches the first file and folder in letter case only, so it replaces them and
  // moves to the front in its own spelling.
  EXPECT_EQ(lists.RecentFolders, (Strings{"/DATA/A/", "/data/b/"}));
  EXPECT_EQ(lists.RecentFiles, (Strings{"/DATA/A/One.TXT", "/data/b/two.txt"}));

  // A file from the folder that is already first: the folders stay, the file moves up.
  lists.NoteRecentPath("/data/b/two.txt");
  lists.NoteRecentPath("/DATA/A/three.txt");
  EXPECT_EQ(lists.RecentFolders, (Strings{"/DATA/A/", "/data/b/"}));
  EXPECT_EQ(lists.RecentFiles,
            (Strings{"/DATA/A/three.txt", "/data/b/two.txt", "/DATA/A/One.TXT"}));
}

TEST(RecentListsTest, AtMostFiveEntriesAndTheOldestGoes) {
  RecentLists lists;
  for (int i = 1; i <= 7; ++i)
    lists.NoteRecentPath("/d" + std::to_string(i) + "/f" + std::to_string(i) + ".txt");
  // Seven notes of seven folders: the two oldest of each list fall off the end.
  EXPECT_EQ(lists.RecentFiles,
            (Strings{"/d7/f7.txt", "/d6/f6.txt", "/d5/f5.txt", "/d4/f4.txt", "/d3/f3.txt"}));
  EXPECT_EQ(lists.RecentFolders, (Strings{"/d7/", "/d6/", "/d5/", "/d4/", "/d3/"}));

  // Lists longer than five (as a settings file may give them) are cut at the next note.
  lists.RecentFolders = {"/a/", "/b/", "/c/", "/d/", "/e/", "/f/", "/g/"};
  // The folder /b/ moves to the front, then the list is cut to five, dropping /f/ and /g/.
  lists.NoteRecentPath("/b/x.txt");
  EXPECT_EQ(lists.RecentFolders, (Strings{"/b/", "/a/", "/c/", "/d/", "/e/"}));
}

TEST(RecentListsTest, EmptyOrBarePathsLeaveTheFoldersAlone) {
  RecentLists lists;
  lists.NoteRecentPath("");
  EXPECT_TRUE(lists.RecentFiles.empty());
  lists.NoteRecentPath("bare.txt");
  EXPECT_TRUE(lists.RecentFolders.empty());
  EXPECT_EQ(lists.RecentFiles, Strings{"bare.txt"});
}

TEST(RecentListsTest, DefaultFolderIsTheProgramsThenTheMostRecent) {
  RecentLists lists;
  EXPECT_EQ(DefaultDataFolder("/opt/delvorin/bin/delvorin", lists), "/opt/delvorin/bin/");
  lists.NoteRecentPath("/runs/2026/chip.txt");
  lists.NoteRecentPath("/runs/2027/chip.txt");
  // Once a folder is noted, it takes the place of the program's own folder.
  EXPECT_EQ(DefaultDataFolder("/opt/delvorin/bin/delvorin", lists), "/runs/2027/");
}

TEST(RecentListsTest, MenuHasFoldersSeparatorFilesAndTheFirstEntryDoesNothing) {
  RecentLists lists;
  lists.RecentFolders = {"/a/", "/b/"};
  lists.RecentFiles = {"/a/1.txt", "/b/2.txt"};
  const std::vector<RecentMenuItem> items = FillRecentMenu(lists);
  ASSERT_EQ(items.size(), 5u);
  using Kind = RecentMenuItem::Kind;
  EXPECT_EQ(items[0].kind, Kind::Folder);
  EXPECT_EQ(items[0].caption, "/a/");
  // The first folder entry is listed but does not act; every later entry but the separator does.
  EXPECT_FALSE(items[0].acts);
  EXPECT_EQ(items[1].caption, "/b/");
  EXPECT_TRUE(items[1].acts);
  EXPECT_EQ(items[2].kind, Kind::Separator);
  EXPECT_FALSE(items[2].acts);
  EXPECT_EQ(items[3].kind, Kind::File);
  EXPECT_EQ(items[3].caption, "/a/1.txt");
  EXPECT_TRUE(items[3].acts);
  EXPECT_TRUE(items[4].acts);

  // With no folders the separator comes first, and every file acts.
  const std::vector<RecentMenuItem> onlyFiles = FillRecentMenu({{}, {"/c/3.txt"}});
  ASSERT_EQ(onlyFiles.size(), 2u);
  EXPECT_EQ(onlyFiles[0].kind, Kind::Separator);
  EXPECT_TRUE(onlyFiles[1].acts);
  EXPECT_EQ(FillRecentMenu({}).size(), 1u);
}

}  // namespace
}  // namespace delvorin
