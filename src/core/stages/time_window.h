// Keeps a page's time window inside the data. Until the user sets the window it follows the
// injection (InjectionWindow of injection_times.h), or where that is unknown the input's
// time range (a quarter and a half of it, the third box three quarters); once set,
// values outside the data are pushed inside with minimum gaps (5 s between start and stop,
// 10 s from start to the third box, 5 s from stop to the third box).
//
// A window the user set stays the user's: while the data's range forces it inside, the boxes
// show (and the stage uses) the forced values, and the user's texts are held beside them.
// They come back into the boxes as soon as the range allows them again, so switching a
// stage on and off gives back the same analysis. A box the user changes while forced takes
// the new text as the user's.
#pragma once

#include <array>
#include <string>

namespace delvorin {

class Analysis;
struct EditBox;

// The boxes of one page's window: start, stop and the optional third box, in that order.
inline constexpr int kWindowBoxes = 3;

// What a forced window keeps of the user's texts.
struct HeldWindow {
  bool Forced = false;
  std::array<std::string, kWindowBoxes> User;   // the user's texts
  std::array<std::string, kWindowBoxes> Shown;  // what the boxes show while forced
};

// k: the page's stage; start S and stop T boxes, an optional third box E.
void FitTimeWindow(Analysis& a, int k, EditBox& startBox, EditBox* thirdBox, EditBox& stopBox);

// The user's text of box i (0 start, 1 stop, 2 third) of page k's window: the box's own text
// unless the data's range holds it forced.
std::string UserWindowText(const Analysis& a, int k, int i, const EditBox& box);

// What a page can say of its window while the data's time range holds it forced ("Window
// moved inside the data (set: -10 to 10)"); empty while the window is as set.
std::string ForcedWindowNote(const Analysis& a, int k);

// The arithmetic of FitTimeWindow on values: a start, b stop, c third, given the data's
// first and last time. c is b + 5 when there is no third box.
struct TimeWindow {
  double a;
  double b;
  double c;
};
TimeWindow PushInsideData(TimeWindow w, double first, double last);

}  // namespace delvorin
