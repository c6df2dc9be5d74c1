#include "ui/title_form.h"
#include "support/qt_test_app.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

#include "io/settings_file.h"
#include "support/scratch_folder.h"
#include "ui/main_form.h"

namespace delvorin {
namespace {

using testing::FileBytes;
using testing::ScratchFolder;

class TitleFormTest : public testing::QtAppTest {};

TEST_F(TitleFormTest, ReadsTheSettingsAtCreationAndWritesThemWhenDestroyed) {
  ScratchFolder folder("title_form");
  const std::string settings = folder.Write("Delvorin2.ini", "/runs/a/\n-\n/runs/a/x.txt\n");
  {
    TTitleForm title(settings, "/opt/dv/delvorin", 1.0);
    EXPECT_EQ(title.Recent().RecentFiles, std::vector<std::string>{"/runs/a/x.txt"});
    EXPECT_EQ(title.DefaultDataFolder(), "/runs/a/");
    title.Recent().NoteRecentPath("/runs/b/y.dlv");
    // Nothing is written while the program runs.
    EXPECT_EQ(FileBytes(settings), "/runs/a/\n-\n/runs/a/x.txt\n");
  }
  EXPECT_EQ(FileBytes(settings), "/runs/b/\n/runs/a/\n-\n/runs/b/y.dlv\n/runs/a/x.txt\n");

  // No file: empty lists, and the load dialog opens in the program's folder.
  TTitleForm fresh(folder.Path("sub/none.ini"), "/opt/dv/delvorin", 1.0);
  EXPECT_TRUE(fresh.Recent().RecentFolders.empty());
  EXPECT_EQ(fresh.DefaultDataFolder(), "/opt/dv/");
}

TEST_F(TitleFormTest, TimerShowsTheMainWindowThenHidesTheSplash) {
  ScratchFolder folder("title_form");
  TTitleForm title(folder.Path("Delvorin2.ini"), "/opt/dv/delvorin", 1.0);
  EXPECT_EQ(title.size(), QSize(320, 240));
  EXPECT_TRUE(title.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(title.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(title.Timer().isActive());
  EXPECT_EQ(title.Timer().interval(), TTitleForm::kFirstInterval);
  title.show();
  // Ticks while the main window is still being built wait for the next one.
  QApplication::processEvents();
  EXPECT_TRUE(title.isVisible());
  EXPECT_TRUE(title.Timer().isActive());
  EXPECT_EQ(title.Timer().interval(), TTitleForm::kFirstInterval);

  // Once it is there, the next tick shows it; the splash goes a moment later.
  QWidget main;
  title.SetMainWindow(&main);
  EXPECT_TRUE(QTest::qWaitFor([&main] { return main.isVisible(); }, 1000));
  EXPECT_EQ(title.Timer().interval(), TTitleForm::kLaterInterval);
  EXPECT_TRUE(QTest::qWaitFor([&title] { return !title.isVisible(); }, 5000));
  EXPECT_FALSE(title.Timer().isActive());
  EXPECT_TRUE(main.isVisible());
}

TEST_F(TitleFormTest, PictureIsNavyWithACurve) {
  ScratchFolder folder("title_form");
  TTitleForm title(folder.Path("Delvorin2.ini"), "/opt/dv/delvorin", 1.0);
  const QImage image = title.grab().toImage();
  ASSERT_EQ(image.size(), QSize(320, 240));
  // The corners are the navy background.
  for (QPoint corner : {QPoint(2, 2), QPoint(317, 2), QPoint(2, 237), QPoint(317, 237)})
    EXPECT_EQ(image.pixelColor(corner), QColor(0, 0, 128));
  // The yellow curve in the lower part (the name above it depends on the fonts at hand).
  int yellow = 0;
  for (int y = 120; y < 205; ++y)
    for (int x = 40; x < 292; ++x) {
      const QColor c = image.pixelColor(x, y);
      yellow += c.red() > 200 && c.green() > 150 && c.blue() < 120 ? 1 : 0;
    }
  EXPECT_GT(yellow, 200);
}

TEST_F(TitleFormTest, MainWindowTakesScaleListsAndFolderFromTheTitle) {
  ScratchFolder folder("title_form");
  const std::string settings = folder.Write("Delvorin2.ini", "/runs/c/\n-\n/runs/c/z.txt\n");
  TTitleForm title(settings, "/opt/dv/delvorin", 1.5);
  EXPECT_DOUBLE_EQ(title.LayoutScale(), 1.5);
  TMainForm form(nullptr, &title);
  form.host().autoAnswer = true;
  EXPECT_DOUBLE_EQ(form.LayoutScale(), 1.5);
  EXPECT_EQ(form.DefaultDataFolder(), "/runs/c/");
  EXPECT_EQ(&form.Recent(), &title.Recent());
  // A load notes its path (made full) in the title window's lists.
  form.host().NoteRecentPath(folder.Path("d/../w.txt"));
  EXPECT_EQ(title.Recent().RecentFiles.front(), folder.Path("w.txt"));
  EXPECT_EQ(title.Recent().RecentFolders.front(), folder.Path(""));
}

}  // namespace
}  // namespace delvorin
