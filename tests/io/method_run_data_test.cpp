// The data a method brings: from inside the file (and what happens when that copy is
// damaged), or from the data file it names, found beside the method or chosen by the user.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>

#include "core/analysis.h"
#include "core/flags.h"
#include "io/load_data_file.h"
#include "io/method_test_support.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

// Answers the open dialog with a chosen path (or a cancel) and keeps the name it showed.
class PresetNameHost : public RecordingHost {
 public:
  std::optional<std::string> ChooseOpenFile(std::string_view caption, std::string_view typeName,
                                            std::string_view pattern,
                                            std::string_view presetName) override {
    dialogs.push_back(std::string(caption) + "|" + std::string(typeName) + "|" +
                      std::string(pattern) + "|" + std::string(presetName));
    return choice;
  }
  std::optional<std::string> choice;
  std::vector<std::string> dialogs;
};

// Two injections on flow cells 1 and 2, three points each.
std::string TwoInjectionRun() {
  std::string text;
  for (int cycle = 1; cycle <= 2; ++cycle)
    for (int fc = 1; fc <= 2; ++fc) {
      const std::string title = "081208a Fc=" + std::to_string(fc) + " - " + std::to_string(cycle);
      text += (text.empty() ? "" : "\t") + title + "_X\t" + title + "_Y";
    }
  text += "\n0\t1\t0\t2\t0\t3\t0\t4\n1\t1.5\t1\t2.5\t1\t3.5\t1\t4.5\n2\t2\t2\t3\t2\t4\t2\t5\n";
  return text;
}

const char* kHeader = "Delvorin 2.00 Method File\n12:00:00  01/02/2026\n\n";

class MethodDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a.Reset();
    a.Load.LoadAssociatedData = true;
  }
  std::string Method(const std::string& name, const std::string& lines) {
    return folder.Write(name, kHeader + lines);
  }
  std::string Only() const { return host.messages.size() == 1 ? host.messages[0].text : ""; }

  ScratchFolder folder{"delvorin_method_data"};
  PresetNameHost host;
  Analysis a{host};
};

TEST_F(MethodDataTest, ARelativeDataFileNameIsFoundBesideTheMethodAfterAMove) {
  std::filesystem::create_directories(folder.Path("runs"));
  const std::string run = folder.Write("runs/small.txt", TwoInjectionRun());
  Method("runs/m.dlv", "Data file: small.txt\n\nZero: 0\t1\n\nTime zero: 002\t0.5\n");
  // The folder holding both files moves; an absolute name inside it still finds its file.
  std::filesystem::rename(folder.Path("runs"), folder.Path("moved"));
  Method("moved/abs.dlv", "Data file: " + run + "\n");
  ASSERT_TRUE(LoadChosenFile(a, folder.Path("moved/m.dlv")));
  EXPECT_TRUE(host.questions.empty());
  ASSERT_TRUE(a.DataLoaded);
  EXPECT_EQ(a.Store.RawCurveCount(), 4);
  EXPECT_EQ(a.DataFilePath, folder.Path("moved/small.txt"));
  EXPECT_TRUE(a.Switch.Zero);
  EXPECT_EQ(a.Store.Info().AutoAlign[1], 0);
  EXPECT_EQ(a.Store.Info().InjectionTime[1], 0.5);
  EXPECT_EQ(a.WindowCaption(), "Delvorin - small");

  a.Reset();
  a.Load.LoadAssociatedData = true;
  ASSERT_TRUE(LoadChosenFile(a, folder.Path("moved/abs.dlv")));
  EXPECT_TRUE(a.DataLoaded);
  EXPECT_TRUE(host.questions.empty());
}

TEST_F(MethodDataTest, AMissingDataFileIsAskedForAndNoLeavesNoData) {
  const std::string method = Method("m.dlv",
                                    "Data file: C:\\runs\\gone.txt\n\nZero: 0\t1\n\n"
                                    "Time zero: 001\t3\nHide: 1\n0\n\n");
  // The data asked for did not come: a failed load, with the method's settings read.
  EXPECT_FALSE(LoadChosenFile(a, method));
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0],
            "Unable to open the data file\nC:\\runs\\gone.txt\nDo you want to try and find it?");
  EXPECT_TRUE(host.dialogs.empty());
  EXPECT_FALSE(a.DataLoaded);
  EXPECT_FALSE(a.Store.Raw().Allocated());
  EXPECT_TRUE(a.Switch.Zero);  // the settings are read all the same

  // Yes, and a cancelled dialog: no more questions.
  a.Reset();
  a.Load.LoadAssociatedData = true;
  host.questions.clear();
  host.answers = {true};
  EXPECT_FALSE(LoadChosenFile(a, method));
  EXPECT_EQ(host.questions.size(), 1u);
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialogs[0], "Open|All files|*.*|gone.txt");
  EXPECT_FALSE(a.DataLoaded);

  // Yes twice with a file that does not load.
  a.Reset();
  a.Load.LoadAssociatedData = true;
  host.questions.clear();
  host.answers = {true, true};
  host.choice = folder.Write("empty.txt", "");
  const std::string good = folder.Write("found.txt", TwoInjectionRun());
  EXPECT_FALSE(LoadChosenFile(a, method));
  EXPECT_EQ(host.questions.size(), 3u);  // asked again until the No
  EXPECT_EQ(host.dialogs.size(), 3u);
  EXPECT_FALSE(a.DataLoaded);
  a.Reset();
  a.Load.LoadAssociatedData = true;
  host.questions.clear();
  host.answers = {true};
  host.choice = good;
  ASSERT_TRUE(LoadChosenFile(a, method));
  EXPECT_EQ(host.questions.size(), 1u);
  ASSERT_TRUE(a.DataLoaded);
  EXPECT_EQ(a.DataFilePath, good);
  // Lines that need the data act on the data loaded.
  EXPECT_EQ(a.Store.Info().InjectionTime[0], 3.0);
  EXPECT_TRUE(IsHidden(a.Store.Raw().CurveFlags[0]));
}

TEST_F(MethodDataTest, ADataFileLineLoadsNothingWithoutLoadAssociatedData) {
  folder.Write("small.txt", TwoInjectionRun());
  a.Load.LoadAssociatedData = false;
  ASSERT_TRUE(LoadChosenFile(a, Method("m.dlv", "Data file: small.txt\nHide: 1\n0\n")));
  EXPECT_FALSE(a.DataLoaded);
  EXPECT_FALSE(a.Store.Raw().Allocated());
  EXPECT_TRUE(host.questions.empty());
}

TEST_F(MethodDataTest, AMethodNamingAMethodLoadsNoData) {
  const std::string self = Method("self.dlv", "Data file: self.dlv\n");
  EXPECT_FALSE(LoadChosenFile(a, self));
  EXPECT_FALSE(a.DataLoaded);
  EXPECT_EQ(host.questions.size(), 1u);
}

TEST_F(MethodDataTest, SourceOnlyNamesTheDataFile) {
  folder.Write("small.txt", TwoInjectionRun());
  // "Load associated data" asked for curves the method does not hold: a failed load.
  EXPECT_FALSE(LoadChosenFile(a, Method("m.dlv", "Source: small.txt\n")));
  EXPECT_FALSE(a.DataLoaded);
  // The name stands for the file beside the method, which a later save names again.
  EXPECT_EQ(a.DataFilePath, folder.Path("small.txt"));
  EXPECT_EQ(a.WindowCaption(), "Delvorin - small");
}

// Hide lines, a Time zero line for curve 000 or beyond the loaded curves, and the injection
// table following the hidden curves.
TEST_F(MethodDataTest, HideAndTimeZeroActOnLoadedCurvesOnly) {
  folder.Write("small.txt", TwoInjectionRun());
  ASSERT_TRUE(LoadChosenFile(a, Method("m.dlv",
                                       "Data file: small.txt\nRows: 2\nCols: 1\nGrid:\n 1\n 2\n\n"
                                       "Align: 0\t1\nTime zero: 000\t7\nTime zero: 005\t7\n\n"
                                       "Hide: 3\n0 3\n9\n\n")));
  EXPECT_TRUE(host.messages.empty()) << host.messages[0].text;
  for (int c = 0; c < 4; ++c) EXPECT_EQ(a.Store.Info().AutoAlign[static_cast<size_t>(c)], 1);
  const StageBuffer& raw = a.Store.Raw();
  EXPECT_TRUE(IsHidden(raw.CurveFlags[0]) && IsHidden(raw.CurveFlags[3]));
  EXPECT_FALSE(IsHidden(raw.CurveFlags[1]) || IsHidden(raw.CurveFlags[2]));
  // Injection 1 has curves 0 (hidden) and 1 (shown): its cell stays shown.
  EXPECT_FALSE(a.Page.Data.SchemeGrid.Hidden(1, 1));

  a.Reset();
  a.Load.LoadAssociatedData = true;
  ASSERT_TRUE(LoadChosenFile(a, Method("m2.dlv",
                                       "Data file: small.txt\nRows: 2\nCols: 1\n"
                                       "Grid:\n 1\n 2\n\nHide: 2\n2 3\n\n")));
  EXPECT_TRUE(a.Page.Data.SchemeGrid.Hidden(1, 2));
  EXPECT_TRUE(a.Page.Compound.AnalyteSchemeGrid.Blocked(1, 2));
  EXPECT_FALSE(a.Page.Data.SchemeGrid.Hidden(1, 1));
}

TEST_F(MethodDataTest, AHideLineWithFewerNumbersThanItsCountStopsAtTheNextSetting) {
  folder.Write("small.txt", TwoInjectionRun());
  ASSERT_TRUE(LoadChosenFile(a, Method("m.dlv", "Data file: small.txt\nHide: 5\n1\nZero: 0\t1\n")));
  EXPECT_TRUE(IsHidden(a.Store.Raw().CurveFlags[1]));
  EXPECT_TRUE(a.Switch.Zero);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].caption, "Load Method");
  EXPECT_NE(host.messages[0].text.find("Hide: 5"), std::string::npos);
}

TEST_F(MethodDataTest, AtMostTenUnreadableLinesAreListed) {
  std::string lines;
  for (int i = 0; i < 12; ++i) lines += "Zero: " + std::to_string(i) + "\n";
  a.Load.LoadAssociatedData = false;  // the settings alone
  ASSERT_TRUE(LoadChosenFile(a, Method("m.dlv", lines)));
  ASSERT_EQ(host.messages.size(), 1u);
  const std::string& text = host.messages[0].text;
  EXPECT_EQ(text.rfind("Some lines of the method file could not be read; their settings keep "
                       "their start values:\nline 4: Zero: 0",
                       0),
            0u);
  EXPECT_NE(text.find("line 13: Zero: 9"), std::string::npos);
  EXPECT_EQ(text.find("Zero: 10"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 4), "\n...");
}

}  // namespace
}  // namespace delvorin::testing
