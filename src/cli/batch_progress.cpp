/*
 * Builds and draws the progress line of a batch of several files. BatchProgressLine counts ended
 * and failed files and estimates the time left from the average time per ended file. It redraws by
 * wiping its previous text with spaces, and ProgressText and TimeLeftText supply the text.
 */
#include "cli/batch_progress.h"

#include <algorithm>
#include <cmath>

namespace delvorin {

std::string TimeLeftText(double seconds) {
  // A negative estimate counts as 0. Below 90 s it reads in seconds; below 90 minutes in minutes
  // rounded to the nearest, e.g. 150 s gives (150 + 30) / 60 = 3; beyond that in hours and
  // minutes, e.g. 7500 s is 125 min, "2 h 5 min".
  const long whole = std::lround(std::max(0.0, seconds));
  if (whole < 90) return "about " + std::to_string(whole) + " s left";
  const long minutes = (whole + 30) / 60;
  if (minutes < 90) return "about " + std::to_string(minutes) + " min left";
  return "about " + std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) +
         " min left";
}

std::string ProgressText(size_t done, size_t total, size_t failed,
                         std::optional<double> secondsLeft) {
  std::string text =
      "delvorin-batch: " + std::to_string(done) + " of " + std::to_string(total) + " files";
  if (failed > 0) text += ", " + std::to_string(failed) + " failed";
  if (secondsLeft) text += ", " + TimeLeftText(*secondsLeft);
  return text;
}

// A batch of a single file never shows the line, even on a terminal.
BatchProgressLine::BatchProgressLine(std::ostream& err, bool shown, size_t total)
    : err_(err), shown_(shown && total > 1), total_(total) {
  Show();
}

void BatchProgressLine::Ended(bool failed) {
  ++done_;
  if (failed) ++failed_;
  Clear();
  Show();
}

void BatchProgressLine::Clear() {
  if (drawn_ == 0) return;
  // Spaces over the line rather than a terminal's erase sequence: every terminal takes them.
  err_ << '\r' << std::string(drawn_, ' ') << '\r' << std::flush;
  drawn_ = 0;
}

void BatchProgressLine::Show() {
  // The line is not drawn over itself, and never after the last file, so nothing is left to wipe
  // at the end.
  if (!shown_ || drawn_ > 0 || done_ >= total_) return;
  std::optional<double> left;
  if (done_ > 0) {
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start_;
    // Average time per ended file times the files still to go: 3 files in 60 s out of 12 gives 20
    // × 9 = 180 s.
    left = spent.count() / static_cast<double>(done_) * static_cast<double>(total_ - done_);
  }
  const std::string text = ProgressText(done_, total_, failed_, left);
  err_ << text << std::flush;
  drawn_ = text.size();
}

}  // namespace delvorin
