// Saving a method file: the file is the writer's text (and binary block) as a whole, a
// failed save says so and leaves an earlier file byte-identical, and the Save method button
// follows loads and resets.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/analysis.h"
#include "core/load_services.h"
#include "io/load_data_file.h"
#include "io/method_file.h"
#include "io/method_saved_date.h"
#include "io/method_text.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"
#include "support/synthetic_run.h"

#if defined(__unix__)
#include <sys/resource.h>

#include <csignal>
#endif

namespace delvorin::testing {
namespace {

// The second line of a method file: the time of saving.
std::string SavedAt(const std::string& file) {
  const size_t first = file.find('\n');
  const size_t second = file.find('\n', first + 1);
  return file.substr(first + 1, second - first - 1);
}

int32_t Int32At(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(bytes.at(at + k));
  int32_t out;
  std::memcpy(&out, &v, sizeof out);
  return out;
}

class MethodSaveTest : public ::testing::Test {
 protected:
  void SetUp() override { a.Reset(); }
  void LoadTwoCurves() {
    const auto rise = [](double t) { return 0.5 * t; };
    ASSERT_TRUE(LoadCurves(
        a, {SampledCurve(1, 1, 0.0, 1.0, 6, rise), SampledCurve(2, 1, 0.0, 1.0, 4, rise)}));
  }

  ScratchFolder folder_{"delvorin_method_save"};
  RecordingHost host;
  Analysis a{host};
};

TEST_F(MethodSaveTest, TheSavedFileIsTheWritersTextWithTheTimeOfSaving) {
  const std::string path = folder_.Path("m.dlv");
  ASSERT_TRUE(SaveMethodFile(a, path));
  const std::string file = FileBytes(path);
  EXPECT_EQ(file.rfind("Delvorin 2.00 Method File\n", 0), 0u);
  const std::string savedAt = SavedAt(file);
  // The time, two blanks and today's date in ISO form; then an empty line.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char today[16];
  std::strftime(today, sizeof today, "%Y-%m-%d", &local);
  ASSERT_EQ(savedAt.size(), 20u) << savedAt;
  EXPECT_EQ(savedAt.substr(8, 2), "  ");
  EXPECT_EQ(SavedDateOf(savedAt), today) << savedAt;
  EXPECT_EQ(file.substr(file.find(savedAt) + savedAt.size(), 2), "\n\n");
  EXPECT_EQ(file, MethodFileBytes(a, savedAt));
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(host.recentPaths, std::vector<std::string>{path});
  EXPECT_FALSE(std::filesystem::exists(path + ".writing"));
}

TEST_F(MethodSaveTest, AFailedSaveSaysSoAndKeepsTheEarlierFile) {
  const std::string earlier = std::string("Delvorin 2.00 Method File\n\x1a\0", 28) + "binary";
  const std::string path = folder_.Write("m.dlv", earlier);
  // A folder that does not exist and cannot be made.
  EXPECT_FALSE(SaveMethodFile(a, folder_.Path("m.dlv/missing/n.dlv")));
  // A folder in the way of the file.
  const std::string folder = folder_.Path("folder.dlv");
  std::filesystem::create_directory(folder);
  EXPECT_FALSE(SaveMethodFile(a, folder));

  EXPECT_EQ(FileBytes(path), earlier);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  ASSERT_EQ(host.messages.size(), 2u);
  for (const RecordedMessage& m : host.messages) {
    EXPECT_EQ(m.text, "Failed to open file");
    EXPECT_EQ(m.caption, "Save Error");
  }
  EXPECT_TRUE(host.recentPaths.empty());  // only a saved file is remembered
}

#if defined(__unix__)
// A file size limit makes the writes fail part way, as a full disk does.
TEST_F(MethodSaveTest, AWriteThatFailsPartWaySaysSoAndKeepsTheEarlierFile) {
  const std::string earlier = "Delvorin 2.00 Method File\nearlier\n";
  const std::string path = folder_.Write("m.dlv", earlier);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved = SaveMethodFile(a, path);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved);
  EXPECT_EQ(FileBytes(path), earlier);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Failed to write the method file");
  EXPECT_EQ(host.messages[0].caption, "Save Error");
}
#endif

TEST_F(MethodSaveTest, TheBinaryBlockFollowsTheTextWhichEndsAtTheEndOfTextByte) {
  LoadTwoCurves();
  a.Save.SaveAssociatedData = true;
  a.Save.DataAsText = false;
  const std::string path = folder_.Path("bin.dlv");
  ASSERT_TRUE(SaveMethodFile(a, path));
  const std::string file = FileBytes(path);
  const std::string_view text = MethodTextPart(file);
  ASSERT_LT(text.size(), file.size());
  EXPECT_TRUE(text.size() >= 13 && text.substr(text.size() - 13) == "Input bin 1:\n");
  EXPECT_EQ(file[text.size()], '\x1a');
  EXPECT_EQ(Int32At(file, text.size() + 1), a.Store.Raw().CurveCount);
  EXPECT_EQ(Int32At(file, text.size() + 5), a.Store.Raw().Capacity);
  // Count and capacity, then per curve three integers and 20 bytes a point.
  const size_t block = 1 + 8 + 2 * 12 + (6 + 4) * 20;
  EXPECT_EQ(file.size(), text.size() + block);
  EXPECT_NE(file.find("Source: "), std::string::npos);

  // As text: the section instead of the block, and no end-of-text byte anywhere.
  a.Save.DataAsText = true;
  ASSERT_TRUE(SaveMethodFile(a, path));
  const std::string asText = FileBytes(path);
  EXPECT_NE(asText.find("Input data:\n"), std::string::npos);
  EXPECT_EQ(asText.find('\x1a'), std::string::npos);

  // Without the data: the file names its data and holds none.
  a.Save.SaveAssociatedData = false;
  ASSERT_TRUE(SaveMethodFile(a, path));
  const std::string named = FileBytes(path);
  EXPECT_NE(named.find("Data file: "), std::string::npos);
  EXPECT_EQ(named.find("Input "), std::string::npos);
  EXPECT_EQ(named.find('\x1a'), std::string::npos);
}

TEST_F(MethodSaveTest, SavingIsPossibleRightAfterALoadAndNotAfterAReset) {
  EXPECT_FALSE(a.Tools.SaveMethodEnabled);
  EXPECT_FALSE(LoadChosenFile(a, folder_.Path("none.txt")));
  EXPECT_FALSE(a.Tools.SaveMethodEnabled);  // a failed load changes nothing
  const std::string run =
      folder_.Write("run.txt", "081208a Fc=1 - 1_X\t081208a Fc=1 - 1_Y\n0\t1\n1\t2\n2\t3\n3\t4\n");
  ASSERT_TRUE(LoadChosenFile(a, run));
  EXPECT_TRUE(a.Tools.SaveMethodEnabled);
  a.Reset();
  EXPECT_FALSE(a.Tools.SaveMethodEnabled);
}

// The date of the time line, in the form this program writes and in the short forms
// earlier files carry; the reader keeps it for the report.
TEST(MethodSavedDate, IsoAndEarlierShortDatesAreRead) {
  struct Case {
    const char* line;
    const char* date;
  } cases[] = {
      {"08:15:02  2026-12-13", "2026-12-13"},  // as written now
      {"05:50:15  12/13/26", "2026-12-13"},    // month/day/two-digit year
      {"5:50:15 PM  12/13/2026", "2026-12-13"},
      {"05:50:15  1/2/98", "1998-01-02"},
      {"05:50:15  13.12.2026", "2026-12-13"},    // day.month.year
      {"08:15:02  2026-12-13\r", "2026-12-13"},  // a line ended by CR LF
      {"05:50:15  13/12/26", ""},                // no thirteenth month
      {"05:50:15  2026-02-30", ""},
      {"05:50:15", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SavedDateOf(c.line), c.date) << c.line;
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 13;
  t.tm_hour = 8;
  t.tm_min = 5;
  t.tm_sec = 9;
  EXPECT_EQ(SavingTimeText(t), "08:05:09  2026-12-13");
}

TEST_F(MethodSaveTest, ReadingAMethodKeepsTheDateItWasSaved) {
  LoadTwoCurves();
  for (const char* savedAt : {"08:05:09  2026-12-13", "08:05:09  12/13/26"}) {
    const std::string path = folder_.Write("dated.dlv", MethodFileBytes(a, savedAt));
    Analysis b{host};
    b.Reset();
    b.Load.LoadAssociatedData = false;
    ASSERT_TRUE(ReadMethodFile(b, path));
    EXPECT_EQ(b.MethodSavedDate, "2026-12-13") << savedAt;
    ResetAnalysis(b);
    EXPECT_EQ(b.MethodSavedDate, "");
  }
}

}  // namespace
}  // namespace delvorin::testing
