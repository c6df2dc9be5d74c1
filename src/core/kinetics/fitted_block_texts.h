// The value(sd) texts a fit writes into its records. Linked records hold the same value and
// sd, so each text is formatted once for every distinct model, value and sd of a block and
// copied to the records that share them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "fit/kinetic_record.h"

namespace delvorin {

class FittedBlockTexts {
 public:
  explicit FittedBlockTexts(double rateLimit) : rateLimit_(rateLimit) {}
  // Every fitted block of `r` gets FittedBlockText, cut to the length of a computed text.
  void Write(TCurveKinetics& r);

 private:
  struct Last {
    bool Valid = false;
    int32_t Model = 0;
    uint64_t Value = 0, Sd = 0;  // the bits: -0 and each NaN are their own
    std::string Text;
  };
  double rateLimit_;
  std::array<Last, kBlockCount> last_{};
};

}  // namespace delvorin
