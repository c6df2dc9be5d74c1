// Whether an analysis holds work that no file keeps: the method file text the analysis
// would save now, set against the text it had when it was last loaded or saved. Everything
// the user can change and a method file keeps (typed concentrations, switches, windows,
// links, fits, marks on the data) shows in that text; what it does not keep (the page shown,
// a graph's zoom) is no work to lose.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace delvorin {

class Analysis;

// The text set against: the method file text without its saving time, with the loaded
// curves and their point flags as the binary block writes them and the hidden marks of the
// loaded curves, whatever the save options (a save with the data would keep those marks).
std::string MethodChangeText(const Analysis& a);

// What the baseline keeps of that text: the method's settings and the hidden marks as text,
// and the binary block of the loaded curves as a 128-bit digest of its bytes. The block is
// 20 bytes a loaded point (600 MB for a run of 30 million points), too much to hold a second
// copy of the curves for the question "has anything changed?".
struct MethodChangeState {
  std::string text;
  std::array<uint64_t, 2> curves{};
  bool operator==(const MethodChangeState&) const = default;
};
MethodChangeState MethodChangeStateOf(const Analysis& a);

class MethodBaseline {
 public:
  // The analysis as it stands is what a file holds (just loaded, or just saved).
  void Mark(const Analysis& a) { state_ = MethodChangeStateOf(a); }
  // The analysis differs from what it was at the last Mark.
  bool Changed(const Analysis& a) const { return MethodChangeStateOf(a) != state_; }

 private:
  MethodChangeState state_;
};

}  // namespace delvorin
