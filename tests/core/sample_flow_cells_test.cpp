/*
 * Checks FirstSampleFlowCell and FlowCellsOfRun over the runs listed below, then checks how
 * opening a page moves its flow-cell tab. Load builds a run from a case: it loads the curves, lays
 * out the injection table, types the amounts, checks a reference button and hides a curve. The
 * same case then drives OpenOnFirstSampleFlowCell, which should put the Affinity and Kinetics tabs
 * on the expected flow cell. A second test moves the tabs by hand and enters pages one at a time
 * through OpenPageOnSampleFlowCell.
 */
#include "core/pages/sample_flow_cells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cell_table.h"
#include "core/flags.h"
#include "core/scheme.h"
#include "support/recording_host.h"
#include "support/synthetic_run.h"

namespace delvorin::testing {
namespace {

// Each case is one run together with the answers it should give.
struct SampleCase {
  const char* why;
  std::vector<std::pair<int, int>> curves;  // flow cell, injection
  std::vector<std::string> amounts;         // the injection table's cells A1, A2, ...
  int reference = 0;                        // the checked reference button, 0 none
  int hiddenCurve = -1;                     // a curve hidden from the analysis
  int first = 0;                            // FirstSampleFlowCell
  std::array<bool, 4> present{};            // FlowCellsOfRun
};

class SampleFlowCellsTest : public ::testing::TestWithParam<SampleCase> {
 protected:
  void Load(const SampleCase& c) {
    std::vector<TestCurve> curves;
    for (auto [fc, injection] : c.curves)
      curves.push_back(SampledCurve(fc, injection, 0.0, 1.0, 4, [](double t) { return t; }));
    ASSERT_TRUE(LoadCurves(a, curves));
    LayoutScheme(a);
    // Amount i is typed into column 1, row i + 1, which are the cells A1, A2 and so on of
    // injections 1, 2 and so on. It goes in after LayoutScheme has laid out the table.
    for (size_t i = 0; i < c.amounts.size(); ++i)
      a.Page.Data.SchemeGrid.UserWrite(1, static_cast<int>(i) + 1, c.amounts[i]);
    RadioButton* refs[] = {&a.Page.Ref.Ref1Button, &a.Page.Ref.Ref2Button, &a.Page.Ref.Ref3Button,
                           &a.Page.Ref.Ref4Button};
    // Reference numbers 1 to 4 pick buttons at index 0 to 3, and 0 leaves every button unchecked.
    if (c.reference > 0) refs[c.reference - 1]->Checked = true;
    // hiddenCurve indexes the loaded curves in the order the case lists them.
    if (c.hiddenCurve >= 0)
      a.Store.Raw().CurveFlags[static_cast<size_t>(c.hiddenCurve)] |= CurveHidden;
  }
  RecordingHost host;
  Analysis a{host};
};

TEST_P(SampleFlowCellsTest, FirstFlowCellWithSamplesAndTheRunsFlowCells) {
  const SampleCase& c = GetParam();
  Load(c);
  EXPECT_EQ(FirstSampleFlowCell(a), c.first) << c.why;
  EXPECT_EQ(FlowCellsOfRun(a), c.present) << c.why;
  // After a load both pages' tabs stand on that flow cell.
  OpenOnFirstSampleFlowCell(a);
  EXPECT_EQ(a.Page.Affinity.FlowCell(), c.first) << c.why;
  EXPECT_EQ(a.Page.Kinetics.FlowCell(), c.first) << c.why;
}

// In the third case the amounts "0" and "d" make injections 1 and 2, both on flow cell 2, a blank
// and a solvent standard. Only injection 3, on flow cell 3, is a sample, so the first sample flow
// cell is 3. Flow cells 2 and 3 are still present in the run.
INSTANTIATE_TEST_SUITE_P(
    Runs, SampleFlowCellsTest,
    ::testing::Values(SampleCase{"a reference on flow cell 1 and samples on the others",
                                 {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}},
                                 {"0", "1u"},
                                 1,
                                 -1,
                                 2,
                                 {true, true, true, true}},
                      SampleCase{"without a reference flow cell 1 holds samples",
                                 {{1, 1}, {2, 1}, {1, 2}, {2, 2}},
                                 {"0", "1u"},
                                 0,
                                 -1,
                                 1,
                                 {true, true, false, false}},
                      SampleCase{"blanks and solvent standards are no samples",
                                 {{2, 1}, {2, 2}, {3, 3}},
                                 {"0", "d", "50n"},
                                 0,
                                 -1,
                                 3,
                                 {false, true, true, false}},
                      SampleCase{"a hidden sample curve does not count",
                                 {{2, 1}, {3, 2}},
                                 {"1u", "2u"},
                                 0,
                                 0,
                                 3,
                                 {false, true, true, false}},
                      SampleCase{
                          "with no amounts yet: the first flow cell that is not the reference",
                          {{1, 1}, {3, 1}},
                          {},
                          1,
                          -1,
                          3,
                          {true, false, true, false}},
                      SampleCase{"a run of one flow cell",
                                 {{2, 1}, {2, 2}},
                                 {},
                                 0,
                                 -1,
                                 2,
                                 {false, true, false, false}}));

// On entering a page: a chosen flow cell that has samples stays; one that has none (the
// reference) gives way to the first that has.
TEST(SampleFlowCellsPageTest, EnteringAPageLeavesASampleFlowCellChosenByTheUser) {
  RecordingHost host;
  Analysis a{host};
  std::vector<TestCurve> curves;
  for (int fc = 1; fc <= 4; ++fc)
    curves.push_back(SampledCurve(fc, 1, 0.0, 1.0, 4, [](double t) { return t; }));
  ASSERT_TRUE(LoadCurves(a, curves));
  LayoutScheme(a);
  // Only injection 1 gets an amount, so each flow cell's curve is a sample except flow cell 1,
  // which becomes the reference.
  a.Page.Data.SchemeGrid.UserWrite(1, 1, "1u");
  a.Page.Ref.Ref1Button.Checked = true;
  struct Step {
    PageId page;
    int chosen;    // the tab's flow cell before the page is entered
    int expected;  // and after
  };
  // Choosing flow cell 1, the reference, moves the tab to 2. Choosing flow cell 3 or 4 keeps it.
  for (const Step& s : {Step{PageId::Kinetics, 1, 2}, Step{PageId::Kinetics, 3, 3},
                        Step{PageId::Affinity, 1, 2}, Step{PageId::Affinity, 4, 4}}) {
    ListBox& tabs =
        s.page == PageId::Kinetics ? a.Page.Kinetics.KinFcTab : a.Page.Affinity.FitFcTab;
    // ItemIndex counts from 0, so flow cell n is item n - 1.
    tabs.ItemIndex = s.chosen - 1;
    OpenPageOnSampleFlowCell(a, s.page);
    EXPECT_EQ(tabs.ItemIndex + 1, s.expected) << static_cast<int>(s.page) << " " << s.chosen;
  }
  // Pages without flow-cell tabs are left alone.
  a.Page.Kinetics.KinFcTab.ItemIndex = 0;
  // The Result page has no flow-cell tab, so the Kinetics tab stays on the reference flow cell.
  OpenPageOnSampleFlowCell(a, PageId::Result);
  EXPECT_EQ(a.Page.Kinetics.KinFcTab.ItemIndex, 0);
}

}  // namespace
}  // namespace delvorin::testing
