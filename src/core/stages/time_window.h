// Keeps a page's time window inside the data. Until the user sets the window it follows the
// input's time range (a quarter and a half of it, the third box three quarters); once set,
// values outside the data are pushed inside with minimum gaps (5 s between start and stop,
// 10 s from start to the third box, 5 s from stop to the third box).
#pragma once

namespace delvorin {

class Analysis;
struct EditBox;

// k: the page's stage; start S and stop T boxes, an optional third box E.
void FitTimeWindow(Analysis& a, int k, EditBox& startBox, EditBox* thirdBox, EditBox& stopBox);

// The arithmetic of FitTimeWindow on values: a start, b stop, c third, given the data's
// first and last time. c is b + 5 when there is no third box.
struct TimeWindow {
  double a;
  double b;
  double c;
};
TimeWindow PushInsideData(TimeWindow w, double first, double last);

}  // namespace delvorin
