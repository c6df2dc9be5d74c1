// Sensorgram graphs written as the keyed table (with and without the simulation column)
// and as the titled pair table, and read back through the loader.
#include <gtest/gtest.h>

#include <cmath>

#include "core/stages/zero_crop.h"
#include "fit/kinetic_record.h"
#include "io/graph_export.h"
#include "io/load_data_file.h"
#include "support/hand_result.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

// Points with more decimals than the export keeps, so that the round trip shows its rounding.
const std::vector<double> kLongX = {0.0, 30.123456, 80.5, 100.25};
const std::vector<double> kLongY = {-1.234567, 20.000049, 16.78901, 13.5};
const std::vector<double> kShortX = {0.0, 1.5};
const std::vector<double> kShortY = {2.5, 3.25};
constexpr double kPatternStep = 0.5e-4;  // "0.00##" keeps four decimals

class SensorgramExport : public ResultExportTest {
 protected:
  void SetUp() override {
    ResultExportTest::SetUp();
    TestCurve c0{2, 1, 1.23456e-7, {0}, {0}};
    TestCurve c1{2, 2, 2e-7, {0}, {0}};
    TestCurve c2{3, 3, 5e-9, {0}, {0}};
    ASSERT_TRUE(LoadCurves(a, {c0, c1, c2}));
    a.Store.Raw().CurveFlags[1] |= CurveHidden;  // an injection hidden since the page was built
    long_ = AddSensorgram(0, kLongX, kLongY);
    hidden_ = AddSensorgram(1, {0.0}, {9.0});
    short_ = AddSensorgram(2, kShortX, kShortY);
    BuildResult();
    graph_ = AddGraph(ResultKind::Sensorgram, {long_, hidden_, short_});
    a.Page.Dmso.InjEndBox.Text = "65";
    a.FlowRate = 30;
  }

  // Writes the text, loads it into a fresh analysis and returns that analysis' store.
  const CurveStore& Reload(const std::string& text) {
    const std::string path = folder_.Write("export.txt", text);
    reloaded_.Reset();
    EXPECT_TRUE(LoadDataFile(reloaded_, path, true)) << text;
    return reloaded_.Store;
  }

  static void ExpectPoints(const CurveStore& store, int c, const std::vector<double>& x,
                           const std::vector<double>& y) {
    const StageBuffer& raw = store.Raw();
    ASSERT_EQ(raw.PointCount[static_cast<size_t>(c)], static_cast<int>(x.size()));
    for (size_t j = 0; j < x.size(); ++j) {
      EXPECT_NEAR(raw.X(c)[j], x[j], kPatternStep + 1e-12);
      EXPECT_NEAR(raw.Y(c)[j], y[j], kPatternStep + 1e-12);
    }
  }

  // A dissociation model on loaded curve 0: shown shifted by its start of 10 s, with a bulk
  // jump of 5 during the injection.
  TCurveKinetics& GiveModel() {
    TCurveKinetics& record = a.Store.Info().Kinetics[0];
    record.ModelType = ModelDissociation;
    record.Block(BlockA0).Value = 20.0;
    record.Block(BlockKd).Value = 0.01;
    record.Block(BlockStart).Value = 10.0;
    record.Block(BlockStop).Value = 70.0;
    record.Block(BlockJump).Value = 5.0;
    record.Block(BlockRmax).Value = 200.0;
    Graph(graph_).ShowModels = true;
    return record;
  }

  ScratchFolder folder_{"delvorin_sensorgram_export"};
  RecordingHost reloadHost_;
  Analysis reloaded_{reloadHost_};
  int long_ = 0, hidden_ = 0, short_ = 0, graph_ = 0;
};

TEST_F(SensorgramExport, KeyedTableReadsBackWithConcentrationsFromItsConcRow) {
  const std::string text = GraphDataFileText(a, graph_, kTextFileType, "250101");
  const std::vector<std::string> lines = Lines(text);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Vers 3.41 Data");
  EXPECT_EQ(lines[1], "Conc1 (M)\t1.2346e-7\t5.00e-9");
  EXPECT_EQ(lines[2], "Start1 (s)\t0\t0");
  EXPECT_EQ(lines[3], "Stop1 (s)\t65.00\t65.00");  // no kinetic record: the injection end
  EXPECT_EQ(lines[4], "Flow\t30.00\t30.00");
  // The hidden injection leaves a gap in the numbering.
  EXPECT_EQ(lines[5], "Time1 (s)\tData1 (RU)\tTime3 (s)\tData3 (RU)");
  EXPECT_EQ(lines.size(), 6 + kLongX.size());

  const CurveStore& back = Reload(text);
  ASSERT_EQ(back.Raw().CurveCount, 2);
  ExpectPoints(back, 0, kLongX, kLongY);
  ExpectPoints(back, 1, kShortX, kShortY);
  // The loader keeps a concentration in the injection table with three significant digits.
  EXPECT_NEAR(back.Info().Concentration[0], 1.23e-7, 1e-18);
  EXPECT_NEAR(back.Info().Concentration[1], 5e-9, 1e-20);
  EXPECT_DOUBLE_EQ(reloaded_.FlowRate, 30.0);
}

TEST_F(SensorgramExport, OneCurveWithAFlowRowReadsBack) {
  // With a single value the flow row ends right after it; the title row must still be found.
  Graph(graph_).CurveFlags[static_cast<size_t>(short_)] |= CurveNotShown;
  const CurveStore& back = Reload(GraphDataFileText(a, graph_, kTextFileType, "250101"));
  ASSERT_EQ(back.Raw().CurveCount, 1);
  ExpectPoints(back, 0, kLongX, kLongY);
}

TEST_F(SensorgramExport, TitledPairTableReadsBackWithFlowCellsAndInjections) {
  const std::string text = GraphDataFileText(a, graph_, kBiosensorFileType, "250101");
  EXPECT_EQ(Lines(text)[0],
            "250101a Fc=2 - 1_X\t250101a Fc=2 - 1_Y\t250101a Fc=3 - 3_X\t250101a Fc=3 - 3_Y");
  // Lines past the short curve keep its two places empty.
  EXPECT_EQ(Cells(Lines(text)[3]).size(), 4u);
  const CurveStore& back = Reload(text);
  ASSERT_EQ(back.Raw().CurveCount, 2);
  EXPECT_EQ(back.Info().FlowCell, (std::vector<int>{2, 3}));
  EXPECT_EQ(back.Info().Injection, (std::vector<int>{1, 2}));  // cycles 1 and 3, ranked
  ExpectPoints(back, 0, kLongX, kLongY);
  ExpectPoints(back, 1, kShortX, kShortY);
}

TEST_F(SensorgramExport, SimulationColumnHoldsTheModelFromAZeroStartWithoutTheJump) {
  const TCurveKinetics before = GiveModel();
  const std::string text = GraphDataFileText(a, graph_, kTextFileType, "250101");
  const std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(lines.size(), 6 + kLongX.size());
  EXPECT_EQ(lines[0], "Vers 3.43 Data Simulation");
  EXPECT_EQ(lines[2], "Start1 (s)\t0.00\t0");
  EXPECT_EQ(lines[3], "Stop1 (s)\t60.00\t65.00");
  EXPECT_EQ(lines[5],
            "Time1 (s)\tData1 (RU)\tSimulation1 (RU)\tTime3 (s)\tData3 (RU)\tSimulation3 (RU)");
  // Every point line has three places per curve, also past the short curve's end.
  for (size_t j = 6; j < lines.size(); ++j) EXPECT_EQ(Cells(lines[j]).size(), 6u) << lines[j];
  auto model = [&](size_t j) { return std::stod(Cells(lines[6 + j])[2]); };
  EXPECT_EQ(model(0), 0.0);                   // at the (shifted) injection start
  EXPECT_NEAR(model(1), 20.0, kPatternStep);  // A0 during the injection, no jump
  EXPECT_NEAR(model(2), 20.0 * std::exp(-0.01 * (80.5 - 60.0)), kPatternStep);
  EXPECT_EQ(Cells(lines[6])[5], "0.00");  // the short curve has no model
  // The record itself is as it was.
  const TCurveKinetics& after = a.Store.Info().Kinetics[0];
  EXPECT_EQ(after.Value(BlockStart), before.Value(BlockStart));
  EXPECT_EQ(after.Value(BlockJump), before.Value(BlockJump));

  // The Data columns read back; the Simulation columns are passed over.
  const CurveStore& back = Reload(text);
  ASSERT_EQ(back.Raw().CurveCount, 2);
  ExpectPoints(back, 0, kLongX, kLongY);
  ExpectPoints(back, 1, kShortX, kShortY);
}

TEST_F(SensorgramExport, ModelsShownInPercentOfRmaxAreScaledAndGraphsWithoutModelsHaveNone) {
  GiveModel();
  a.Page.Kinetics.DisplayPercentRmax = true;
  const std::vector<std::string> lines = Lines(GraphDataFileText(a, graph_, 1, "250101"));
  EXPECT_NEAR(std::stod(Cells(lines[7])[2]), 20.0 * 100.0 / 200.0, kPatternStep);
  // A graph that does not draw models writes no simulation, even for curves with one.
  Graph(graph_).ShowModels = false;
  EXPECT_EQ(Lines(GraphDataFileText(a, graph_, 1, "250101"))[0], "Vers 3.41 Data");
  // Nor does one whose curves with models are drawn elsewhere.
  Graph(graph_).ShowModels = true;
  Graph(graph_).CurveFlags[static_cast<size_t>(long_)] |= CurveNotShown;
  EXPECT_EQ(Lines(GraphDataFileText(a, graph_, 1, "250101"))[0], "Vers 3.41 Data");
}

TEST_F(SensorgramExport, CopyDataGivesConcentrationsTitlesAndPairs) {
  GiveModel();  // the clipboard text has no simulation column
  const std::vector<std::string> lines = Lines(CopyGraphDataText(a, graph_));
  ASSERT_EQ(lines.size(), 2 + kLongX.size());
  EXPECT_EQ(lines[0], "Conc (M)\t1.2346e-7\t\t5.00e-9\t");
  EXPECT_EQ(lines[1], "Time1 (s)\tData1 (RU)\tTime3 (s)\tData3 (RU)");
  EXPECT_EQ(lines[2], "0.00\t-1.2346\t0.00\t2.50");
  EXPECT_EQ(lines[5], "100.25\t13.50\t\t");
}

TEST_F(SensorgramExport, BatchExportWritesOneFilePerGraphThatReloads) {
  AddGraph(ResultKind::SensorgramResidual, {short_});
  Graph(0).Cell = 2;
  Graph(1).Cell = 1 * 5 + 3;
  std::vector<std::string> written;
  std::string error;
  const std::string folder = folder_.Path("out");
  ASSERT_TRUE(ExportResultGraphs(a, folder, kBiosensorFileType, written, error)) << error;
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0], folder + "/01-sensorgram-fc2.txt");
  EXPECT_EQ(written[1], folder + "/02-sensorgram-residual-fc3-analyte1.txt");
  Analysis b{reloadHost_};
  b.Reset();
  ASSERT_TRUE(LoadDataFile(b, written[1], true));
  ExpectPoints(b.Store, 0, kShortX, kShortY);

  // A folder that cannot be made: the error names the file.
  const std::string blocked = folder_.Write("plain-file", "x");
  written.clear();
  EXPECT_FALSE(ExportResultGraphs(a, blocked, 1, written, error));
  EXPECT_NE(error.find("01-sensorgram-fc2.txt"), std::string::npos);
  EXPECT_TRUE(written.empty());
}

}  // namespace
}  // namespace delvorin::testing
