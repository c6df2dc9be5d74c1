// The inset tables of the Result graphs: the rate constants of the sensorgrams a graph
// shows, with the columns the inset flags choose, and the affinity KDs as one line or a
// table.
#include "core/result/result_insets.h"

#include <cstring>

#include "core/kinetics/kinetics_page.h"
#include "core/stages/affinity.h"
#include "fit/kinetic_record.h"
#include "result_fixture.h"

namespace delvorin::testing {
namespace {

using Column = std::vector<std::string>;

class ResultInsets : public ResultTest {
 protected:
  TCurveKinetics& Record(int raw) { return a.Store.Info().Kinetics[static_cast<size_t>(raw)]; }
  // A fitted record: model, the texts of km, ka and kd, and ka / kd values for the KD.
  void Fitted(int raw, int model, const char* km, const char* ka, const char* kd) {
    TCurveKinetics& r = Record(raw);
    r.ModelType = model;
    for (const int block : {BlockKm, BlockKa, BlockKd}) r.Block(block).Linked = 0;
    std::strcpy(r.Block(BlockKm).Text, km);
    std::strcpy(r.Block(BlockKa).Text, ka);
    std::strcpy(r.Block(BlockKd).Text, kd);
    r.Block(BlockKa).Value = model == ModelDissociation ? 0 : 1e5;
    r.Block(BlockKd).Value = 1e-2;
    r.GroupFitted = 1;  // its fit ended "Fit OK"
    r.GroupStatus = 0;
  }
  void Link(int raw, int block, int target) {
    Record(raw).Block(block).Linked = 1;
    Record(raw).Block(block).LinkTarget = target;
  }
  std::string KD(int raw) { return KineticKDText(Record(raw), false); }
  std::string AffinityKD(int fc, int analyte) { return AnalyteAffinityTexts(a, fc, analyte).Kd[0]; }
};

TEST_F(ResultInsets, SensorgramTablesListTheCurvesWithConstantsOfTheirOwn) {
  // Flow cell 1: injections 1 to 3 of analyte 1; flow cell 2: injection 1.
  Setup({{1, 1}, {1, 2}, {1, 3}, {2, 1}});
  a.Page.Kinetics.Settings(1).KineticModel = 2;
  a.Page.Kinetics.Settings(2).KineticModel = 2;
  a.RunPipeline(StageKinetics);
  Show();
  Fitted(0, ModelBinding, "", "1.0(1)e5", "1.0(2)e-2");
  Fitted(1, ModelBinding, "", "1.0(1)e5", "1.0(2)e-2");
  Link(1, BlockKa, 0);
  Link(1, BlockKd, 0);
  Fitted(2, ModelBinding, "", "2.0(1)e5", "3.0(2)e-2");
  Link(2, BlockKa, 0);  // its kd is its own
  Fitted(3, ModelBinding, "", "4e5", "5e-2");
  ASSERT_EQ(GraphCount(), 2);

  // ka, kd and KD: curve 1 shares both with curve 0; curve 2 has its kd (and no own KD).
  TableText t = ResultInsetTable(a, 0, kInsetKD | kInsetKa | kInsetKd);
  EXPECT_FALSE(t.OuterLines);
  EXPECT_TRUE(t.InnerLines);
  ASSERT_EQ(t.Columns.size(), 4u);  // one flow cell: no "Fc"; no km
  EXPECT_EQ(t.Columns[0], (Column{"Name", "Analyte 1", "Analyte 1"}));
  EXPECT_EQ(t.Columns[1], (Column{"k^a^ (1/(M\xC2\xB7s))", "1.0(1)e5", "2.0(1)e5"}));
  EXPECT_EQ(t.Columns[2], (Column{"k^d^ (1/s)", "1.0(2)e-2", "3.0(2)e-2"}));
  EXPECT_EQ(t.Columns[3], (Column{"K^D", KD(0), KD(2)}));
  EXPECT_FALSE(KD(0).empty());
  // A fit that stopped short names its status and gives values, not results.
  Record(2).GroupStatus = 2;
  t = ResultInsetTable(a, 0, kInsetKD | kInsetKa | kInsetKd);
  EXPECT_EQ(t.Columns[0], (Column{"Name", "Analyte 1", "Analyte 1 (Limit exceeded)"}));
  EXPECT_EQ(t.Columns[2], (Column{"k^d^ (1/s)", "1.0(2)e-2", "0.010"}));
  EXPECT_EQ(t.Columns[3], (Column{"K^D", KD(0), "n.d."}));
  Record(2).GroupStatus = 0;

  // KD alone: only curves whose ka and kd are both their own.
  t = ResultInsetTable(a, 0, kInsetKD);
  ASSERT_EQ(t.Columns.size(), 2u);
  EXPECT_EQ(t.Columns[0], (Column{"Name", "Analyte 1"}));
  // km needs the mass-transport model: no row, no table.
  EXPECT_TRUE(ResultInsetTable(a, 0, kInsetKm).Empty());
  EXPECT_TRUE(ResultInsetTable(a, 0, 0).Empty());
  // The dissociation model gives kd rows but no ka.
  Fitted(0, ModelDissociation, "", "", "7e-3");
  t = ResultInsetTable(a, 0, kInsetKa | kInsetKd);
  EXPECT_EQ(t.Columns[0], (Column{"Name", "Analyte 1", "Analyte 1"}));
  EXPECT_EQ(t.Columns[2], (Column{"k^d^ (1/s)", "7e-3", "3.0(2)e-2"}));

  // All flow cells on one graph: the "Fc" column tells them apart; km of model 3.
  Letters("T");
  Fitted(3, ModelMassTransport, "8e7", "4e5", "5e-2");
  t = ResultInsetTable(a, 0, kInsetKm | kInsetKd);
  ASSERT_EQ(t.Columns.size(), 4u);
  EXPECT_EQ(t.Columns[1], (Column{"Fc", "1", "1", "2"}));
  EXPECT_EQ(t.Columns[2], (Column{"k^m^ (RU/(M\xC2\xB7s))", "", "", "8e7"}));
  EXPECT_EQ(t.Columns[3], (Column{"k^d^ (1/s)", "7e-3", "3.0(2)e-2", "5e-2"}));
}

TEST_F(ResultInsets, ResidualAndTrendGraphsHaveNoTable) {
  Setup({{1, 1}, {1, 2}});
  BoundOn();
  a.Page.Kinetics.Settings(1).KineticModel = 2;
  a.RunPipeline(StageKinetics);
  Show();
  Letters("LTRD");
  ASSERT_EQ(GraphCount(), 3);
  Fitted(0, ModelBinding, "", "1e5", "1e-2");
  EXPECT_FALSE(ResultInsetTable(a, 0, kInsetKd).Empty());
  EXPECT_TRUE(ResultInsetTable(a, 1, kInsetKd | kInsetKD).Empty());
  EXPECT_TRUE(ResultInsetTable(a, 2, kInsetKd | kInsetKD).Empty());
  EXPECT_TRUE(ResultInsetTable(a, 3, kInsetKd).Empty());  // no such graph
}

class AffinityInsets : public ResultInsets {
 protected:
  // Flow cells 1 and 2, three injections of analyte 1 each, both fitted.
  void SetUp() override {
    Setup({{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}});
    BoundOn();
    FitAffinity(1);
    FitAffinity(2);
    Show();
    ASSERT_NE(AffinityKD(1, 1), "---");
  }
};

TEST_F(AffinityInsets, OneFitOnOneFlowCellIsOneLine) {
  Letters("LC");
  ASSERT_EQ(GraphCount(), 2);
  const TableText t = ResultInsetTable(a, 0, kInsetKD);
  EXPECT_FALSE(t.OuterLines || t.InnerLines);
  ASSERT_EQ(t.Columns.size(), 1u);
  EXPECT_EQ(t.Columns[0], (Column{"K^D^ = " + AffinityKD(1, 1)}));
  // Only the KD bit counts on an affinity graph.
  EXPECT_TRUE(ResultInsetTable(a, 0, kInsetKa | kInsetKd).Empty());
  EXPECT_EQ(ResultInsetTable(a, 1, kInsetKD).Columns[0], (Column{"K^D^ = " + AffinityKD(2, 1)}));
  // A second site adds its own line.
  StageBuffer& aff = a.Store.Slot(StageAffinity);
  for (int c = 0; c < 3; ++c) {
    aff.PointFlags(c)[6] |= 1;
    aff.X(c)[5] = 3e-7;
    aff.X(c)[6] = 3e-7;
  }
  const std::string kd2 = AnalyteAffinityTexts(a, 1, 1).Kd[1];
  ASSERT_NE(kd2, "---");
  EXPECT_EQ(ResultInsetTable(a, 0, kInsetKD).Columns[0],
            (Column{"K^D^ = " + AffinityKD(1, 1), "K^D2^ = " + kd2}));
}

TEST_F(AffinityInsets, FlowCellsTogetherGiveATableOrANumberedLine) {
  Letters("C");
  ASSERT_EQ(GraphCount(), 1);
  TableText t = ResultInsetTable(a, 0, kInsetKD);
  EXPECT_FALSE(t.OuterLines);
  ASSERT_EQ(t.Columns.size(), 3u);
  EXPECT_EQ(t.Columns[0], (Column{"Name", "Analyte 1", "Analyte 1"}));
  EXPECT_EQ(t.Columns[1], (Column{"Fc", "1", "2"}));
  EXPECT_EQ(t.Columns[2], (Column{"K^D", AffinityKD(1, 1), AffinityKD(2, 1)}));
  // Flow cell 2 unfitted: one fit left, but two flow cells shown, so the line says which.
  FitAffinity(2, false);
  t = ResultInsetTable(a, 0, kInsetKD);
  EXPECT_EQ(t.Columns, (std::vector<Column>{{"K^D^ [1] = " + AffinityKD(1, 1)}}));
  // The selector on flow cell 2, both fitted: the one line is flow cell 2's KD, not that of
  // the first fitted flow cell.
  FitAffinity(2);
  a.Store.Slot(StageAffinity).X(3)[4] = 5e-8;  // flow cell 2's first record, another KD
  ASSERT_NE(AffinityKD(2, 1), AffinityKD(1, 1));
  a.FcListBox.ItemIndex = 2;
  a.RunPipeline(StageResult);
  EXPECT_EQ(ResultInsetTable(a, 0, kInsetKD).Columns,
            (std::vector<Column>{{"K^D^ = " + AffinityKD(2, 1)}}));
}

}  // namespace
}  // namespace delvorin::testing
