// A fit of another open tool's noise-free two-state simulation (ka 1e5, kd 0.01, kf 1 and
// kr 10 1/s, Rmax 5) with the program's "2 state" model, from the model's own estimates:
// its long comma-separated table (time, signal, Smax, concentration in uM; each curve
// restarts its time at 0) converted to curves here.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fit/fit_control.h"
#include "fit/fit_status.h"
#include "fit/kinetic_fit.h"
#include "fit/model_description.h"
#include "fit/two_state_model.h"
#include "kinetic_test_data.h"

namespace delvorin {
namespace {

constexpr int kTwoState = 5;

struct PeerCurve {
  double Conc = 0;
  std::vector<double> T, Y;
};

// The curves of the table; the time 300 s appears twice (the last association sample and
// the first dissociation sample, the same response), kept once.
std::vector<PeerCurve> ReadPeerTable(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  std::vector<PeerCurve> curves;
  while (std::getline(in, line)) {
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream fields(line);
    double t = 0, signal = 0, smax = 0, micromolar = 0;
    fields >> t >> signal >> smax >> micromolar;
    if (curves.empty() || t < curves.back().T.back()) curves.emplace_back();
    PeerCurve& c = curves.back();
    if (micromolar > 0) c.Conc = micromolar * 1e-6;
    if (!c.T.empty() && t == c.T.back()) continue;
    c.T.push_back(t);
    c.Y.push_back(signal);
  }
  return curves;
}

// The curves with one "2 state" record each, every constant free and following curve 0,
// the injection from 0 to 300 s fixed, started from the model's own estimate.
testdata::CurveGroup PeerGroup(const std::vector<PeerCurve>& curves) {
  testdata::CurveGroup g;
  size_t capacity = 0;
  for (const PeerCurve& c : curves) capacity = std::max(capacity, c.T.size());
  for (const PeerCurve& c : curves) g.Add(c.T, c.Y, static_cast<int>(capacity));
  for (size_t k = 0; k < curves.size(); ++k) {
    g.Records[k].ModelType = ModelTwoState;
    g.Records[k].Block(BlockConc).Value = curves[k].Conc;
  }
  g.SetAll(BlockStart, 0);
  g.SetAll(BlockStop, 300);
  for (int block : {BlockKa, BlockKd, BlockKf, BlockKr, BlockRmax}) {
    g.FitAll(block);
    g.LinkAll(block, 0);
    for (TCurveKinetics& r : g.Records) r.Block(block).Estimate = 1;
  }
  return g;
}

TEST(TwoStatePeerFit, RecoversAnotherToolsConstants) {
  const std::vector<PeerCurve> curves =
      ReadPeerTable(std::string(DELVORIN_TEST_DATA) + "/kinetics/two_state_peer_excerpt.csv");
  ASSERT_EQ(curves.size(), 8u);
  testdata::CurveGroup g = PeerGroup(curves);
  const KineticModelDescription* model = FindKineticModel(ModelTwoState);
  ASSERT_NE(model, nullptr);
  ASSERT_TRUE(model->Estimate(g.View(), g.Records));
  FitControl control;
  control.MaxIterations = kExtendedIterationLimit;
  int status =
      RunKineticFit(0, static_cast<int>(curves.size()) - 1, g.View(), {}, control, g.Records);
  // The change is too fast to be seen: the fit takes kf to 0 and says that kr then has no
  // effect. Fixed there, as that status asks, the rest is a 1:1 fit.
  if (status == FitNoEffect && g.Records[0].Value(BlockKf) == 0) {
    for (TCurveKinetics& r : g.Records) r.Block(BlockKf).Fit = r.Block(BlockKr).Fit = 0;
    status =
        RunKineticFit(0, static_cast<int>(curves.size()) - 1, g.View(), {}, control, g.Records);
  }
  ASSERT_EQ(status, FitOk);
  const TCurveKinetics& r = g.Records[0];
  const double ka = r.Value(BlockKa), kd = r.Value(BlockKd), kf = r.Value(BlockKf),
               kr = r.Value(BlockKr);
  // The change of conformation (kf + kr = 11/s) is over long before binding moves (ka C + kd
  // at most 0.11/s) and between the samples: the curves are 1:1 with the off-rate
  // kd kr / (kf + kr), and only that, ka, Rmax and the overall KD are in the data.
  const struct {
    const char* Name;
    double Value, Truth;
  } determined[] = {
      {"ka", ka, 1e5},
      {"Rmax", r.Value(BlockRmax), 5},
      {"kd kr / (kf + kr)", kf + kr > 0 ? kd * kr / (kf + kr) : 0, 0.01 * 10 / 11},
      {"KD", TwoStateOverallKD(ka, kd, kf, kr), 1e-7 * 10 / 11},
  };
  for (const auto& c : determined)
    EXPECT_NEAR(c.Value / c.Truth, 1, 0.02) << c.Name << " " << c.Value;
}

}  // namespace
}  // namespace delvorin
