/*
 * Fits a page's time window to the time range of the page's input stage and keeps the user's own
 * texts in the analysis's HeldWindows entry for stage k. Until the window is set by the user, it
 * is derived from the injection or from the range. Once set, FitTimeWindow reads each box through
 * UserWindowText, clamps the values with PushInsideData, and stores the user's texts while any box
 * is forced. ForcedWindowNote later reads that entry to describe the forced window.
 */
#include "core/stages/time_window.h"

#include "core/analysis.h"
#include "core/injection_times.h"
#include "core/stages/stage_support.h"
#include "fit/number_text.h"

namespace delvorin {

// Example with first 0 and last 100, starting from (-10, 3, 200): a becomes 5 and b becomes 10 to
// keep the 5 s gap; then c > last gives c 95, whose gaps already hold, so the result is (5, 10,
// 95).
TimeWindow PushInsideData(TimeWindow w, double first, double last) {
  double& a = w.a;
  double& b = w.b;
  double& c = w.c;
  // Each test sees the values as the previous ones left them.
  if (a < first) {
    a = first + 5;
    if (b - a < 5) b = a + 5;
    if (c - a < 10) c = a + 10;
  }
  if (a > last) {
    a = last - 15;
    if (b - a < 5) b = a + 5;
    if (c - a < 10) c = a + 10;
  }
  if (b > last) {
    b = last - 10;
    if (b - a < 5) a = b - 5;
    if (c - b < 5) c = b + 5;
  }
  if (b < first) {
    b = first + 10;
    if (b - a < 5) a = b - 5;
    if (c - b < 5) c = b + 5;
  }
  if (c > last) {
    c = last - 5;
    if (c - a < 10) a = c - 10;
    if (c - b < 5) b = c - 5;
  }
  if (c < first) {
    c = first + 15;
    if (c - a < 10) a = c - 10;
    if (c - b < 5) b = c - 5;
  }
  return w;
}

std::string UserWindowText(const Analysis& a, int k, int i, const EditBox& box) {
  const HeldWindow& held = a.HeldWindows[static_cast<size_t>(k)];
  const auto j = static_cast<size_t>(i);
  // A box still showing the forced text written last time has not been retyped, so the held user
  // text counts; any other text is taken as the user's new entry.
  return held.Forced && box.Text == held.Shown[j] ? held.User[j] : box.Text;
}

std::string ForcedWindowNote(const Analysis& a, int k) {
  const HeldWindow& held = a.HeldWindows[static_cast<size_t>(k)];
  if (!held.Forced) return {};
  // The Ref page's window is its injection end alone, held in the first place.
  if (k == StageReference) return "Injection end moved inside the data (set: " + held.User[0] + ")";
  std::string note = "Window moved inside the data (set: " + held.User[0] + " to " + held.User[1];
  if (!held.User[2].empty()) note += ", injection end " + held.User[2];
  return note + ")";
}

void FitTimeWindow(Analysis& a, int k, EditBox& startBox, EditBox* thirdBox, EditBox& stopBox) {
  const auto [first, last] = a.Store.StageTimeRange(a.Store.FindInputStage(k));
  HeldWindow& held = a.HeldWindows[static_cast<size_t>(k)];
  if (!a.WindowSetByUser[static_cast<size_t>(k)]) {
    held = HeldWindow{};
    // Default window from quarters of the range: first 0 and last 100 give q 25, start 25, stop 50
    // and third box 75.
    const double q = (last - first) / 4;
    const TimeWindow w =
        InjectionWindow(a, k, first, last).value_or(TimeWindow{first + q, last - 2 * q, last - q});
    WriteTimeBox(startBox, w.a);
    WriteTimeBox(stopBox, w.b);
    if (thirdBox) WriteTimeBox(*thirdBox, w.c);
    return;
  }
  const std::array<EditBox*, kWindowBoxes> boxes{&startBox, &stopBox, thirdBox};
  std::array<std::string, kWindowBoxes> user;
  for (int i = 0; i < kWindowBoxes; ++i)
    if (boxes[static_cast<size_t>(i)])
      user[static_cast<size_t>(i)] = UserWindowText(a, k, i, *boxes[static_cast<size_t>(i)]);
  const double s = ParseNumber(user[0], first);
  const double t = ParseNumber(user[1], last);
  // Without a third box, e is only a value for the gap arithmetic; its forced value is never
  // written because boxes[2] is null.
  const double e = thirdBox ? ParseNumber(user[2], last) : t + 5;
  const TimeWindow w = PushInsideData({s, t, e}, first, last);
  const std::array<double, kWindowBoxes> wanted{s, t, e};
  const std::array<double, kWindowBoxes> forced{w.a, w.b, w.c};
  HeldWindow next;
  for (size_t i = 0; i < boxes.size(); ++i) {
    if (!boxes[i]) continue;
    // A value the range allows shows the user's own text again.
    if (forced[i] != wanted[i]) {
      WriteTimeBox(*boxes[i], forced[i]);
      next.Forced = true;
    } else {
      boxes[i]->Text = user[i];
    }
    next.User[i] = user[i];
    next.Shown[i] = boxes[i]->Text;
  }
  // Texts are held only while some box is forced, so a window that fits again clears them and
  // UserWindowText reads the boxes directly.
  held = next.Forced ? std::move(next) : HeldWindow{};
}

}  // namespace delvorin
