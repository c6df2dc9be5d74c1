// The analyte table after merging files into the loaded run: a row the analysis already
// has is never repeated, and the merged curves name the rows they belong to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/analysis.h"
#include "core/load_services.h"
#include "core/scheme.h"
#include "io/load_data_file.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

// A headed-pair table of the given number of curves (one injection each), no sample names.
std::string HeadedPairsText(int curves) {
  std::string text;
  for (int c = 0; c < curves; ++c) text += std::string(c ? "\t" : "") + "Time\tResponse";
  text += "\n";
  for (int j = 0; j < 4; ++j) {
    for (int c = 0; c < curves; ++c)
      text += (c ? "\t" : "") + std::to_string(j) + "\t" + std::to_string(c + j * 0.5);
    text += "\n";
  }
  return text;
}

// A one-curve measurement series file whose association names its sample.
std::string NamedSample(const std::string& sample) {
  return "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><ExperimentResults>"
         "<ExperimentInfo/><KineticsData><Step><StepType>BASELINE</StepType>"
         "<DataPoint><SensorTime>0</SensorTime><nshift>0</nshift></DataPoint></Step>"
         "<Step><StepType>ASSOC</StepType><CommonData><SampleID>" +
         sample +
         "</SampleID><MolarConcentration>250</MolarConcentration>"
         "<MolarConcUnits>nM</MolarConcUnits></CommonData>"
         "<DataPoint><SensorTime>1</SensorTime><nshift>10</nshift></DataPoint>"
         "<DataPoint><SensorTime>2</SensorTime><nshift>18</nshift></DataPoint></Step>"
         "</KineticsData></ExperimentResults>";
}

class MergeAnalytes : public ::testing::Test {
 protected:
  void SetUp() override { a.Reset(); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int row = 1; row <= a.Page.Compound.AnalyteCount(); ++row)
      names.push_back(a.Page.Compound.AnalyteName(row));
    return names;
  }
  std::vector<int> AnalytesOfInjections() const {
    std::vector<int> analytes;
    int m = 0;
    for (int n : a.Store.Info().Injection) m = std::max(m, n);
    for (int n = 1; n <= m; ++n) analytes.push_back(AnalyteOfInjection(a, n));
    return analytes;
  }
  bool Merge(const std::string& name, const std::string& content, bool clearMethod = false) {
    a.Load.Merge = true;
    a.Load.ClearMethod = clearMethod;
    return LoadChosenFile(a, folder_.Write(name, content));
  }

  ScratchFolder folder_{"delvorin_merge_analytes"};
  RecordingHost host;
  Analysis a{host};
};

TEST_F(MergeAnalytes, FilesWithoutSampleNamesStayOneAnalyte) {
  ASSERT_TRUE(LoadChosenFile(a, folder_.Write("sensor1.txt", HeadedPairsText(1))));
  for (int file = 2; file <= 5; ++file)
    ASSERT_TRUE(Merge("sensor" + std::to_string(file) + ".txt", HeadedPairsText(1)));
  EXPECT_EQ(a.Store.Raw().CurveCount, 5);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Analyte 1"}));
  EXPECT_EQ(AnalytesOfInjections(), (std::vector<int>{1, 1, 1, 1, 1}));
  EXPECT_EQ(a.AnalyteListBox.Items.size(), 2u);
}

// The loaded run has two named analytes (injection 1 "Drug", 2 "Other"); a second file is
// merged, with or without a fresh method, bringing no names, a known name or a new one.
TEST_F(MergeAnalytes, RowsTheMergedFileDoesNotBringAreNotRepeated) {
  struct File {
    const char* name;
    std::string content;
  };
  struct Case {
    const char* what;
    File file;
    bool clearMethod;
    std::vector<std::string> names;
    std::vector<int> analytes;  // of injections 1, 2, ...
  };
  const File plain{"more.txt", HeadedPairsText(2)};
  const File drug{"known_001.xml", NamedSample("Drug")},
      other{"known_001.xml", NamedSample("Other")};
  const File third{"new_001.xml", NamedSample("Third")};
  const std::vector<Case> cases = {
      {"no names", plain, false, {"Drug", "Other"}, {1, 2, 1, 2}},
      {"no names, fresh method", plain, true, {"Drug", "Other", "Analyte 1"}, {1, 2, 3, 3}},
      {"a known name", other, false, {"Drug", "Other"}, {1, 2, 2}},
      {"a known name, fresh method", drug, true, {"Drug", "Other"}, {1, 2, 1}},
      {"a new name", third, false, {"Drug", "Other", "Third"}, {1, 2, 3}},
      {"a new name, fresh method", third, true, {"Drug", "Other", "Third"}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    a.Reset();
    a.Load.ClearMethod = false;
    ASSERT_TRUE(LoadChosenFile(a, folder_.Write("run.txt", HeadedPairsText(2))));
    SetSchemeEntry(a, 1, "Drug", "250", "4n");
    SetSchemeEntry(a, 2, "Other", "", "5n");
    ASSERT_TRUE(Merge(c.file.name, c.file.content, c.clearMethod)) << c.what;
    EXPECT_EQ(Names(), c.names) << c.what;
    EXPECT_EQ(AnalytesOfInjections(), c.analytes) << c.what;
    // The kept rows keep their weights; the loaded run's injections their amounts.
    EXPECT_EQ(a.Page.Compound.CompoundGrid.Text(kCompoundWeight, 1), "250") << c.what;
    EXPECT_DOUBLE_EQ(ConcentrationOfInjection(a, 2), 5e-9) << c.what;
    EXPECT_EQ(a.AnalyteListBox.Items.size(), c.names.size() + 1) << c.what;
  }
}

}  // namespace
}  // namespace delvorin::testing
