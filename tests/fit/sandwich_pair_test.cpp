// The error model's shared work: the sandwiches of a model and of its pointwise part from one
// common part, and J'J handed in rather than built again, must give the numbers of separate
// calls bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fit/error_model.h"

namespace delvorin {
namespace {

struct PairGroup {
  std::vector<std::vector<double>> Residuals, Jacobian, Slopes;
  std::vector<size_t> Split;
};

// Three curves of 40 samples and three parameters, irregular but deterministic.
PairGroup MakeGroup() {
  PairGroup g;
  const size_t curves = 3, m = 40, n = 3;
  for (size_t c = 0; c < curves; ++c) {
    std::vector<double> r(m), j(m * n), d(m);
    for (size_t t = 0; t < m; ++t) {
      const double x = static_cast<double>(t + 7 * c);
      r[t] = std::sin(1.3 * x) + 0.2 * std::cos(0.11 * x) + 0.05 * static_cast<double>(c);
      j[t * n] = 1 - std::exp(-0.05 * x);
      j[t * n + 1] = x * std::exp(-0.03 * x) / (1 + static_cast<double>(c));
      j[t * n + 2] = c == 1 ? 1.0 : 0.25 * std::cos(0.2 * x);
      d[t] = std::exp(-0.1 * x) * (c + 1.0);
    }
    g.Residuals.push_back(r);
    g.Jacobian.push_back(j);
    g.Slopes.push_back(d);
    g.Split.push_back(25);
  }
  return g;
}

TEST(SandwichPair, SharedWorkGivesTheNumbersOfSeparateCalls) {
  const PairGroup g = MakeGroup();
  const std::vector<double> gram = GramMatrix(g.Jacobian, 3);
  const GroupFitData plain{g.Residuals, g.Jacobian, g.Split, 3, g.Slopes};
  const GroupFitData given{g.Residuals, g.Jacobian, g.Split, 3, g.Slopes, gram};
  ResidualModel model;
  model.White = 0.4;
  model.Correlated = 0.3;
  model.Rho = 0.6;
  model.Levels[0] = 0.1;
  model.Levels[1] = 0.05;
  model.Levels[2] = 0.02;
  model.Shared = {1, 0.3, 0, 0.3, 1, 0.2, 0, 0.2, 1};
  model.Start = 0.01;
  ResidualModel pointwise = model;
  pointwise.Levels[0] = pointwise.Levels[1] = pointwise.Levels[2] = 0;
  pointwise.Start = 0;
  const std::vector<double> honest = SandwichCovariance(model, 2.5, plain);
  const std::vector<double> alone = SandwichCovariance(pointwise, 2.5, plain);
  ASSERT_EQ(honest.size(), 9u);
  // The levels and start errors make a difference, so a mix-up of the two would show.
  EXPECT_NE(honest, alone);
  const SandwichPair pair = SandwichCovariances(model, 2.5, given);
  EXPECT_EQ(pair.Honest, honest);
  EXPECT_EQ(pair.Pointwise, alone);
  EXPECT_EQ(SandwichCovariance(model, 2.5, given), honest);
  EXPECT_EQ(EstimateResidualModel(given).White, EstimateResidualModel(plain).White);
  EXPECT_EQ(WhiteCovarianceOfGram(2.5, gram, 3), WhiteCovariance(2.5, g.Jacobian, 3));
}

}  // namespace
}  // namespace delvorin
