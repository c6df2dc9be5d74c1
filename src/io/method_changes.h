// Whether an analysis holds work that no file keeps: the method file text the analysis
// would save now, set against the text it had when it was last loaded or saved. Everything
// the user can change and a method file keeps (typed concentrations, switches, windows,
// links, fits, marks on the data) shows in that text; what it does not keep (the page shown,
// a graph's zoom) is no work to lose.
#pragma once

#include <string>

namespace delvorin {

class Analysis;

// The text set against: the method file text without its saving time, with the loaded
// curves and their point flags as the binary block writes them and the hidden marks of the
// loaded curves, whatever the save options (a save with the data would keep those marks).
std::string MethodChangeText(const Analysis& a);

class MethodBaseline {
 public:
  // The analysis as it stands is what a file holds (just loaded, or just saved).
  void Mark(const Analysis& a) { text_ = MethodChangeText(a); }
  // The analysis differs from what it was at the last Mark.
  bool Changed(const Analysis& a) const { return MethodChangeText(a) != text_; }

 private:
  std::string text_;
};

}  // namespace delvorin
