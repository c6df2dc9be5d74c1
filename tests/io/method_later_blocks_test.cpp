// The parameter blocks after the original nine in the method file: a record writes them only
// when its model ("2 sites", "2 state") has them or they hold something, and they read back
// exactly with the model number of the "Kinetics:" line, each by its own key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fit/kinetic_record.h"
#include "io/method_lines_fixture.h"

namespace delvorin::testing {
namespace {

// The fit lines with flow cell 2 on the model and curve 1's record on it.
std::string BlockLines(Analysis& a, int model) {
  // The page setting and the record's ModelType both get the model, so the "Kinetics:" line and
  // the record agree; the test later looks for "Kinetics: 2 <model> " in the output.
  a.Page.Kinetics.Settings(2).KineticModel = model;
  a.Store.Info().Kinetics[1].ModelType = model;
  std::string out;
  WriteFitLines(out, a);
  return out;
}

// A key matches only after a newline and before a colon, so "KinKa" does not match a "KinKa2:"
// line, and a key on the text's very first line is never found.
bool Writes(const std::string& text, const char* key) {
  return text.find(std::string("\n") + key + ":") != std::string::npos;
}

TEST_F(MethodLinesTest, LaterBlocksAreWrittenOnlyWhereUsedAndReadBackExactly) {
  struct Case {
    const char* name;
    int model;
    int touched;  // a later block given a value, or -1
    std::vector<const char*> written;
  };
  const std::vector<Case> cases = {
      {"1:1 record", ModelBinding, -1, {}},
      {"1:1 record with a drift", ModelBinding, BlockDrift, {"KinDrift"}},
      {"2 sites", ModelTwoSite, -1, {"KinKa2", "KinKd2", "KinRmax2"}},
      {"2 sites with a drift",
       ModelTwoSite,
       BlockDrift,
       {"KinKa2", "KinKd2", "KinRmax2", "KinDrift"}},
      {"2 state", ModelTwoState, BlockKf, {"KinKf", "KinKr"}},
      {"1:1 record with a fifth step's jump", ModelBinding, StepJumpBlock(4), {"KinJump5"}},
      {"2 state with a twentieth step's jump",
       ModelTwoState,
       StepJumpBlock(19),
       {"KinKf", "KinKr", "KinJump20"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs again for each case, so every case starts from a reset analysis with freshly
    // loaded curves.
    SetUp();
    TCurveKinetics& r = a.Store.Info().Kinetics[1];
    r.Block(BlockKd).Value = 0.0123;
    if (c.touched >= 0) {
      ParameterBlock& b = r.Block(c.touched);
      // 0.1 / 3 and 1e-3 / 7 have no short decimal form, so the exact EXPECT_EQ after reading
      // shows the lines keep full double precision.
      b.Value = 0.1 / 3;
      b.Sd = 1e-3 / 7;
      b.Fit = 1;
      b.Linked = 1;
      b.LinkTarget = 2;
      std::snprintf(b.Text, sizeof b.Text, "%s", "0.0333(1)");
    }
    // Kd2 gets a value only for the two-site model; for the others it stays 0, and the case lists
    // expect no KinKd2 line then.
    r.Block(BlockKd2).Value = c.model == ModelTwoSite ? 2.5e-4 : 0;
    // The copy is taken before writing, so the read-back is compared with the record exactly as it
    // was set up.
    const TCurveKinetics before = r;
    const std::string text = BlockLines(a, c.model);
    EXPECT_NE(text.find("Kinetics: 2 " + std::to_string(c.model) + " "), std::string::npos);
    // Each later block is written exactly when its key is listed in the case's written list: no
    // more, no fewer.
    for (int k = kOriginalBlockCount; k < kBlockCount; ++k) {
      const bool want = std::find_if(c.written.begin(), c.written.end(), [&](const char* key) {
                          return std::string(key) == kBlockKeys[static_cast<size_t>(k)];
                        }) != c.written.end();
      EXPECT_EQ(Writes(text, kBlockKeys[static_cast<size_t>(k)]), want)
          << kBlockKeys[static_cast<size_t>(k)];
    }
    for (int k = 0; k < kOriginalBlockCount; ++k)
      EXPECT_TRUE(Writes(text, kBlockKeys[static_cast<size_t>(k)]));

    // Into fresh records: every block as it was, and the same lines again.
    SetUp();
    // Read returns the problems it noted, so an empty list means every line was taken.
    EXPECT_TRUE(Read(text).empty());
    EXPECT_EQ(a.Page.Kinetics.Settings(2).KineticModel, c.model);
    const TCurveKinetics& back = a.Store.Info().Kinetics[1];
    EXPECT_EQ(back.ModelType, c.model);
    for (int k = 0; k < kBlockCount; ++k) {
      const ParameterBlock &x = back.Block(k), &y = before.Block(k);
      EXPECT_EQ(x.Value, y.Value) << k;
      EXPECT_EQ(x.Sd, y.Sd) << k;
      EXPECT_EQ(x.Fit, y.Fit) << k;
      EXPECT_EQ(x.Linked, y.Linked) << k;
      EXPECT_EQ(x.DisplayText(), y.DisplayText()) << k;
      // LinkTarget is compared only where Linked is set.
      if (y.Linked) {
        EXPECT_EQ(x.LinkTarget, y.LinkTarget) << k;
      }
    }
    std::string again;
    WriteFitLines(again, a);
    // Writing the read-back records gives the same text byte for byte, so a load followed by a
    // save changes nothing.
    EXPECT_EQ(again, text);
  }
}

TEST_F(MethodLinesTest, EachLaterKeyReadsItsOwnBlock) {
  // The keys come in mixed order, with KinKd after KinKd2, so each value must land by its full key
  // and not by its position.
  const std::string text =
      "KinKa: 1 1000 0 0 0 0 0 0 a\n"
      "KinKa2: 1 2000 0 0 0 0 0 0 b\n"
      "KinKd2: 1 0.5 0 0 0 0 0 0 c\n"
      "KinKd: 1 0.25 0 0 0 0 0 0 d\n"
      "KinRmax2: 1 30 0 0 0 0 0 0 e\n"
      "KinKf: 1 0.125 0 0 0 0 0 0 f\n"
      "KinKr: 1 0.0625 0 0 0 0 0 0 g\n"
      "KinDrift: 1 -0.01 0 0 0 0 0 0 h\n"
      "KinJump2: 1 1.5 0 0 0 0 0 0 i\n"
      "KinJump20: 1 -2.5 0 0 0 0 0 0 j\n"
      "KinParam: 0 0 0 0\n";
  EXPECT_TRUE(Read(text).empty());
  const TCurveKinetics& r = a.Store.Info().Kinetics[1];
  // KinJump2 maps to StepJumpBlock(1) and KinJump20 to StepJumpBlock(19): the step number in the
  // key is one more than the index.
  const std::vector<std::pair<int, double>> want = {
      {BlockKa, 1000},         {BlockKa2, 2000},          {BlockKd2, 0.5},   {BlockKd, 0.25},
      {BlockRmax2, 30},        {BlockKf, 0.125},          {BlockKr, 0.0625}, {BlockDrift, -0.01},
      {StepJumpBlock(1), 1.5}, {StepJumpBlock(19), -2.5}, {BlockJump, 0}};
  for (const auto& [block, value] : want) EXPECT_EQ(r.Value(block), value) << block;
  // No line names Rmax, so it stays 0 and is not filled from KinRmax2.
  EXPECT_EQ(r.Value(BlockRmax), 0);
}

}  // namespace
}  // namespace delvorin::testing
