// Result files through the loader: what the file says about the run (instrument, samples,
// temperature, flow rate) reaches the analysis only when the whole file was read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/analysis.h"
#include "core/pages/compound_page.h"
#include "io/compound_builder.h"
#include "io/load_data_file.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

std::string Segment(double first, const std::vector<float>& y) {
  std::string s(48 + 4 * y.size(), '\0');
  std::memcpy(&s[8], &first, 8);
  const double step = 1.0;
  std::memcpy(&s[16], &step, 8);
  const auto n = static_cast<int32_t>(y.size());
  std::memcpy(&s[40], &n, 4);
  std::memcpy(&s[44], y.data(), 4 * y.size());
  return s;
}

// A four-flow-cell run of two cycles on flow cells 1 and 2. Returns the second cycle's
// second curve, for damaging.
int FourFlowCellRun(CompoundBuilder& b, const std::string& spotOrT100 = "T100") {
  b.Stream("Environment", "ProcessingUnit=" + spotOrT100 + "\n");
  b.Stream("FileTag", "ConcUnit=nM");
  int last = 0;
  for (int n = 1; n <= 2; ++n) {
    const int cycle = b.Storage("_Cycle " + std::to_string(n));
    b.Stream("EventLog", "2\nF0;13;t37\nF0;28;f30\n", cycle);
    for (int fc = 1; fc <= 2; ++fc) {
      last = b.Storage("_Curve " + std::to_string(fc), cycle);
      b.Stream("Segment 1", Segment(0, {1, 2, 3, 4}), last);
      b.Stream("Labels", "Fc=" + std::to_string(fc) + "\n", last);
      b.Stream("\x03Keywords",
               "Spot=" + std::to_string(fc) + "\nName=Cpd\nConc=" + std::to_string(n * 100) +
                   "\nSample_1_Sample=Cpd\nSample_1_Conc#=" + std::to_string(n * 100) +
                   "\nSample_1_MW#=420\n",
               last);
    }
  }
  return last;
}

class ResultFileLoad : public ::testing::Test {
 protected:
  void SetUp() override { a.Reset(); }
  ScratchFolder folder{"delvorin_result_load"};
  RecordingHost host;
  Analysis a{host};
};

TEST_F(ResultFileLoad, AReadFileSetsTheInstrumentTheRunConditionsAndTheSamples) {
  CompoundBuilder b;
  FourFlowCellRun(b);
  ASSERT_TRUE(LoadChosenFile(a, folder.Write("run.blr", b.Build())));
  EXPECT_EQ(a.InstrumentMode, 2);
  EXPECT_EQ(a.Temperature, 37.0);
  EXPECT_EQ(a.FlowRate, 30.0);
  EXPECT_EQ(a.Page.Data.SchemeGrid.Text(1, 1), "100n");
  EXPECT_EQ(a.Page.Data.SchemeGrid.Text(1, 2), "200n");
  EXPECT_EQ(a.Page.Compound.AnalyteName(1), "Cpd");
  EXPECT_EQ(a.Page.Compound.CompoundGrid.Text(2, 1), "420");
  EXPECT_EQ(a.Store.Info().Injection, (std::vector<int>{1, 1, 2, 2}));
  EXPECT_EQ(a.FcListBox.Items.front(), "All Fc");

  // A spot instrument's file relabels the flow cells as spots.
  CompoundBuilder spots;
  FourFlowCellRun(spots, "S51");
  ASSERT_TRUE(LoadChosenFile(a, folder.Write("spots.blr", spots.Build())));
  EXPECT_EQ(a.InstrumentMode, 1);
  EXPECT_EQ(a.FcListBox.Items.front(), "All Spot");
}

TEST_F(ResultFileLoad, ADamagedFileChangesNothingEvenAfterItsFirstCyclesWereRead) {
  CompoundBuilder first;
  FourFlowCellRun(first);
  ASSERT_TRUE(LoadChosenFile(a, folder.Write("run.blr", first.Build())));
  a.Page.Data.SchemeGrid.UserWrite(1, 1, "8n");
  a.Temperature = 25.0;
  a.FlowRate = 5.0;
  a.InstrumentMode = 0;
  const std::vector<int32_t> points = a.Store.Raw().PointCount;

  // The last curve's segment claims more bytes than the file has: met only when the last
  // curve is read, after the first cycle's sample was taken.
  CompoundBuilder b;
  const int last = FourFlowCellRun(b, "S51");
  std::string image = b.Build();
  CompoundBuilder::Put32(image, b.EntryOffset(last + 1) + 120, 0x7FFFFFFF);
  for (const bool clear : {false, true}) {
    a.Load.ClearMethod = clear;
    host.messages.clear();
    EXPECT_FALSE(LoadChosenFile(a, folder.Write("bad.blr", image)));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "A stream is longer than the file");
    EXPECT_EQ(host.messages[0].caption, "OLE Error");
    EXPECT_EQ(a.InstrumentMode, 0);
    EXPECT_EQ(a.Temperature, 25.0);
    EXPECT_EQ(a.FlowRate, 5.0);
    EXPECT_EQ(a.Page.Data.SchemeGrid.Text(1, 1), "8n");
    EXPECT_EQ(a.Store.Raw().PointCount, points);
    EXPECT_EQ(a.WindowCaption(), "Delvorin - run");
  }
}

}  // namespace
}  // namespace delvorin::testing
