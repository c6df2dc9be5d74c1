// The "2 state" model (binding, then a conformational change) as the program knows it:
// two_state_model.h evaluates it; here are its parameters, its table, its estimates and
// the exact path's entry points.
#include <variant>

#include "fit/fit_param.h"
#include "fit/kinetic_model.h"
#include "fit/model_description.h"
#include "fit/one_to_one_start.h"
#include "fit/second_component.h"
#include "fit/two_state_model.h"

namespace delvorin {
namespace {

// The 1:1 estimate's kd (kd1) is the apparent off-rate of the whole. The start gives the
// changed state a real share (kf = 4 kd1, kr = kd1) and keeps both that off-rate,
// kd kr / (kf + kr) = kd1 with kd = 5 kd1, and the 1:1 KD as the overall KD. A second state
// started small (kf, kr a tenth of kd1) has too little effect: the first steps take kf to 0,
// where kr does nothing and the fit ends "Parameter has no effect".
constexpr double kChangeShare = 4;

void PrepareTwoStateTerms(ModelTerms& m) {
  const auto& v = m.V;
  m.Exact = PrepareTwoState({.Conc = v[BlockConc],
                             .Ka = v[BlockKa],
                             .Kd = v[BlockKd],
                             .Kf = v[BlockKf],
                             .Kr = v[BlockKr],
                             .Rmax = v[BlockRmax],
                             .Start = v[BlockStart],
                             .Stop = v[BlockStop],
                             .Jump = v[BlockJump]});
}

double TwoStateAt(const ModelTerms& m, double t, bool&) {
  const auto* terms = std::get_if<TwoStateTerms>(&m.Exact);
  return terms != nullptr ? TwoStateValueAt(*terms, t) : 0;
}

// The blocks of the slots, in slot order.
constexpr int kSlotBlocks[kTwoStateSlots] = {BlockKa,   BlockKd,    BlockKf,   BlockKr,
                                             BlockRmax, BlockStart, BlockStop, BlockJump};

void TwoStateGradientOf(const ModelTerms& m, double t, double& value,
                        std::array<double, kBlockCount>& d) {
  value = 0;
  const auto* terms = std::get_if<TwoStateTerms>(&m.Exact);
  if (terms == nullptr) return;
  TwoStateGradient g;
  TwoStateGradientAt(*terms, t, value, g);
  for (size_t s = 0; s < kTwoStateSlots; ++s) d[static_cast<size_t>(kSlotBlocks[s])] = g[s];
}

bool EstimateTwoState(const KineticCurves& curves, std::span<TCurveKinetics> records) {
  std::vector<TCurveKinetics> start;
  if (!OneToOneStart(curves, records, start)) return false;
  for (size_t r = 0; r < records.size(); ++r) {
    const TCurveKinetics& s = start[r];
    const double kd = s.Value(BlockKd);
    TCurveKinetics& record = records[r];
    SetEstimate(record, BlockKa, s.Value(BlockKa));
    SetEstimate(record, BlockKd, (1 + kChangeShare) * kd);
    SetEstimate(record, BlockRmax, s.Value(BlockRmax));
    SetEstimate(record, BlockKf, kChangeShare * kd);
    SetEstimate(record, BlockKr, kd);
  }
  return true;
}

constexpr ModelParameter kParameters[] = {
    {BlockKa, "ka", "k^a", "k^a", "k^a", "1/(M s)", KindRate, true, FitDefault::Free},
    {BlockRmax, "rmax", "Rmax", "R^max", "R^m", "RU", KindCapacity, true, FitDefault::Free},
    {BlockKd, "kd", "k^d", "k^d", "k^d", "1/s", KindRate, true, FitDefault::Free},
    {BlockKf, "kf", "k^f", "k^f", "k^f", "1/s", KindRate, true, FitDefault::Free, true},
    {BlockKr, "kr", "k^r", "k^r", "k^r", "1/s", KindRate, true, FitDefault::Free},
    {BlockStart, "start", "", "", "", "s", KindTime, false, FitDefault::Keep},
    {BlockStop, "stop", "", "", "", "s", KindTime, false, FitDefault::Keep},
    {BlockJump, "jump", "", "", "", "RU", KindResponse, false, FitDefault::Keep}};
constexpr int kColumns[] = {BlockKa, BlockKd, BlockKf, BlockKr, BlockRmax};
constexpr DerivedColumn kDerived[] = {DerivedColumn::OverallKD};

}  // namespace

extern const KineticModelDescription kTwoStateModel{.Number = ModelTwoState,
                                                    .Name = "2 state",
                                                    .Button = "KinTwoStateButton",
                                                    .Plain = "conformational change (two state)",
                                                    .Parameters = kParameters,
                                                    .Columns = kColumns,
                                                    .Derived = kDerived,
                                                    .Binds = true,
                                                    .Path = EvaluationPath::Exact,
                                                    .Prepare = PrepareTwoStateTerms,
                                                    .ValueAt = TwoStateAt,
                                                    .GradientAt = TwoStateGradientOf,
                                                    .Estimate = EstimateTwoState,
                                                    .SecondComponentRate = TwoStateSecondRate};

}  // namespace delvorin
