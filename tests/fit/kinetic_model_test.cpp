#include "fit/kinetic_model.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "fit/fit_status.h"
#include "fit/model_lanes.h"
#include "kinetic_test_data.h"

namespace delvorin {
namespace {

TCurveKinetics Record(int model, double c, double km, double ka, double kd, double rmax, double ts,
                      double te, double jump = 0, double a0 = 0) {
  TCurveKinetics r;
  r.ModelType = model;
  const double values[kBlockCount] = {c, km, ka, kd, rmax, ts, te, jump, a0};
  for (int b = 0; b < kBlockCount; ++b) r.Block(b).Value = values[b];
  return r;
}

std::vector<double> Evaluate(const TCurveKinetics& r, const std::vector<double>& t,
                             int expectedStatus = FitOk) {
  std::vector<double> out(t.size(), -999);
  EXPECT_EQ(EvaluateModel(r, static_cast<int>(t.size()), t.data(), out.data()), expectedStatus);
  return out;
}

TEST(DissociationModel, PhasesAndTheClampedExponent) {
  const TCurveKinetics r = Record(ModelDissociation, 0, 0, 0, 0.01, 0, 10, 50, 2, 30);
  const std::vector<double> v = Evaluate(r, {5, 10, 30, 50, 70, 50 + 1e5});
  EXPECT_EQ(v[0], 0);
  EXPECT_EQ(v[1], 0);   // ts itself is before the injection
  EXPECT_EQ(v[2], 32);  // A0 + J
  EXPECT_EQ(v[3], 32);  // te itself is still in the injection
  EXPECT_NEAR(v[4], 30 * std::exp(-0.2), 1e-13);
  // Far after te the decay stops at A0 e^-100 rather than reaching 0.
  EXPECT_NEAR(v[5], 30 * std::exp(-100.0), 1e-55);
  EXPECT_GT(v[5], 0);
  // A negative kd grows at most to A0 e^100.
  const TCurveKinetics growing = Record(ModelDissociation, 0, 0, 0, -0.01, 0, 10, 50, 0, 30);
  EXPECT_NEAR(Evaluate(growing, {50 + 1e5})[0] / (30 * std::exp(100.0)), 1, 1e-14);
}

TEST(BindingModel, MatchesTheIntegratedRateEquation) {
  // With a huge km the transport equation is the plain 1:1 equation
  // dR/dt = C ka (Rmax - R) - kd R, integrated here by Runge-Kutta.
  const double c = 20e-9, ka = 3e5, kd = 4e-3, rmax = 90, ts = 15, te = 135;
  const std::vector<double> t = testdata::Seconds(0, 400);
  const std::vector<double> ode = testdata::IntegrateTransport(t, c, 1e30, ka, kd, rmax, ts, te);
  const std::vector<double> model = Evaluate(Record(ModelBinding, c, 0, ka, kd, rmax, ts, te), t);
  for (size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(model[i], ode[i], 1e-9) << t[i];
  // The bulk jump adds during the injection only.
  const std::vector<double> jumped =
      Evaluate(Record(ModelBinding, c, 0, ka, kd, rmax, ts, te, 7.5), {15, 60, 135, 136});
  EXPECT_EQ(jumped[0], 0);
  EXPECT_NEAR(jumped[1], ode[60] + 7.5, 1e-9);
  EXPECT_NEAR(jumped[2], ode[135] + 7.5, 1e-9);
  EXPECT_NEAR(jumped[3], ode[136], 1e-9);
}

TEST(BindingModel, ZeroOffRateAndZeroCapacity) {
  const double c = 1e-8, ka = 1e5, ts = 0, te = 100;
  // kd = 0: k = C ka, the association reaches Rmax (1 - e^-k(t-ts)) and then holds.
  const std::vector<double> held =
      Evaluate(Record(ModelBinding, c, 0, ka, 0, 50, ts, te, 1), {40, 100, 150, 1e6});
  EXPECT_NEAR(held[0], 1 + 50 * (1 - std::exp(-1e-3 * 40)), 1e-12);
  EXPECT_NEAR(held[2], 50 * (1 - std::exp(-0.1)), 1e-12);
  EXPECT_EQ(held[3], held[2]);
  // Rmax = 0: only the bulk jump during the injection.
  const std::vector<double> empty =
      Evaluate(Record(ModelBinding, c, 0, ka, 1e-3, 0, ts, te, 3), {-1, 0, 50, 100, 101});
  EXPECT_EQ(empty, (std::vector<double>{0, 0, 3, 3, 0}));
}

TEST(BindingModel, FallsBackWhenAConstantIsNotPositive) {
  const std::vector<double> t = {0, 5, 20, 21};
  const std::vector<double> fallBack = {0, 2, 2, 0};
  EXPECT_EQ(Evaluate(Record(ModelBinding, 0, 0, 1e5, 1e-3, 10, 0, 20, 2), t), fallBack);
  EXPECT_EQ(Evaluate(Record(ModelBinding, 1e-8, 0, -1e5, 1e-3, 10, 0, 20, 2), t), fallBack);
  EXPECT_EQ(Evaluate(Record(ModelBinding, 1e-8, 0, 1e5, -5e-3, 10, 0, 20, 2), t), fallBack);
  EXPECT_EQ(Evaluate(Record(ModelMassTransport, 1e-8, 0, 1e5, 1e-3, 10, 0, 20, 2), t), fallBack);
  EXPECT_EQ(Evaluate(Record(ModelMassTransport, 1e-8, 1e7, 1e5, 1e-3, -1, 0, 20, 2), t), fallBack);
}

TEST(MassTransportModel, MatchesTheIntegratedRateEquation) {
  const std::vector<double> t = testdata::Seconds(0, 400);
  struct Case {
    double c, km, ka, kd, rmax;
  };
  // Weak, moderate and strong transport limitation (ka Rmax / km = 0.01, 1.6, 100), and a
  // nearly saturated surface where Re / delta comes close to 1 (W near -1/e).
  for (const Case& k : {Case{40e-9, 1e9, 2e5, 2e-3, 80}, Case{10e-9, 1e7, 2e5, 2e-3, 80},
                        Case{100e-9, 1e6, 1e6, 1e-3, 100}, Case{1e-5, 1e7, 1e7, 1e-4, 100}}) {
    const double ts = 20, te = 140;
    const std::vector<double> ode =
        testdata::IntegrateTransport(t, k.c, k.km, k.ka, k.kd, k.rmax, ts, te, 400);
    const std::vector<double> model =
        Evaluate(Record(ModelMassTransport, k.c, k.km, k.ka, k.kd, k.rmax, ts, te), t);
    for (size_t i = 0; i < t.size(); ++i) {
      EXPECT_NEAR(model[i], ode[i], 1e-7 * k.rmax) << "km " << k.km << " t " << t[i];
    }
  }
}

TEST(MassTransportModel, StartsTheDissociationFromReAndApproachesPlainBinding) {
  const double c = 10e-9, km = 1e7, ka = 2e5, kd = 2e-3, rmax = 80, ts = 0, te = 100, jump = 4;
  const TCurveKinetics r = Record(ModelMassTransport, c, km, ka, kd, rmax, ts, te, jump);
  const std::vector<double> v = Evaluate(r, {te, std::nextafter(te, 200.0)});
  // The step at te is the end of the bulk jump; the bound response is continuous.
  EXPECT_NEAR(v[0] - v[1], jump, 1e-9);
  const std::vector<double> t = testdata::Seconds(0, 300);
  const std::vector<double> plain = testdata::BindingCurve(t, c, ka, kd, rmax, ts, te);
  const std::vector<double> fast =
      Evaluate(Record(ModelMassTransport, c, 1e14, ka, kd, rmax, ts, te), t);
  for (size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(fast[i], plain[i], 1e-5) << t[i];
}

TEST(MassTransportModel, FollowsTheRateEquationWhereTheLambertArgumentPassesDoubles) {
  // ka Rmax / km of 4000 and more: alpha = C ka^2 Rmax / D runs from 800 to 9000, and
  // alpha e^(alpha - beta tau) is far beyond 1e308 for the first minutes (hours, for the
  // last case) of the injection. The response still follows the rate equation there (the
  // first case rises from 2.5 RU at 5 s to 150 RU at 300 s, fed by km C = 0.5 RU/s), and
  // across the point where the argument comes back into range (590 s in the first case).
  struct Case {
    double c, km, ka, kd, rmax;
  };
  const std::vector<double> t = {0,   5,   10,  30,  60,  120, 300, 500,  580,
                                 590, 600, 700, 800, 910, 911, 950, 1000, 1200};
  for (const Case& k : {Case{1e-7, 5e6, 1e7, 1e-3, 2000}, Case{1e-7, 5e6, 1e7, 0, 2000},
                        Case{1e-8, 1e6, 1e8, 1e-4, 1000}}) {
    const double ts = 0, te = 910;
    const std::vector<double> ode =
        testdata::IntegrateTransport(t, k.c, k.km, k.ka, k.kd, k.rmax, ts, te, 100);
    const std::vector<double> model =
        Evaluate(Record(ModelMassTransport, k.c, k.km, k.ka, k.kd, k.rmax, ts, te), t);
    for (size_t i = 0; i < t.size(); ++i) {
      EXPECT_NEAR(model[i], ode[i], 1e-7 * k.rmax)
          << "ka " << k.ka << " kd " << k.kd << " t " << t[i];
    }
  }
}

TEST(MassTransportModel, ReportsZeroDenominatorsAndLambertFailures) {
  // C ka^2 Rmax underflows to 0: alpha = 0 is a zero denominator, nothing is evaluated.
  const std::vector<double> zero =
      Evaluate(Record(ModelMassTransport, 1e-300, 1, 1e-20, 1, 1, 0, 10), {1, 20}, FitMathError);
  EXPECT_EQ(zero, (std::vector<double>{0, 0}));
  // An infinite capacity leaves alpha undefined (infinity over infinity): W fails, every
  // time is still written (0 before the injection).
  const TCurveKinetics undefined =
      Record(ModelMassTransport, 1e-8, 1e7, 1e5, 1e-3, HUGE_VAL, 0, 40, 2);
  const std::vector<double> v = Evaluate(undefined, {-1, 1e-12, 50}, FitWFailed);
  EXPECT_EQ(v[0], 0);
  EXPECT_NE(v[1], -999);
  EXPECT_NE(v[2], -999);
  // A huge alpha (5e14) is no failure: the association starts from J and the bound response
  // is continuous at te.
  const TCurveKinetics steep = Record(ModelMassTransport, 1, 1e-3, 1e10, 1e-10, 1, 0, 40, 2);
  const std::vector<double> w = Evaluate(steep, {-1, 1e-12, 40, 40 + 1e-9});
  EXPECT_EQ(w[0], 0);
  EXPECT_NEAR(w[1], 2, 1e-9);
  EXPECT_NEAR(w[2] - 2, w[3], 1e-9);
}

TEST(EvaluateModel, WritesNothingWithoutModelOrTimes) {
  std::vector<double> t = {1, 2}, out = {-7, -7};
  TCurveKinetics none = Record(ModelNone, 1e-8, 0, 1e5, 1e-3, 10, 0, 20, 2);
  EXPECT_EQ(EvaluateModel(none, 2, t.data(), out.data()), FitOk);
  none.ModelType = 9;  // a damaged record
  EXPECT_EQ(EvaluateModel(none, 2, t.data(), out.data()), FitOk);
  none.ModelType = ModelBinding;
  EXPECT_EQ(EvaluateModel(none, 0, t.data(), out.data()), FitOk);
  EXPECT_EQ(EvaluateModel(none, -3, t.data(), out.data()), FitOk);
  EXPECT_EQ(out, (std::vector<double>{-7, -7}));
}

// A whole curve goes through the models four times at a time: every count, divisible by
// four or not, gives the values of one time at a time, bit for bit (signs of zero too).
TEST(EvaluateModel, WholeCurveIsTimeByTimeExactly) {
  const std::vector<TCurveKinetics> records{
      Record(ModelMassTransport, 20e-9, 3e8, 3e5, 4e-3, 90, 10, 150, 1.5),
      Record(ModelBinding, 20e-9, 0, 3e5, 4e-3, 90, 10, 150, 1.5),
      Record(ModelBinding, 20e-9, 0, 3e5, 4e-3, 0, 10, 150, -0.0),  // the fall-back
      Record(ModelBinding, 1e-3, 0, 3e5, 4e-3, 90, 10, 150),        // clamped exponents
      Record(ModelDissociation, 0, 0, 0, 0.3, 0, 10, 150, -0.0, -0.0),
      Record(ModelDissociation, 0, 0, 0, -0.3, 0, 10, 150, 2, 30),  // a growing "decay"
  };
  const std::vector<double> t{0, 10, 10.5, 11, 60, 149.5, 150, 150.5, 400, 2e3, 5, 1e5, -30};
  for (const TCurveKinetics& r : records) {
    const ModelTerms terms = PrepareModel(r);
    for (size_t n = 1; n <= t.size(); ++n) {
      std::vector<double> out(n, -1);
      ASSERT_EQ(EvaluateModel(r, static_cast<int>(n), t.data(), out.data()), FitOk) << n;
      for (size_t i = 0; i < n; ++i) {
        bool failed = false;
        const double expected = ModelValueAt(terms, t[i], failed);
        EXPECT_EQ(std::bit_cast<uint64_t>(out[i]), std::bit_cast<uint64_t>(expected))
            << "model " << r.ModelType << " count " << n << " t " << t[i] << ": " << out[i]
            << " against " << expected;
      }
    }
  }
}

// A model near another one (a derivative's moved model) takes its W values from starts at
// the other's: the lane path and the general one give the same numbers, and they are the
// model's values to its rounding.
TEST(MassTransportModel, ValuesStartedNearAnotherModelAreItsValues) {
  std::vector<double> t(16);
  for (size_t l = 0; l < t.size(); ++l) t[l] = -5.0 + 22.0 * static_cast<double>(l);
  const TCurveKinetics base = Record(ModelMassTransport, 40e-9, 3e8, 4e5, 2e-3, 120, 0, 150, 1);
  const TCurveKinetics moved =
      Record(ModelMassTransport, 40e-9, 3e8, 4e5 * (1 + 5e-6), 2e-3, 120, 0, 150, 1);
  const ModelTerms baseTerms = PrepareModel(base), movedTerms = PrepareModel(moved);
  double baseValues[16], baseW[16], baseX[16];
  bool failed = false;
  for (int g = 0; g < 16; g += 4) {
    const ModelAtFourTimes item{&baseTerms, t.data() + g, baseValues + g, baseW + g, baseX + g};
    ModelValuesAtMany(std::span(&item, 1), failed);
  }
  double lanes[16], general[16];
  ASSERT_TRUE(MassTransportValuesNear16(movedTerms, t.data(), baseW, baseX, lanes));
  for (int g = 0; g < 16; g += 4) {
    const ModelAtFourTimes item{&movedTerms, t.data() + g, general + g, nullptr,
                                nullptr,     baseW + g,    baseX + g};
    ModelValuesAtMany(std::span(&item, 1), failed);
  }
  EXPECT_FALSE(failed);
  for (size_t l = 0; l < 16; ++l) {
    EXPECT_EQ(std::bit_cast<uint64_t>(lanes[l]), std::bit_cast<uint64_t>(general[l])) << t[l];
    // W to a unit or two in its last place, which Scale (1 - W / alpha) carries over.
    const double alone = ModelValueAt(movedTerms, t[l], failed);
    EXPECT_NEAR(lanes[l], alone, 1e-15 * (std::fabs(alone) + movedTerms.Scale)) << t[l];
    if (t[l] > 0) {
      EXPECT_NE(lanes[l], baseValues[l]) << t[l];  // the moved model, not the base
    }
  }
  // Where W is taken in logarithmic form, or the model does not bind, the lanes decline.
  const TCurveKinetics logForm = Record(ModelMassTransport, 50e-9, 2e6, 2e6, 1e-2, 300, 0, 150);
  EXPECT_FALSE(MassTransportValuesNear16(PrepareModel(logForm), t.data(), baseW, baseX, lanes));
  const TCurveKinetics inert = Record(ModelMassTransport, 0, 3e8, 4e5, 2e-3, 120, 0, 150, 1);
  EXPECT_FALSE(MassTransportValuesNear16(PrepareModel(inert), t.data(), baseW, baseX, lanes));
}

// A moved model (a derivative's) takes its arguments of W from the base model's and starts
// its W from the base model's: its values are its own to its rounding, for each rate and
// Rmax moved down or up by a derivative's step; what the shift does not cover is declined.
TEST(MassTransportModel, MovedModelValuesFollowFromTheBaseModel) {
  std::vector<double> t(16);
  for (size_t l = 0; l < t.size(); ++l) t[l] = -5.0 + 22.0 * static_cast<double>(l);
  const TCurveKinetics base = Record(ModelMassTransport, 40e-9, 3e8, 4e5, 2e-3, 120, 0, 150, 1);
  const ModelTerms baseTerms = PrepareModel(base);
  double baseValues[16], baseW[16], baseX[16];
  bool failed = false;
  for (int g = 0; g < 16; g += 4) {
    const ModelAtFourTimes item{&baseTerms, t.data() + g, baseValues + g, baseW + g, baseX + g};
    ModelValuesAtMany(std::span(&item, 1), failed);
  }
  MovedModelStarts16 starts;
  ASSERT_TRUE(PrepareMovedModelStarts16(baseTerms, t.data(), baseW, baseX, starts));
  for (const int block : {BlockKm, BlockKa, BlockKd, BlockRmax}) {
    for (const double factor : {1 - 1e-4, 1 + 5e-6, 1 + 1e-4}) {
      TCurveKinetics moved = base;
      moved.Block(block).Value *= factor;
      const ModelTerms movedTerms = PrepareModel(moved);
      const ArgumentShift shift = MakeArgumentShift(baseTerms, movedTerms);
      double lanes[16];
      ASSERT_TRUE(MassTransportValuesMoved16(movedTerms, shift, starts, lanes))
          << "block " << block << " factor " << factor;
      for (size_t l = 0; l < 16; ++l) {
        const double alone = ModelValueAt(movedTerms, t[l], failed);
        EXPECT_NEAR(lanes[l], alone, 1e-15 * (std::fabs(alone) + movedTerms.Scale))
            << "block " << block << " factor " << factor << " t " << t[l];
        if (t[l] > 0) {
          EXPECT_NE(lanes[l], baseValues[l]) << t[l];  // the moved model, not the base
        }
      }
    }
  }
  EXPECT_FALSE(failed);
  // Moved injection times change the times the shift counts from; a model that does not
  // bind has no argument to shift.
  for (const int block : {BlockStart, BlockStop, BlockConc}) {
    TCurveKinetics moved = base;
    moved.Block(block).Value = block == BlockConc ? 0 : moved.Block(block).Value + 1e-3;
    EXPECT_FALSE(MakeArgumentShift(baseTerms, PrepareModel(moved)).Usable) << block;
  }
  // A move far beyond a derivative's step leaves the range of the series.
  TCurveKinetics far = base;
  far.Block(BlockRmax).Value *= 3;
  const ModelTerms farTerms = PrepareModel(far);
  double lanes[16];
  EXPECT_FALSE(
      MassTransportValuesMoved16(farTerms, MakeArgumentShift(baseTerms, farTerms), starts, lanes));
  // A base model whose W is taken in logarithmic form gives no starts.
  const TCurveKinetics logForm = Record(ModelMassTransport, 1e-6, 1e5, 1e7, 1e-3, 1000, 0, 150);
  const ModelTerms logTerms = PrepareModel(logForm);
  for (int g = 0; g < 16; g += 4) {
    const ModelAtFourTimes item{&logTerms, t.data() + g, baseValues + g, baseW + g, baseX + g};
    ModelValuesAtMany(std::span(&item, 1), failed);
  }
  EXPECT_FALSE(PrepareMovedModelStarts16(logTerms, t.data(), baseW, baseX, starts));
}

}  // namespace
}  // namespace delvorin
