#include "core/stages/time_window.h"

#include "core/analysis.h"
#include "core/stages/stage_support.h"
#include "fit/number_text.h"

namespace delvorin {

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

void FitTimeWindow(Analysis& a, int k, EditBox& startBox, EditBox* thirdBox, EditBox& stopBox) {
  const auto [first, last] = a.Store.StageTimeRange(a.Store.FindInputStage(k));
  if (!a.WindowSetByUser[static_cast<size_t>(k)]) {
    const double q = (last - first) / 4;
    WriteTimeBox(startBox, first + q);
    WriteTimeBox(stopBox, last - 2 * q);
    if (thirdBox) WriteTimeBox(*thirdBox, last - q);
    return;
  }
  const double s = ParseNumber(startBox.Text, first);
  const double t = ParseNumber(stopBox.Text, last);
  const double e = thirdBox ? ParseNumber(thirdBox->Text, last) : t + 5;
  const TimeWindow w = PushInsideData({s, t, e}, first, last);
  if (w.a != s) WriteTimeBox(startBox, w.a);
  if (w.b != t) WriteTimeBox(stopBox, w.b);
  if (thirdBox && w.c != e) WriteTimeBox(*thirdBox, w.c);
}

}  // namespace delvorin
