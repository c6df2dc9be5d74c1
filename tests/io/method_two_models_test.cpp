// A method with a flow cell on "2 sites" or "2 state": the model number on its "Kinetics:"
// line and the model's own parameter lines (and no others of the later blocks) are written,
// and read back into the same settings and records, which write the same lines again.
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

bool Writes(const std::string& text, const std::string& key) {
  return text.find("\n" + key + ":") != std::string::npos || text.rfind(key + ":", 0) == 0;
}

TEST_F(MethodLinesTest, TheLaterModelsAndTheirParametersReadBackExactly) {
  struct Case {
    const char* name;
    int model;
    std::vector<int> blocks;  // the later blocks the model has
  };
  const std::vector<Case> cases = {
      {"2 sites", ModelTwoSite, {BlockKa2, BlockKd2, BlockRmax2}},
      {"2 state", ModelTwoState, {BlockKf, BlockKr}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    a.Page.Kinetics.Settings(2).KineticModel = c.model;
    a.Page.Kinetics.Settings(2).CommonEnd = 150;
    TCurveKinetics& r = a.Store.Info().Kinetics[1];
    r.ModelType = c.model;
    for (int block : {BlockKa, BlockKd, BlockRmax}) r.Block(block).Value = 1.0 / (block + 3);
    for (int block : c.blocks) {
      ParameterBlock& b = r.Block(block);
      b.Value = 0.1 / (block + 7);
      b.Sd = b.Value / 9;
      b.Fit = 1;
      b.Linked = 1;
      b.LinkTarget = 0;
      std::snprintf(b.Text, sizeof b.Text, "%s", "0.0123(4)");
    }
    const TCurveKinetics before = r;
    std::string text;
    WriteFitLines(text, a);
    EXPECT_NE(text.find("Kinetics: 2 " + std::to_string(c.model) + " "), std::string::npos) << text;
    for (int k = kOriginalBlockCount; k < kBlockCount; ++k) {
      const bool has = std::find(c.blocks.begin(), c.blocks.end(), k) != c.blocks.end();
      EXPECT_EQ(Writes(text, kBlockKeys[static_cast<size_t>(k)]), has)
          << kBlockKeys[static_cast<size_t>(k)];
    }

    SetUp();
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
    }
    std::string again;
    WriteFitLines(again, a);
    EXPECT_EQ(again, text);
  }
}

}  // namespace
}  // namespace delvorin::testing
