// Loading the real assay-array run through the Load button's road: what the pages show.
#include <gtest/gtest.h>

#include <string>

#include "core/analysis.h"
#include "io/load_data_file.h"
#include "support/recording_host.h"

namespace delvorin::testing {
namespace {

TEST(XmlSeriesLoad, RealRunFillsTheInjectionTableByStepAndSensor) {
  RecordingHost host;
  Analysis a{host};
  a.Reset();
  const std::string path =
      std::string(DELVORIN_SOURCE_DIR) + "/examples/real/pykingenie-octet-frd/230309_001.frd";
  ASSERT_TRUE(LoadChosenFile(a, path));
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(a.LoadedReader, "ReadNumberedXmlFiles");
  EXPECT_EQ(a.Store.Raw().CurveCount, 72);
  EXPECT_EQ(a.Page.Data.Rows(), 8);
  const CellTable& conc = a.Page.Data.SchemeGrid;
  ASSERT_EQ(conc.ColCount(), 10);  // the title column and nine association steps
  ASSERT_EQ(conc.RowCount(), 9);
  // The files give the amounts in ug/ml and no molecular weight: the table says so.
  EXPECT_EQ(a.ConcentrationUnit, "\xC2\xB5g/ml");
  EXPECT_EQ(conc.Text(1, 1), "130 \xC2\xB5g/ml");
  EXPECT_EQ(conc.Text(9, 7), "1 \xC2\xB5g/ml");
  EXPECT_EQ(conc.Text(2, 8), "0 \xC2\xB5g/ml");
  const CompoundPage& compounds = a.Page.Compound;
  ASSERT_EQ(compounds.AnalyteCount(), 3);
  EXPECT_EQ(compounds.AnalyteName(1), "wt");
  EXPECT_EQ(compounds.AnalyteName(2), "mut");
  EXPECT_EQ(compounds.AnalyteName(3), "wt dtt 2.5 mM");
  const CurveInfo& info = a.Store.Info();
  EXPECT_DOUBLE_EQ(info.Concentration[1], 69.2e-6);  // sensor B1, association 1 (g/ml)
  EXPECT_EQ(info.Concentration[15], 0.0);            // sensor H1, association 2: buffer
  EXPECT_EQ(info.Analyte[8], 2);                     // association 2 is "mut"
  EXPECT_EQ(info.Analyte[71], 3);
  EXPECT_EQ(a.WindowCaption(), "Delvorin - 230309_001");
}

}  // namespace
}  // namespace delvorin::testing
