// Loading comma-separated tables through the loader: the dilution series of a headed
// table's response titles reaches the injection scheme without typing, and only then.
#include <gtest/gtest.h>

#include "core/analysis.h"
#include "fit/number_text.h"
#include "io/load_data_file.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

const std::string kHuhnCr3022 = std::string(DELVORIN_SOURCE_DIR) +
                                "/examples/real/huhn2023-spr-aligned/"
                                "Data_FC4_141022_Protein03_CR3022_Ligand-RBD-10.1_aligned.csv";

class CommaLoad : public ::testing::Test {
 protected:
  void SetUp() override { a.Reset(); }
  const std::string& Cell(int injection) const {
    return a.Page.Data.SchemeGrid.Text(1, injection);  // one column while Rows >= injections
  }

  ScratchFolder folder_{"delvorin_comma_load"};
  RecordingHost host;
  Analysis a{host};
};

TEST_F(CommaLoad, DilutionSeriesTitlesFillTheSchemeAndReachTheCurves) {
  ASSERT_TRUE(LoadChosenFile(a, kHuhnCr3022));
  EXPECT_EQ(a.LoadedReader, "ReadCommaHeadedPairs");
  EXPECT_EQ(a.Store.Info().FlowCell, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(Cell(1), FormatConcentrationExp(1.25e-9));
  EXPECT_EQ(Cell(2), FormatConcentrationExp(2.5e-9));
  EXPECT_EQ(Cell(3), FormatConcentrationExp(5e-9));
  for (int c = 0; c < 3; ++c)
    EXPECT_DOUBLE_EQ(a.Store.Info().Concentration[static_cast<size_t>(c)], 1.25e-9 * (1 << c));
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(CommaLoad, TitlesThatNameNoAmountKeepTheSchemeTheUserTyped) {
  ASSERT_TRUE(LoadChosenFile(a, kHuhnCr3022));
  a.Page.Data.SchemeGrid.SetText(1, 1, "7n");
  a.Page.Data.SchemeGrid.SetText(1, 2, "14n");
  // The same method on a second run whose titles name no amounts.
  const std::string other =
      folder_.Write("other.csv", "Time,Response,Time,Response\r\n0,1,0,2\r\n1,2,1,3\r\n");
  ASSERT_TRUE(LoadChosenFile(a, other));
  EXPECT_EQ(Cell(1), "7n");
  EXPECT_EQ(Cell(2), "14n");
  EXPECT_DOUBLE_EQ(a.Store.Info().Concentration[1], 14e-9);
  // A file that is refused leaves the scheme and the curves as they were.
  const std::string refused = folder_.Write("nls.csv", "Cycle,Channel,Analyte\r\n1,2,3\r\n");
  EXPECT_FALSE(LoadChosenFile(a, refused));
  EXPECT_EQ(Cell(1), "7n");
  EXPECT_EQ(a.Store.Raw().CurveCount, 2);
  EXPECT_EQ(a.DataFilePath, other);
}

TEST_F(CommaLoad, MergingATableWithoutAmountsKeepsTheSchemeOfTheLoadedRun) {
  ASSERT_TRUE(LoadChosenFile(a, kHuhnCr3022));
  a.Page.Data.SchemeGrid.SetText(1, 1, "d");
  a.Page.Data.SchemeGrid.SetText(1, 2, "0");
  a.Load.Merge = true;
  const std::string more = folder_.Write("more.csv", "Time,Response\r\n0,1\r\n1,2\r\n");
  ASSERT_TRUE(LoadChosenFile(a, more));
  ASSERT_EQ(a.Store.Raw().CurveCount, 4);
  EXPECT_EQ(a.Store.Info().Injection, (std::vector<int>{1, 2, 3, 4}));
  // The loaded run's cells stay as typed; the amounts of its titles are not written back.
  EXPECT_EQ(Cell(1), "d");
  EXPECT_EQ(Cell(2), "0");
  EXPECT_EQ(Cell(3), FormatConcentrationExp(5e-9));
}

}  // namespace
}  // namespace delvorin::testing
