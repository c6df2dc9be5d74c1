/*
 * Builds one colour per curve of a slot, plus a legend, by concentration on a sequential scale or
 * by analyte or flow cell on category colours. ColourSlotBy checks the slot and bundles the
 * analysis, buffer, first record and shown flags into a ColourSource. It then passes that bundle
 * to ByConcentration or ByCategory. Both push a colour for every curve, so Colours lines up with
 * curve index. They add legend entries only for curves that ShownIn accepts. The short overload
 * uses the slot's own flags and chooses the first record.
 */
#include "core/plot/colour_by.h"

#include <algorithm>
#include <string>

#include "core/analysis.h"
#include "core/concentration_unit.h"
#include "core/flags.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

// Only the bound and affinity slots hold records from curve 0. Other slots get a first record past
// their last curve, so none of their curves is read as a record.
bool IsColourRecordSlot(int slot) {
  return slot == StageBound || slot == StageAffinity;
}

bool ShownIn(std::span<const int32_t> flags, int c) {
  // A curve beyond the flag list counts as not shown.
  if (c < 0 || static_cast<size_t>(c) >= flags.size()) return false;
  const int32_t f = flags[static_cast<size_t>(c)];
  return !IsNotShown(f) && ColourIndex(f) != 0;
}

// At most kMaxScaleEntries of n entries, evenly spread, the first and the last included.
std::vector<size_t> SpreadEntries(size_t n) {
  std::vector<size_t> chosen;
  const auto most = static_cast<size_t>(kMaxScaleEntries);
  if (n <= most) {
    for (size_t i = 0; i < n; ++i) chosen.push_back(i);
    return chosen;
  }
  // The (most - 1) / 2 term rounds to the nearest index. With n = 23: k = 0 gives 0, k = 1 gives
  // 27 / 11 = 2, and k = 11 gives 247 / 11 = 22, so the first and last are always chosen.
  for (size_t k = 0; k < most; ++k) chosen.push_back((k * (n - 1) + (most - 1) / 2) / (most - 1));
  return chosen;
}

struct ColourSource {
  const Analysis& a;
  const StageBuffer& s;
  int firstRecord;
  std::span<const int32_t> flags;

  // Curves from firstRecord on take their facts from the record; earlier curves take them from the
  // store.
  CurveFacts Facts(int c) const { return FactsOf(a, s, c >= firstRecord, c); }
};

void ByConcentration(const ColourSource& src, CurveColouring& out) {
  const int n = src.s.CurveCount;
  std::vector<double> concentration(static_cast<size_t>(n));
  double low = 0.0, high = 0.0;
  for (int c = 0; c < n; ++c) {
    const double conc = src.Facts(c).concentration;
    concentration[static_cast<size_t>(c)] = conc;
    const double amount = ScaleAmount(conc);
    if (!ShownIn(src.flags, c) || !(amount > 0.0)) continue;
    // low starts at 0, takes the first positive amount, then keeps the minimum. For example, shown
    // amounts 5, 2 and 8 give low 2 and high 8. Hidden curves do not widen the range.
    low = low > 0.0 ? std::min(low, amount) : amount;
    high = std::max(high, amount);
  }
  // The distinct concentrations shown, each with its first curve: amounts in rising order,
  // then the concentrations that are no amount.
  std::vector<std::pair<double, int>> amounts, others;
  for (int c = 0; c < n; ++c) {
    const double conc = concentration[static_cast<size_t>(c)];
    const double amount = ScaleAmount(conc);
    // Every curve gets a colour, shown or not, and a curve without an amount is grey.
    out.Colours.push_back(amount > 0.0 ? SequentialColour(ScalePosition(amount, low, high))
                                       : kNoAmountGrey);
    if (!ShownIn(src.flags, c)) continue;
    auto& list = amount > 0.0 ? amounts : others;
    // Concentrations are compared as stored. Each keeps its first curve, which the legend points
    // at.
    if (std::none_of(list.begin(), list.end(), [&](const auto& e) { return e.first == conc; }))
      list.emplace_back(conc, c);
  }
  // stable_sort keeps the first-seen order among concentrations with equal amounts.
  std::stable_sort(amounts.begin(), amounts.end(), [](const auto& x, const auto& y) {
    return ScaleAmount(x.first) < ScaleAmount(y.first);
  });
  for (size_t i : SpreadEntries(amounts.size())) {
    const auto& [conc, c] = amounts[i];
    out.Legend.push_back(
        {ConcentrationText(src.a, conc), c, out.Colours[static_cast<size_t>(c)], 0});
  }
  // Concentrations without an amount follow the scale entries, unthinned, in the order met.
  for (const auto& [conc, c] : others)
    out.Legend.push_back({ConcentrationText(src.a, conc), c, kNoAmountGrey, 0});
}

// Colours by a category number of the curve (analyte row or flow cell); the legend lists
// the categories shown in rising order.
template <typename Number, typename Name>
void ByCategory(const ColourSource& src, CurveColouring& out, Number number, Name name,
                bool flowCellSymbols) {
  std::vector<std::pair<int, int>> shown;  // category, first curve
  for (int c = 0; c < src.s.CurveCount; ++c) {
    const int k = number(src.Facts(c));
    out.Colours.push_back(CategoryColour(k));
    if (!ShownIn(src.flags, c)) continue;
    if (std::none_of(shown.begin(), shown.end(), [&](const auto& e) { return e.first == k; }))
      shown.emplace_back(k, c);
  }
  // The pairs sort by category; each category appears once, so the legend rises by category.
  std::sort(shown.begin(), shown.end());
  // Flow cell k gets symbol k - 1, clamped at 0; analytes always get symbol 0.
  for (const auto& [k, c] : shown)
    out.Legend.push_back({name(k), c, CategoryColour(k), flowCellSymbols ? std::max(k - 1, 0) : 0});
}

}  // namespace

double ScaleAmount(double concentration) {
  if (concentration > 0.0) return concentration;
  // Example: 5 gives 5 and -3 gives 3. 0, the solvent and no-concentration codes give 0, and so
  // does a NaN, which fails the test concentration < 0.
  if (concentration == 0.0 || concentration == kDmsoCode || concentration == kNoConcentrationCode ||
      !(concentration < 0.0))
    return 0.0;
  return -concentration;
}

CurveColouring ColourSlotBy(const Analysis& a, int slot, int firstRecord,
                            std::span<const int32_t> curveFlags, CurveColourBy by) {
  CurveColouring out;
  // None, a slot number out of range or an empty slot return no colours and no legend.
  if (by == CurveColourBy::None || slot < 0 || slot >= kSlotCount) return out;
  const StageBuffer& s = a.Store.Slot(slot);
  if (!s.Allocated() || s.CurveCount <= 0) return out;
  const ColourSource src{a, s, firstRecord, curveFlags};
  switch (by) {
    case CurveColourBy::Concentration:
      ByConcentration(src, out);
      break;
    case CurveColourBy::Analyte:
      ByCategory(
          src, out, [](const CurveFacts& f) { return f.analyte; },
          [&](int k) {
            // An analyte without a name shows as "Analyte k", and a flow cell without one as "Fc
            // k".
            const std::string name = AnalyteName(a, k);
            return name.empty() ? "Analyte " + std::to_string(k) : name;
          },
          false);
      break;
    case CurveColourBy::FlowCell:
      ByCategory(
          src, out, [](const CurveFacts& f) { return f.flowCell; },
          [&](int k) {
            const std::string name = FlowCellName(a, k);
            return name.empty() ? "Fc " + std::to_string(k) : name;
          },
          true);
      break;
    case CurveColourBy::None:
      break;
  }
  return out;
}

CurveColouring ColourSlotBy(const Analysis& a, int slot, CurveColourBy by) {
  if (slot < 0 || slot >= kSlotCount) return {};
  const StageBuffer& s = a.Store.Slot(slot);
  return ColourSlotBy(a, slot, IsColourRecordSlot(slot) ? 0 : s.CurveCount, s.CurveFlags, by);
}

}  // namespace delvorin
