// The program itself, started as "delvorin --check FILE" on the offscreen platform: it comes
// up, loads FILE, closes through the normal exit and leaves FILE first in its settings file.
#include "support/qt_test_app.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>

#include <sys/stat.h>

#include "io/settings_file.h"
#include "io/settings_location.h"
#include "support/scratch_folder.h"

namespace delvorin {
namespace {

namespace fs = std::filesystem;

class StartCheckTest : public testing::QtAppTest {
 protected:
  // A copy of the program in a folder of the test's own (a hard link where the file system
  // allows), so that the settings file it writes beside itself is the test's alone.
  void SetUp() override {
    const fs::path app(DELVORIN_APP);
    bin_ = fs::path(folder_.Path("bin"));
    fs::create_directories(bin_);
    std::error_code linked;
    fs::create_hard_link(app, bin_ / app.filename(), linked);
    if (linked) fs::copy_file(app, bin_ / app.filename());
    program_ = (bin_ / app.filename()).string();
  }

  SettingsEnvironment Environment() const { return {folder_.Path("xdg"), folder_.Path("home")}; }

  std::string SettingsPath() const {
    return ChooseSettingsPath(bin_.string(), Environment(), FolderIsWritable);
  }

  // display: whether the offscreen platform is chosen for the program, as on a machine
  // with a display; without, no platform is chosen and there is no display either.
  int RunCheck(const std::string& file, const QStringList& options = {}, bool display = true) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (!display)
      for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(Environment().xdgConfigHome));
    env.insert("HOME", QString::fromStdString(Environment().home));
    process.setProcessEnvironment(env);
    process.start(QString::fromStdString(program_),
                  QStringList{"--check"} + options + QStringList{QString::fromStdString(file)});
    // A generous bound against a hang; the program normally needs a few seconds.
    if (!process.waitForFinished(120000)) {
      process.kill();
      process.waitForFinished();
      return -1;
    }
    output_ = process.readAllStandardOutput().toStdString();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }

  testing::ScratchFolder folder_{"start_check"};
  fs::path bin_;
  std::string program_;
  std::string output_;
};

TEST_F(StartCheckTest, CheckLoadsTheFileAndListsItFirstInTheSettings) {
  const std::string run =
      folder_.Write("run.txt", "081208a Fc=1 - 1_X\t081208a Fc=1 - 1_Y\n0\t1\n1\t2\n2\t3\n3\t4\n");
  ASSERT_EQ(RunCheck(run), 0) << output_;
  EXPECT_NE(output_.find("came up"), std::string::npos);
  EXPECT_NE(output_.find("load succeeded"), std::string::npos);
  const RecentLists first = ReadSettingsFile(SettingsPath());
  ASSERT_FALSE(first.RecentFiles.empty());
  EXPECT_EQ(first.RecentFiles.front(), run);
  EXPECT_EQ(first.RecentFolders.front(), folder_.Path(""));

  // A file that cannot be read fails the check, and is still remembered, before the first.
  const std::string odd = folder_.Write("odd.txt", "Time\tResponse\tExtra\n1\t2\t3\n4\t5\t6\n");
  EXPECT_NE(RunCheck(odd), 0);
  EXPECT_NE(output_.find("load FAILED"), std::string::npos);
  const RecentLists second = ReadSettingsFile(SettingsPath());
  EXPECT_EQ(second.RecentFiles, (std::vector<std::string>{odd, run}));
  EXPECT_EQ(second.RecentFolders, std::vector<std::string>{folder_.Path("")});
  // The home and configuration folders given to the program were left alone.
  EXPECT_FALSE(fs::exists(folder_.Path("home/.config")));
}

TEST_F(StartCheckTest, AMethodWhoseDataCannotBeReadFailsTheCheck) {
  // Its text data cut short: the settings load, the curves asked for do not.
  const std::string method =
      folder_.Write("cut.dlv",
                    "Delvorin 2.00 Method File\n12:00:00  01/02/2026\n\nZero: 1\t2\n\nInput data:\n"
                    "081208a Fc=1 - 1_X\t081208a Fc=1 - 1_Y\n0\t1\n1\t2\n2\t");
  EXPECT_NE(RunCheck(method, {"--associated"}), 0);
  EXPECT_NE(output_.find("load FAILED"), std::string::npos) << output_;
  // Without "Load associated data" it brings the settings it was asked for.
  EXPECT_EQ(RunCheck(method), 0) << output_;
  EXPECT_NE(output_.find("load succeeded"), std::string::npos);
}

// Where there is no display at all, the check still runs (offscreen).
TEST_F(StartCheckTest, CheckRunsWithoutADisplay) {
  const std::string run =
      folder_.Write("run.txt", "081208a Fc=1 - 1_X\t081208a Fc=1 - 1_Y\n0\t1\n1\t2\n2\t3\n");
  ASSERT_EQ(RunCheck(run, {}, false), 0) << output_;
  EXPECT_NE(output_.find("load succeeded"), std::string::npos);
}

// A settings file in an odd place: a pipe never holds start-up up, a link is written
// through and stays a link.
TEST_F(StartCheckTest, ASettingsFileThatIsAPipeOrALinkIsHandled) {
  const std::string run =
      folder_.Write("run.txt", "081208a Fc=1 - 1_X\t081208a Fc=1 - 1_Y\n0\t1\n1\t2\n2\t3\n");
  ASSERT_EQ(mkfifo(SettingsPath().c_str(), 0600), 0);
  ASSERT_EQ(RunCheck(run), 0) << output_;

  fs::remove(SettingsPath());
  fs::create_directories(folder_.Path("kept"));
  const std::string real = folder_.Write("kept/Delvorin2.ini", "/earlier/\n-\n/earlier/a.txt\n");
  fs::create_symlink(real, SettingsPath());
  ASSERT_EQ(RunCheck(run), 0) << output_;
  EXPECT_TRUE(fs::is_symlink(SettingsPath()));
  const RecentLists lists = ReadSettingsFile(real);
  EXPECT_EQ(lists.RecentFiles, (std::vector<std::string>{run, "/earlier/a.txt"}));
}

}  // namespace
}  // namespace delvorin
