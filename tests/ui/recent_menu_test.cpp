/*
 * Tests the recent files menu, which is rebuilt from the shared recent lists each time it pops up:
 * folders first, then a separator, then files. Each entry calls back with its path. Through the
 * main form, a file entry loads the run and moves it to the top of the lists, and a folder entry
 * opens the load dialog in that folder. A file named on the command line is loaded at start and
 * remembered.
 */
#include "ui/recent_menu.h"
#include "support/qt_test_app.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>

#include "support/scratch_folder.h"
#include "ui/load_dialog.h"
#include "ui/main_form.h"

namespace delvorin {
namespace {

class RecentMenuTest : public testing::QtAppTest {};

TEST_F(RecentMenuTest, RebuiltOnOpeningWithFoldersSeparatorAndFiles) {
  RecentLists lists;
  lists.RecentFolders = {"/a/", "/b & c/"};
  lists.RecentFiles = {"/a/1.txt"};
  RecentMenu menu(lists, nullptr);
  std::vector<std::string> folders, files;
  menu.onFolder = [&](const std::string& f) { folders.push_back(f); };
  menu.onFile = [&](const std::string& f) { files.push_back(f); };
  // Actions are built only when FileListMenuPopup runs; the test calls it by hand in place of
  // opening the menu.
  menu.FileListMenuPopup();
  const QList<QAction*> items = menu.actions();
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(items[0]->text(), "/a/");
  EXPECT_EQ(items[1]->text(), "/b && c/");  // no accelerator letter
  EXPECT_TRUE(items[2]->isSeparator());
  EXPECT_EQ(items[3]->text(), "/a/1.txt");
  // Every action is triggered, the separator included; events are processed afterwards so that any
  // queued callbacks have run before the lists are compared.
  for (QAction* item : items) item->trigger();
  QApplication::processEvents();
  EXPECT_EQ(folders, std::vector<std::string>{"/b & c/"});  // the first entry does nothing
  EXPECT_EQ(files, std::vector<std::string>{"/a/1.txt"});

  // The lists changed: the next opening shows them as they are now.
  lists.NoteRecentPath("/d/2.txt");
  menu.FileListMenuPopup();
  ASSERT_EQ(menu.actions().size(), 6);
  EXPECT_EQ(menu.actions()[0]->text(), "/d/");
  EXPECT_EQ(menu.actions()[4]->text(), "/d/2.txt");
}

TEST_F(RecentMenuTest, LoadButtonEntriesLoadAFileOrOpenTheDialogInAFolder) {
  testing::ScratchFolder folder("recent_menu");
  const std::string run =
      folder.Write("run.txt", "081208a Fc=1 - 1_X\t081208a Fc=1 - 1_Y\n0\t1\n1\t2\n2\t3\n3\t4\n");
  TMainForm form;
  form.host().recordMessages = true;
  form.host().autoAnswer = true;
  auto* load = qobject_cast<QToolButton*>(
      form.findChild<QToolBar*>("ToolBar")->widgetForAction(form.Action("LoadButton")));
  ASSERT_NE(load, nullptr);
  // The button's drop-down is the form's own RecentMenu, so driving FileListMenu exercises the
  // button's entries.
  EXPECT_EQ(load->menu(), form.FileListMenu());

  // A file entry loads the file without a dialog and goes to the top of the lists.
  form.Recent().RecentFolders = {"/first/", folder.Path("")};
  form.Recent().RecentFiles = {run};
  form.FileListMenu()->FileListMenuPopup();
  // back() is the last file entry, the run. Its folder is second in the folder list, so the check
  // below shows that loading moves it to the front.
  form.FileListMenu()->actions().back()->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(form.analysis().DataLoaded);
  EXPECT_EQ(form.Recent().RecentFiles.front(), run);
  EXPECT_EQ(form.Recent().RecentFolders.front(), folder.Path(""));

  // A folder entry opens the load dialog in that folder.
  const std::string other = folder.Path("other");
  std::filesystem::create_directories(other);
  form.Recent().RecentFolders = {"/first/", other + "/"};
  form.FileListMenu()->FileListMenuPopup();
  QString opened;
  // The dialog is modal: it is read and closed from the event loop it runs.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &form, [&] {
    if (auto* dialog = qobject_cast<LoadDialog*>(QApplication::activeModalWidget())) {
      opened = dialog->directory().absolutePath();
      watch.stop();
      dialog->reject();
    }
  });
  // trigger blocks inside the modal dialog, so a 10 ms timer polls for it from that event loop. It
  // stops itself before rejecting so that it does not act on later dialogs.
  watch.start(10);
  form.FileListMenu()->actions()[1]->trigger();
  QApplication::processEvents();
  EXPECT_EQ(opened, QString::fromStdString(other));
  EXPECT_EQ(form.DefaultDataFolder(), QString::fromStdString(other + "/"));
}

TEST_F(RecentMenuTest, AFileNamedAtStartIsRememberedAndTheDialogOpensBesideIt) {
  testing::ScratchFolder folder("recent_menu");
  const std::string run =
      folder.Write("run.txt", "081208a Fc=1 - 1_X\t081208a Fc=1 - 1_Y\n0\t1\n1\t2\n2\t3\n");
  TMainForm form;
  form.host().recordMessages = true;
  form.host().autoAnswer = true;
  form.SetCommandLineFile(run);
  bool started = false;
  form.onStartDone = [&] { started = true; };
  form.show();
  // Start-up loading finishes only through the event loop after show; at most 100 passes are
  // allowed, and the test then fails rather than hanging.
  for (int i = 0; i < 100 && !started; ++i) QApplication::processEvents();
  ASSERT_TRUE(started);
  EXPECT_EQ(form.CommandLineLoaded(), std::optional<bool>(true));
  EXPECT_EQ(form.Recent().RecentFiles, std::vector<std::string>{run});
  // After a command-line load the default folder is the file path itself. StartFolder turns it
  // into the containing folder, and chopped(1) drops the trailing slash of folder.Path("").
  EXPECT_EQ(form.DefaultDataFolder(), QString::fromStdString(run));
  EXPECT_EQ(LoadDialog::StartFolder(form.DefaultDataFolder()),
            QString::fromStdString(folder.Path("")).chopped(1));
}

}  // namespace
}  // namespace delvorin
