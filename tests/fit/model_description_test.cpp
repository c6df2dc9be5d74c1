// Models are known by their descriptions: a model made here at run time, the 1:1 model
// evaluated through the generic path of its own functions (values, central-difference
// derivatives), is evaluated, listed and fitted like the built-in ones, and agrees with the
// closed form of the 1:1 model.
#include "fit/model_description.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "fit/fit_param.h"
#include "fit/fit_status.h"
#include "fit/free_parameters.h"
#include "fit/kinetic_fit.h"
#include "fit/kinetic_model.h"
#include "kinetic_test_data.h"

namespace delvorin {
namespace {

using testdata::CurveGroup;

constexpr int kGenericNumber = 9;

// The 1:1 response written out plainly, from the terms' block values.
double GenericBindingAt(const ModelTerms& m, double t, bool&) {
  const double ts = m.V[BlockStart], te = m.V[BlockStop];
  const double c = m.V[BlockConc], ka = m.V[BlockKa], kd = m.V[BlockKd], rmax = m.V[BlockRmax];
  if (t <= ts) return 0;
  const double k = c * ka + kd;
  const double plateau = c * ka * rmax / k;
  if (t <= te) return m.V[BlockJump] + plateau * -std::expm1(-k * (t - ts));
  return plateau * -std::expm1(-k * (te - ts)) * std::exp(-kd * (t - te));
}

// Rmax first: the fit's parameter table follows the description's order.
constexpr ModelParameter kGenericParameters[] = {
    {BlockRmax, "rmax", "Rmax", "R^max", "R^m", "RU", KindCapacity, true, FitDefault::Free},
    {BlockKd, "kd", "k^d", "k^d", "k^d", "1/s", KindRate, true, FitDefault::Free},
    {BlockKa, "ka", "k^a", "k^a", "k^a", "1/(M s)", KindRate, true, FitDefault::Free},
    {BlockStart, "start", "", "", "", "s", KindTime, false, FitDefault::Keep},
    {BlockStop, "stop", "", "", "", "s", KindTime, false, FitDefault::Keep},
    {BlockJump, "jump", "", "", "", "RU", KindResponse, false, FitDefault::Keep}};
constexpr int kGenericColumns[] = {BlockKa, BlockKd, BlockRmax};
constexpr DerivedColumn kGenericDerived[] = {DerivedColumn::KD};

const KineticModelDescription kGenericBinding{.Number = kGenericNumber,
                                              .Name = "generic 1:1",
                                              .Button = "KinGenericButton",
                                              .Parameters = kGenericParameters,
                                              .Columns = kGenericColumns,
                                              .Derived = kGenericDerived,
                                              .Path = EvaluationPath::Generic,
                                              .ValueAt = GenericBindingAt};

// Registers the generic model for one test.
class GenericModel : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(RegisterKineticModel(&kGenericBinding)); }
  void TearDown() override { UnregisterKineticModel(kGenericNumber); }
};

// Two 1:1 curves (10 and 40 nM) with a little noise, ka, kd and Rmax free, of the model.
CurveGroup TwoCurves(int model) {
  CurveGroup g;
  const std::vector<double> t = testdata::Seconds(0, 200);
  testdata::Noise noise(7);
  for (double c : {10e-9, 40e-9}) {
    std::vector<double> y = testdata::BindingCurve(t, c, 2e5, 3e-3, 60, 0, 100);
    for (double& v : y) v += 0.3 * noise.Normal();
    g.Add(t, y);
    g.Records.back().ModelType = model;
    g.Records.back().Block(BlockConc).Value = c;
  }
  g.SetAll(BlockKa, 1.5e5);
  g.SetAll(BlockKd, 2e-3);
  g.SetAll(BlockRmax, 50);
  g.SetAll(BlockStop, 100);
  for (int b : {BlockKa, BlockKd, BlockRmax}) g.FitAll(b);
  return g;
}

TEST(ModelDescriptions, BuiltInModelsAreConsistent) {
  ASSERT_EQ(KineticModels().size(), 5u);
  for (const KineticModelDescription* m : KineticModels()) {
    SCOPED_TRACE(m->Name);
    EXPECT_EQ(FindKineticModel(m->Number), m);
    std::set<int> blocks;
    for (const ModelParameter& p : m->Parameters) {
      EXPECT_TRUE(p.Block > BlockConc && p.Block < kBlockCount);
      EXPECT_TRUE(blocks.insert(p.Block).second) << "block " << p.Block << " listed twice";
      EXPECT_EQ(p.Kind, KindOfBlock(p.Block));
    }
    // Every column is a row constant of the model, and every row constant a column.
    const std::vector<int> columns(m->Columns.begin(), m->Columns.end());
    for (const ModelParameter& p : m->Parameters)
      EXPECT_EQ(p.RowConstant, std::find(columns.begin(), columns.end(), p.Block) != columns.end());
    EXPECT_TRUE(m->Has(BlockKd));
    EXPECT_TRUE(m->Has(BlockStop));
  }
  const std::vector<int> constants(RowConstantBlocks().begin(), RowConstantBlocks().end());
  EXPECT_EQ(constants, (std::vector<int>{BlockKm, BlockKa, BlockKd, BlockRmax, BlockKa2, BlockKd2,
                                         BlockRmax2, BlockKf, BlockKr}));
}

TEST(ModelDescriptions, NumbersWithoutAModelAreNoModel) {
  TCurveKinetics r;
  for (int number : {0, -1, 6, kGenericNumber, kMaxModelNumber + 1, 1 << 20}) {
    r.ModelType = number;
    EXPECT_FALSE(HasModel(r)) << number;
    EXPECT_EQ(ModelOf(r), nullptr) << number;
    double out = 5;
    const double t = 1;
    EXPECT_EQ(EvaluateModel(r, 1, &t, &out), FitOk);
    EXPECT_EQ(out, 5) << "no model writes nothing";
  }
  // A taken or impossible number is refused.
  KineticModelDescription clash = kGenericBinding;
  for (int number : {static_cast<int>(ModelBinding), 0, kMaxModelNumber + 1}) {
    clash.Number = number;
    EXPECT_FALSE(RegisterKineticModel(&clash)) << number;
  }
  EXPECT_EQ(FindKineticModel(ModelBinding)->Name, std::string("ka kd"));
}

TEST_F(GenericModel, EvaluatesAsTheClosedForm) {
  CurveGroup generic = TwoCurves(kGenericNumber);
  CurveGroup closed = TwoCurves(ModelBinding);
  for (CurveGroup* g : {&generic, &closed}) g->SetAll(BlockJump, 1.5);
  const std::vector<double> t = {-1, 0, 0.5, 50, 99.9, 100, 100.1, 150, 200};
  for (size_t c = 0; c < 2; ++c) {
    std::vector<double> a(t.size()), b(t.size());
    const int n = static_cast<int>(t.size());
    ASSERT_EQ(EvaluateModel(generic.Records[c], n, t.data(), a.data()), FitOk);
    ASSERT_EQ(EvaluateModel(closed.Records[c], n, t.data(), b.data()), FitOk);
    for (size_t i = 0; i < t.size(); ++i)
      EXPECT_NEAR(a[i], b[i], 1e-12 * (1 + std::fabs(b[i]))) << "curve " << c << " t " << t[i];
  }
}

TEST_F(GenericModel, ParameterTableFollowsTheDescription) {
  CurveGroup g = TwoCurves(kGenericNumber);
  g.Records[0].Block(BlockStart).Fit = 1;
  g.Records[0].Block(BlockA0).Fit = 1;  // no parameter of this model: never free
  const std::vector<FitParam> table =
      BuildFreeParameterTable(0, 1, g.View(), g.Records, FitControl{});
  std::vector<std::pair<int, int>> got;
  for (const FitParam& p : table) got.emplace_back(p.Curve, p.Parameter);
  const std::vector<std::pair<int, int>> want = {{0, BlockRmax},  {0, BlockKd},   {0, BlockKa},
                                                 {0, BlockStart}, {1, BlockRmax}, {1, BlockKd},
                                                 {1, BlockKa}};
  EXPECT_EQ(got, want);
  EXPECT_EQ(table[0].Kind, KindCapacity);
}

// Fitted through the generic path, the generic model reaches the closed form's minimum:
// with the curves' constants their own, and with one ka, kd and Rmax shared by links.
TEST_F(GenericModel, FitsToTheClosedFormsMinimum) {
  for (bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "linked" : "own constants");
    CurveGroup generic = TwoCurves(kGenericNumber);
    CurveGroup closed = TwoCurves(ModelBinding);
    if (linked)
      for (CurveGroup* g : {&generic, &closed})
        for (int b : {BlockKa, BlockKd, BlockRmax}) g->LinkAll(b, 0);
    FitControl control;
    control.MaxIterations = 200;
    ASSERT_EQ(RunKineticFit(0, 1, closed.View(), {}, control, closed.Records), FitOk);
    ASSERT_EQ(RunKineticFit(0, 1, generic.View(), {}, control, generic.Records), FitOk);
    for (size_t c = 0; c < 2; ++c)
      for (int b : {BlockKa, BlockKd, BlockRmax}) {
        const double want = closed.Records[c].Value(b);
        EXPECT_NEAR(generic.Records[c].Value(b), want, 1e-4 * std::fabs(want))
            << "curve " << c << " block " << b;
        EXPECT_NEAR(generic.Records[c].Block(b).Sd, closed.Records[c].Block(b).Sd,
                    0.01 * closed.Records[c].Block(b).Sd);
      }
    EXPECT_NEAR(generic.Records[0].Value(BlockKd), 3e-3, 3e-4);
  }
}

}  // namespace
}  // namespace delvorin

namespace delvorin {
namespace {

// The model buttons are captioned with the constants' short names; their tips say in words
// what each model is and which constants it fits.
TEST(ModelButtonTips, SayWhatEachModelIs) {
  struct Case {
    int model;
    const char* tip;
  };
  const Case cases[] = {
      {ModelDissociation, "dissociation only: fits kd"},
      {ModelBinding, "1:1 binding: fits ka, kd and Rmax"},
      {ModelMassTransport, "1:1 with mass transport: fits km, ka, kd and Rmax"},
      {ModelTwoSite, "two independent sites"},
      {ModelTwoState, "conformational change (two state)"},
  };
  for (const Case& c : cases) {
    const KineticModelDescription* model = FindKineticModel(c.model);
    ASSERT_NE(model, nullptr) << c.model;
    EXPECT_EQ(ModelButtonTip(*model).rfind(c.tip, 0), 0u) << ModelButtonTip(*model);
  }
}

}  // namespace
}  // namespace delvorin
