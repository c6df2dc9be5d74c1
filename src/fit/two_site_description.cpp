// The "2 sites" model (heterogeneous ligand) as the program knows it: two_site_model.h
// evaluates it; here are its parameters, its table, its estimates and the exact path's
// entry points.
#include <algorithm>
#include <array>
#include <iterator>
#include <variant>

#include "fit/fit_param.h"
#include "fit/kinetic_model.h"
#include "fit/model_description.h"
#include "fit/one_to_one_start.h"
#include "fit/second_component.h"
#include "fit/two_site_lanes.h"
#include "fit/two_site_model.h"
#include "fit/two_site_sums.h"

namespace delvorin {
namespace {

// Site 2 starts this much faster than the 1:1 estimate, in both rates, so that the fit
// begins with two distinguishable sites; the 1:1 capacity is shared between them.
constexpr double kSecondSiteFaster = 10;

// Copies the block values into the two-site closed-form terms stored in m.Exact. The value and
// gradient entry points read them back by type.
void PrepareTwoSiteTerms(ModelTerms& m) {
  const auto& v = m.V;
  m.Exact = PrepareTwoSite({.Conc = v[BlockConc],
                            .Ka = v[BlockKa],
                            .Kd = v[BlockKd],
                            .Rmax = v[BlockRmax],
                            .Ka2 = v[BlockKa2],
                            .Kd2 = v[BlockKd2],
                            .Rmax2 = v[BlockRmax2],
                            .Start = v[BlockStart],
                            .Stop = v[BlockStop],
                            .Jump = v[BlockJump]});
}

// Returns 0 when m.Exact holds another model's terms or none.
double TwoSiteAt(const ModelTerms& m, double t, bool&) {
  const auto* terms = std::get_if<TwoSiteTerms>(&m.Exact);
  return terms != nullptr ? TwoSiteValueAt(*terms, t) : 0;
}

// value is zeroed first, so missing terms read 0. The gradient arrives in slot order and is
// scattered into block order through kTwoSiteSlotBlocks; other entries of d are left untouched.
void TwoSiteGradientOf(const ModelTerms& m, double t, double& value,
                       std::array<double, kBlockCount>& d) {
  value = 0;
  const auto* terms = std::get_if<TwoSiteTerms>(&m.Exact);
  if (terms == nullptr) return;
  TwoSiteGradient g;
  TwoSiteGradientAt(*terms, t, value, g);
  for (size_t s = 0; s < std::size(kTwoSiteSlotBlocks); ++s)
    d[static_cast<size_t>(kTwoSiteSlotBlocks[s])] = g[s];
}

// Evaluates four sample times in one call. All four outputs are 0 without two-site terms.
void TwoSiteValuesOf4(const ModelTerms& m, const double* t, double* out) {
  const auto* terms = std::get_if<TwoSiteTerms>(&m.Exact);
  if (terms != nullptr) {
    TwoSiteValues4(*terms, t, out);
  } else {
    std::fill_n(out, 4, 0.0);
  }
}

// d receives four values for each requested block, 4 * count in all. Requests beyond
// kMaxCurveBlocks are dropped by the min below.
void TwoSiteGradientsOf4(const ModelTerms& m, const double* t, std::span<const int> blocks,
                         double* value, double* d) {
  // Each block's slot; a block the model does not move has derivative 0.
  std::array<int, kMaxCurveBlocks> slots{};
  const size_t count = std::min(blocks.size(), slots.size());
  for (size_t i = 0; i < count; ++i) slots[i] = TwoSiteSlotOf(blocks[i]);
  const auto* terms = std::get_if<TwoSiteTerms>(&m.Exact);
  if (terms != nullptr) {
    TwoSiteGradients4(*terms, t, std::span(slots).first(count), value, d);
  } else {
    std::fill_n(value, 4, 0.0);
    std::fill_n(d, 4 * count, 0.0);
  }
}

// Builds on a 1:1 start estimate for each record and fails when that estimate fails. For example,
// a 1:1 estimate of ka = 1e5, kd = 1e-3, Rmax = 100 gives site 1 (1e5, 1e-3, 50) and site 2 (1e6,
// 1e-2, 50). Both sites keep KD = 1e-8, but site 2 is ten times faster.
bool EstimateTwoSite(const KineticCurves& curves, std::span<TCurveKinetics> records) {
  std::vector<TCurveKinetics> start;
  if (!OneToOneStart(curves, records, start)) return false;
  for (size_t r = 0; r < records.size(); ++r) {
    const TCurveKinetics& s = start[r];
    const double ka = s.Value(BlockKa), kd = s.Value(BlockKd), half = s.Value(BlockRmax) / 2;
    TCurveKinetics& record = records[r];
    SetEstimate(record, BlockKa, ka);
    SetEstimate(record, BlockKd, kd);
    SetEstimate(record, BlockRmax, half);
    SetEstimate(record, BlockKa2, kSecondSiteFaster * ka);
    SetEstimate(record, BlockKd2, kSecondSiteFaster * kd);
    SetEstimate(record, BlockRmax2, half);
  }
  return true;
}

// The six kinetic parameters are free by default, while start, stop and jump are kept unless
// freed.
constexpr ModelParameter kParameters[] = {
    {BlockKa, "ka", "k^a", "k^a", "k^a", "1/(M s)", KindRate, true, FitDefault::Free, true},
    {BlockRmax, "rmax", "Rmax", "R^max", "R^m", "RU", KindCapacity, true, FitDefault::Free, true},
    {BlockKd, "kd", "k^d", "k^d", "k^d", "1/s", KindRate, true, FitDefault::Free},
    {BlockKa2, "ka2", "k^a2", "k^a2", "k^a2", "1/(M s)", KindRate, true, FitDefault::Free, true},
    {BlockRmax2, "rmax2", "Rmax2", "R^max2", "R^m2", "RU", KindCapacity, true, FitDefault::Free,
     true},
    {BlockKd2, "kd2", "k^d2", "k^d2", "k^d2", "1/s", KindRate, true, FitDefault::Free},
    {BlockStart, "start", "", "", "", "s", KindTime, false, FitDefault::Keep},
    {BlockStop, "stop", "", "", "", "s", KindTime, false, FitDefault::Keep},
    {BlockJump, "jump", "", "", "", "RU", KindResponse, false, FitDefault::Keep}};
// The shown columns list each site's rates and capacity in turn; the derived columns are KD and
// KD2.
constexpr int kColumns[] = {BlockKa, BlockKd, BlockRmax, BlockKa2, BlockKd2, BlockRmax2};
constexpr DerivedColumn kDerived[] = {DerivedColumn::KD, DerivedColumn::KD2};

}  // namespace

// Registered under ModelTwoSite on the exact path. For stepped curves, SteppedDescription copies
// this entry and replaces its entry points with its own.
extern const KineticModelDescription kTwoSiteModel{.Number = ModelTwoSite,
                                                   .Name = "2 sites",
                                                   .Button = "KinHetLigandButton",
                                                   .Plain = "two independent sites",
                                                   .Parameters = kParameters,
                                                   .Columns = kColumns,
                                                   .Derived = kDerived,
                                                   .Binds = true,
                                                   .Path = EvaluationPath::Exact,
                                                   .Prepare = PrepareTwoSiteTerms,
                                                   .ValueAt = TwoSiteAt,
                                                   .GradientAt = TwoSiteGradientOf,
                                                   .ValuesAt4 = TwoSiteValuesOf4,
                                                   .GradientsAt4 = TwoSiteGradientsOf4,
                                                   .SumCurve = SumTwoSiteCurve,
                                                   .Estimate = EstimateTwoSite,
                                                   .SecondComponentRate = TwoSiteSecondRate};

}  // namespace delvorin
