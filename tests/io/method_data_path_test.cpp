// The data file a method names is found from the method's own place, whatever the working
// folder: named relative to the method (absolute besides when outside its folder) and
// looked for beside it first.
#include "io/method_data_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/analysis.h"
#include "io/load_data_file.h"
#include "io/method_file.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

namespace fs = std::filesystem;

TEST(MethodDataPath, TheDataAreNamedRelativeToTheMethod) {
  struct Case {
    std::string key, data, method, lines;
  };
  const Case cases[] = {
      {"Data file", "/p/run.txt", "/p/m.dlv", "Data file: run.txt\n"},
      {"Data file", "/p/sub/run.txt", "/p/m.dlv", "Data file: sub/run.txt\n"},
      {"Data file", "/p/data/run.txt", "/p/methods/m.dlv",
       "Data file: ../data/run.txt\nAbsolute path: /p/data/run.txt\n"},
      {"Source", "/p/./data/../run.txt", "/p/q/m.dlv",
       "Source: ../run.txt\nAbsolute path: /p/run.txt\n"},
      // Nothing shared but the root: the absolute path alone.
      {"Data file", "/p/run.txt", "/q/m.dlv", "Data file: /p/run.txt\n"},
      // No method place: as loaded.
      {"Data file", "data/run.txt", "", "Data file: data/run.txt\n"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendDataPathLines(out, c.key, c.data, c.method);
    EXPECT_EQ(out, c.lines) << c.data << " from " << c.method;
  }
  EXPECT_EQ(AbsolutePathLine("H\nt\n\nData file: ../r.txt\nAbsolute path: /p/r.txt\nZero: 1\t2\n"),
            "/p/r.txt");
  EXPECT_EQ(AbsolutePathLine("H\nt\n\nData file: r.txt\n"), "");
}

// Makes the working folder the given one while it lives.
class WorkingFolder {
 public:
  explicit WorkingFolder(const fs::path& folder) : old_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~WorkingFolder() { fs::current_path(old_); }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  fs::path old_;
};

// A titled pair table of one curve with n points.
std::string RunText(int n) {
  std::string text = "081208a Fc=1 - 1_X\t081208a Fc=1 - 1_Y\n";
  for (int i = 0; i < n; ++i) text += std::to_string(i) + "\t" + std::to_string(i % 7) + "\n";
  return text;
}

class MethodDataPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two projects of the same layout, whose runs differ in length.
    for (const char* p : {"A/data", "A/methods", "B/data", "B/methods", "C"})
      fs::create_directories(folder_.Path(p));
    folder_.Write("A/data/run.txt", RunText(300));
    folder_.Write("B/data/run.txt", RunText(150));
  }

  // The points of the first curve the method brings with "Load associated data" (0 when
  // none), read from the working folder cwd.
  int PointsLoaded(const std::string& method, const std::string& cwd) {
    const WorkingFolder here(folder_.Path(cwd));
    RecordingHost host;
    Analysis b(host);
    b.Reset();
    b.Load.LoadAssociatedData = true;
    if (!LoadDataFile(b, method, true) || !b.DataLoaded) return 0;
    return b.Store.Raw().PointCount[0];
  }

  ScratchFolder folder_{"delvorin_data_path"};
};

TEST_F(MethodDataPathTest, AMethodLoadsItsOwnDataFromAnyWorkingFolder) {
  {
    // Loaded and saved with paths relative to the working folder, as a batch run names them.
    const WorkingFolder here(folder_.Path("A"));
    RecordingHost host;
    Analysis a(host);
    a.Reset();
    ASSERT_TRUE(LoadDataFile(a, "data/run.txt", true));
    ASSERT_TRUE(SaveMethodFile(a, "methods/m.dlv"));
  }
  const std::string method = folder_.Path("A/methods/m.dlv");
  EXPECT_NE(FileBytes(method).find("Data file: ../data/run.txt\n"), std::string::npos);
  for (const char* cwd : {"A", "B", "B/methods", "C"})
    EXPECT_EQ(PointsLoaded(method, cwd), 300) << "from " << cwd;
  // Named relative to the working folder, from a folder of the other project.
  EXPECT_EQ(PointsLoaded("../A/methods/m.dlv", "B"), 300);

  // Copied away without its data: the absolute path finds them.
  fs::copy_file(method, folder_.Path("C/m.dlv"));
  EXPECT_EQ(PointsLoaded(folder_.Path("C/m.dlv"), "B"), 300);
}

TEST_F(MethodDataPathTest, EarlierMethodsReadAsBefore) {
  // An earlier batch run named the data relative to its working folder.
  const std::string method = folder_.Write("A/methods/old.dlv",
                                           "Delvorin 2.00 Method File\n12:00  1/1/26\n\n"
                                           "Data file: data/run.txt\n");
  EXPECT_EQ(PointsLoaded(method, "A"), 300);
  // The bundled example names its data by name alone, beside it.
  const std::string example = std::string(DELVORIN_SOURCE_DIR) + "/examples/example_run.dlv";
  EXPECT_GT(PointsLoaded(example, "C"), 0);
}

}  // namespace
}  // namespace delvorin::testing
