#include "io/method_changes.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "core/analysis.h"
#include "core/flags.h"
#include "io/method_file.h"

namespace delvorin {

namespace {

// Hiding an injection marks its loaded curves, which the binary block does not carry.
std::string HiddenCurvesLine(const Analysis& a) {
  const StageBuffer& raw = a.Store.Raw();
  std::string text = "\nHidden:";
  for (int c = 0; c < raw.CurveCount; ++c)
    if (IsHidden(raw.CurveFlags[static_cast<size_t>(c)])) text += " " + std::to_string(c);
  return text;
}

// Two independent 64-bit lanes over the bytes, eight at a time, each piece closed with its
// length (the pieces of the block are those of its layout, so equal blocks give equal
// pieces). The rounds follow xxHash64's (Collet): a multiply, a rotation and a multiply by
// large odd constants, and its final mix spreads every bit over the whole value. It tells a
// user's edits apart, not an adversary's.
class BlockDigest {
 public:
  void Take(std::string_view piece) {
    size_t at = 0;
    for (; at + 8 <= piece.size(); at += 8) {
      uint64_t word = 0;
      std::memcpy(&word, piece.data() + at, 8);
      Round(word);
    }
    uint64_t tail = 0;
    std::memcpy(&tail, piece.data() + at, piece.size() - at);
    Round(tail ^ (static_cast<uint64_t>(piece.size()) << 3));
  }
  std::array<uint64_t, 2> Value() const { return {Mix(a_), Mix(b_)}; }

 private:
  static constexpr uint64_t kP1 = 0x9E3779B185EBCA87ull;
  static constexpr uint64_t kP2 = 0xC2B2AE3D27D4EB4Full;
  static constexpr uint64_t kP3 = 0x165667B19E3779F9ull;
  static constexpr uint64_t kP4 = 0x85EBCA77C2B2AE63ull;
  void Round(uint64_t word) {
    a_ = std::rotl(a_ + word * kP2, 31) * kP1;
    b_ = std::rotl(b_ ^ (word * kP4), 27) * kP3 + kP2;
  }
  static uint64_t Mix(uint64_t h) {
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    return h ^ (h >> 32);
  }
  uint64_t a_ = kP1 + kP2;
  uint64_t b_ = kP3;
};

}  // namespace

std::string MethodChangeText(const Analysis& a) {
  std::string text = MethodFileText(a, "");
  AppendEmbeddedBinaryBlock(a.Store, text);
  return text + HiddenCurvesLine(a);
}

MethodChangeState MethodChangeStateOf(const Analysis& a) {
  MethodChangeState state;
  state.text = MethodFileText(a, "") + HiddenCurvesLine(a);
  BlockDigest digest;
  EmbeddedBinaryPieces(a.Store, [&digest](std::string_view piece) { digest.Take(piece); });
  state.curves = digest.Value();
  return state;
}

}  // namespace delvorin
