// The texts of a fitted rate at a bound of the fit, and of the KD and half-life computed
// from it.
#include "core/kinetics/rate_bounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/kinetics/fitted_block_texts.h"
#include "core/kinetics/kinetics_support.h"
#include "fit/number_text.h"

namespace delvorin {
namespace {

constexpr double kLimit = 1e10;

struct TextCase {
  const char* name;
  int model;
  int block;
  double value;
  double sd;
  bool fit;
  const char* text;
};

TEST(RateBounds, AFittedRateAtABoundShowsItsLimit) {
  const std::vector<TextCase> cases = {
      {"km at the rate limit", ModelMassTransport, BlockKm, kLimit, 3e13, true, ">1e10"},
      {"kd at 0: below two sds, rounded up", ModelBinding, BlockKd, 0, 1.13e-5, true, "<2.3e-5"},
      {"kd at 0 without an sd", ModelBinding, BlockKd, 0, 0, true, "0 (at bound)"},
      {"ka at 0 of the dissociation model is no rate of it", ModelDissociation, BlockKa, 0, 0, true,
       "0.00"},
      {"kd typed as 0 and held", ModelBinding, BlockKd, 0, 0, false, "0.00"},
      {"a value inside the bounds", ModelBinding, BlockKa, 1.234e5, 4e3, true, "1.23(4)e5"},
  };
  for (const TextCase& c : cases) {
    TCurveKinetics r;
    r.ModelType = c.model;
    r.Block(c.block).Value = c.value;
    r.Block(c.block).Sd = c.sd;
    r.Block(c.block).Fit = static_cast<uint8_t>(c.fit);
    EXPECT_EQ(FittedBlockText(r, c.block, kLimit), c.text) << c.name;
  }
}

struct KDCase {
  const char* name;
  const char* ka;
  double kaValue;
  const char* kd;
  double kdValue;
  bool limit;
  std::string kD;
  std::string halfLife;
};

TEST(RateBounds, KDAndHalfLifeFollowTheRatesLimits) {
  // kd above 1e10 with ka = 1e5: KD above 1e5 M, half-life below ln 2 / 1e10 s.
  const std::string huge = ">" + FormatConcentration(1e5);
  const std::string brief = "<" + FormatCompactWithSd(0, std::log(2.0) / 1e10);
  const std::vector<KDCase> cases = {
      {"kd below a limit", "1.00e5", 1e5, "<2.3e-5", 0, true, "<230pM", ">30136.8"},
      {"kd at 0 without an sd", "1.00e5", 1e5, "0 (at bound)", 0, true, "0 (at bound)", ""},
      {"kd above the rate limit", "1.00e5", 1e5, ">1e10", 1e10, true, huge, brief},
      {"ka above the rate limit", ">1e10", 1e10, "1.00e-3", 1e-3, true, "<1.00e-13M", "693.1"},
      {"both up: nothing is known", ">1e10", 1e10, ">1e10", 1e10, true, "", brief},
      {"plain values", "1.00e5", 1e5, "1.00e-3", 1e-3, false, "", "693.1"},
  };
  for (const KDCase& c : cases) {
    TCurveKinetics r;
    r.ModelType = ModelBinding;
    r.Block(BlockKa).Value = c.kaValue;
    r.Block(BlockKd).Value = c.kdValue;
    SetBlockText(r.Block(BlockKa), c.ka);
    SetBlockText(r.Block(BlockKd), c.kd);
    std::string kD;
    EXPECT_EQ(KineticKDLimitText(r, false, kD), c.limit) << c.name;
    EXPECT_EQ(kD, c.kD) << c.name;
    EXPECT_EQ(HalfLifeText(r), c.halfLife) << c.name;
  }
}

// Records written in turn by one writer get the texts each gets on its own, whatever the
// record before held: the same value and sd, another sd, another model, the other zero, a
// value at the bound, an unfitted block between.
TEST(RateBounds, RecordsWrittenInTurnGetTheirOwnTexts) {
  struct Step {
    int model;
    double ka, kaSd;
    bool kaFit;
  };
  const std::vector<Step> steps = {
      {ModelBinding, 1.234e5, 4e3, true},  {ModelBinding, 1.234e5, 4e3, true},
      {ModelBinding, 1.234e5, 5e4, true},  {ModelBinding, 0.0, 1.13e-5, true},
      {ModelBinding, -0.0, 1.13e-5, true}, {ModelDissociation, -0.0, 1.13e-5, true},
      {ModelBinding, 1.234e5, 4e3, false}, {ModelBinding, kLimit, 3e13, true},
      {ModelBinding, 1.234e5, 4e3, true},  {ModelBinding, std::nan(""), 4e3, true},
  };
  FittedBlockTexts writer(kLimit);
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    TCurveKinetics r;
    r.ModelType = steps[i].model;
    ParameterBlock& ka = r.Block(BlockKa);
    ka.Value = steps[i].ka;
    ka.Sd = steps[i].kaSd;
    ka.Fit = steps[i].kaFit ? 1 : 0;
    r.Block(BlockKd).Value = 2e-3 * static_cast<double>(i + 1);
    r.Block(BlockKd).Sd = 1e-5;
    r.Block(BlockKd).Fit = 1;
    SetBlockText(ka, "typed");
    writer.Write(r);
    const std::string expected = ka.Fit != 0 ? FittedBlockText(r, BlockKa, kLimit) : "typed";
    EXPECT_EQ(ka.DisplayText(), expected);
    EXPECT_EQ(r.Block(BlockKd).DisplayText(), FittedBlockText(r, BlockKd, kLimit));
  }
}

}  // namespace
}  // namespace delvorin
