// What a kinetic row shows of its fit: values of a fit that did not converge without sds
// and with its status, KD and t1/2 only from determined rates, limits where a rate or an
// interval is open on one side, and the intervals themselves when they are asked for.
#include "core/kinetics/kinetic_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/kinetics/kinetics_support.h"
#include "core/kinetics/rate_bounds.h"
#include "fit/fit_status.h"
#include "fit/interval_text.h"

namespace delvorin::testing {
namespace {

ParameterInterval Ci(double low, double high, bool lowKnown = true, bool highKnown = true) {
  return {low, high, 1, static_cast<uint8_t>(lowKnown), static_cast<uint8_t>(highKnown)};
}

// A fitted 1:1 record with ka 2.5e5 and kd 1.25e-3 (KD 5 nM), texts as a fit writes them.
TCurveKinetics Fitted(double kd = 1.25e-3, double kdSd = 2e-5) {
  TCurveKinetics r;
  r.ModelType = ModelBinding;
  const auto set = [&](int block, double value, double sd) {
    ParameterBlock& b = r.Block(block);
    b.Value = value;
    b.Sd = sd;
    b.Fit = 1;
    SetBlockText(b, FittedBlockText(r, block, 1e10), kValueTextLength);
  };
  set(BlockKa, 2.5e5, 4e3);
  set(BlockKd, kd, kdSd);
  set(BlockRmax, 45.6, 0.3);
  return r;
}

struct TextCase {
  const char* name;
  TCurveKinetics record;
  bool cellFitDone;
  bool intervals;
  bool converged;
  const char* status;
  const char* ka;
  const char* kd;
  const char* kD;
  const char* halfLife;  // of the same kd in the dissociation model
  bool kdDetermined;
};

TCurveKinetics With(TCurveKinetics r, int status) {
  r.GroupFitted = 1;
  r.GroupStatus = status;
  return r;
}

TCurveKinetics WithCi(TCurveKinetics r, ParameterInterval ka, ParameterInterval kd,
                      ParameterInterval kD) {
  r.Block(BlockKa).Ci = ka;
  r.Block(BlockKd).Ci = kd;
  r.KdCi = kD;
  return r;
}

TEST(KineticTexts, RowsShowWhatTheirFitDetermines) {
  const TCurveKinetics ok = With(Fitted(), FitOk);
  const TCurveKinetics closed =
      WithCi(ok, Ci(2.4e5, 2.6e5), Ci(1.2e-3, 1.3e-3), Ci(4.6e-9, 5.4e-9));
  const TCurveKinetics open =
      WithCi(ok, Ci(2.4e5, 2.6e5), Ci(0, 2e-6, false, true), Ci(0, 8e-12, false, true));
  const std::vector<TextCase> cases = {
      {"converged", ok, true, false, true, "Fit OK", "2.50(4)e5", "0.00125(2)", "5.0(1)nM", "554.5",
       true},
      {"stopped at a limit", With(Fitted(), FitLimitExceeded), false, false, false,
       "Limit exceeded", "2.50e5", "1.25e-3", "n.d.", "n.d.", false},
      // No group status (a method read back): fit texts without a green lamp.
      {"failed flow cell", Fitted(), false, false, false, kNotConvergedText, "2.50e5", "1.25e-3",
       "n.d.", "n.d.", false},
      {"kd at 0 without an sd", With(Fitted(0, 0), FitOk), true, false, true, "Fit OK", "2.50(4)e5",
       kRateAtZeroText, "n.d.", "n.d.", false},
      {"kd at 0 with an sd", With(Fitted(0, 1e-6), FitOk), true, false, true, "Fit OK", "2.50(4)e5",
       "<2e-6", "<8.00pM", ">3.466e5", false},
      {"intervals shown", closed, true, true, true, "Fit OK", "[2.4e5, 2.6e5]", "[0.0012, 0.0013]",
       "[4.6nM, 5.4nM]", "[533, 578]", true},
      {"intervals kept for the copy", closed, true, false, true, "Fit OK", "2.50(4)e5",
       "0.00125(2)", "5.0(1)nM", "554.5", true},
      {"kd open below", open, true, false, true, "Fit OK", "2.50(4)e5", "<2e-6", "<8pM", ">3.5e5",
       false},
      {"nothing determined",
       WithCi(ok, Ci(0, 0, false, false), Ci(0, 0, false, false), Ci(0, 0, false, false)), true,
       true, true, "Fit OK", "n.d.", "n.d.", "n.d.", "n.d.", false},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    const KineticRowFit fit = RowFitOf(c.record, c.cellFitDone, false);
    EXPECT_EQ(fit.Converged, c.converged);
    EXPECT_EQ(fit.Status, c.status);
    KineticTextOptions o;
    o.Intervals = c.intervals;
    EXPECT_EQ(KineticBlockCell(c.record, fit, BlockKa, o), c.ka);
    EXPECT_EQ(KineticBlockCell(c.record, fit, BlockKd, o), c.kd);
    EXPECT_EQ(KineticKDCell(c.record, fit, o), c.kD);
    TCurveKinetics dissociation = c.record;
    dissociation.ModelType = ModelDissociation;
    EXPECT_EQ(HalfLifeCell(dissociation, fit, o), c.halfLife);
    EXPECT_EQ(BlockDetermined(c.record, fit, BlockKd), c.kdDetermined);
  }
}

TEST(KineticTexts, IntervalEndsKeepApartAndStaleFitsAreNoFailures) {
  // Ends that read alike in two digits get more.
  EXPECT_EQ(IntervalText(Ci(1.2341e5, 1.2346e5)), "[1.234e5, 1.235e5]");
  EXPECT_EQ(IntervalText(Ci(0.5, 12)), "[0.5, 12]");
  EXPECT_EQ(IntervalText(ParameterInterval{}), "");
  // An earlier fit's values on changed curves are stale, which the table shows its own way.
  EXPECT_TRUE(RowFitOf(Fitted(), false, true).Converged);
}

}  // namespace
}  // namespace delvorin::testing
