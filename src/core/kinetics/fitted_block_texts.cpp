/*
 * Keeps one cached text per block and reformats it only when the record's model type, or the
 * block's value or sd bits, differ from the last record written. Consecutive records that share
 * them reuse the text.
 */
#include "core/kinetics/fitted_block_texts.h"

#include <bit>

#include "core/kinetics/kinetics_support.h"
#include "core/kinetics/rate_bounds.h"

namespace delvorin {

void FittedBlockTexts::Write(TCurveKinetics& r) {
  for (int block = 0; block < kBlockCount; ++block) {
    ParameterBlock& b = r.Block(block);
    if (b.Fit == 0) continue;
    Last& last = last_[static_cast<size_t>(block)];
    // Bit patterns are compared instead of doubles so that a NaN matches its own earlier NaN,
    // which == never does.
    const auto value = std::bit_cast<uint64_t>(b.Value);
    const auto sd = std::bit_cast<uint64_t>(b.Sd);
    if (!last.Valid || last.Model != r.ModelType || last.Value != value || last.Sd != sd) {
      last.Text = FittedBlockText(r, block, rateLimit_);
      last.Valid = true;
      last.Model = r.ModelType;
      last.Value = value;
      last.Sd = sd;
    }
    SetBlockText(b, last.Text, kValueTextLength);
  }
}

}  // namespace delvorin
