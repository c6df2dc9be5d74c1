// The progress line of a batch of several files on standard error, when that is a terminal:
// "delvorin-batch: 12 of 96 files, 1 failed, about 2 min left", overwritten in place as the
// files end and wiped before anything else is printed there and at the end, so that what
// remains on the screen is what a run without it prints.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

namespace delvorin {

// "about 40 s left", "about 3 min left", "about 2 h 5 min left".
std::string TimeLeftText(double seconds);

// The line for done of total files, failed of them failed; secondsLeft: nothing before the
// first file has ended.
std::string ProgressText(size_t done, size_t total, size_t failed,
                         std::optional<double> secondsLeft);

class BatchProgressLine {
 public:
  // shown: whether the line is drawn at all (standard error is a terminal).
  BatchProgressLine(std::ostream& err, bool shown, size_t total);
  ~BatchProgressLine() { Clear(); }
  BatchProgressLine(const BatchProgressLine&) = delete;
  BatchProgressLine& operator=(const BatchProgressLine&) = delete;

  // One more file ended; the line is drawn again.
  void Ended(bool failed);
  // Wipes the line, before anything else goes to the terminal (standard output too, when
  // it is the same terminal).
  void Clear();
  // Draws the line again once that is printed (nothing once every file has ended).
  void Show();

 private:
  std::ostream& err_;
  bool shown_;
  size_t total_;
  size_t done_ = 0;
  size_t failed_ = 0;
  size_t drawn_ = 0;  // characters of the line on the screen now
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace delvorin
