/*
 * Translates a graph property record to the Graph Properties dialog's texts and switches and back.
 * FillGraphPropForm formats numbers with the range helpers and enables controls by graph kind and
 * page; ReadGraphPropForm parses each box with a fallback, so a bad entry keeps the record's value
 * or a fixed default, and reports inset and copy-size changes apart from the record. The form's
 * LogAxis, set when filling, decides on reading whether the X boxes hold concentrations or
 * exponents, so a form is read back into the record it was filled from.
 */
#include "core/plot/graph_prop_form.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/plot/colour_scale.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

std::string Printf(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The boxes that hold sizes in pixels take a whole number within reason; anything else
// is the default (a picture of 0 or a million pixels is no picture).
int PixelSizeOr(std::string_view text, int defaultValue) {
  const int n = WholeNumberOr(text, defaultValue);
  // Only 1 to 20000 pixels are accepted; 0, negatives and larger numbers give the default.
  return n >= 1 && n <= 20000 ? n : defaultValue;
}

// A pen cannot be narrower than nothing.
int WidthOr(std::string_view text) {
  const int n = WholeNumberOr(text, 1);
  // A width of 0 is kept; a negative or unreadable box gives 1.
  return n >= 0 ? n : 1;
}

}  // namespace

std::string RangeExponentText(double value) {
  // printf writes at least two exponent digits; the box shows as many as the value needs.
  std::string text = Printf("%.2e", value);
  const size_t e = text.find('e');
  // Texts without an exponent, such as inf or nan, are returned as printed.
  if (e == std::string::npos) return text;
  // After the sign, leading exponent zeros are dropped but the last digit stays: "1.00e-09"
  // becomes "1.00e-9", "1.23e+03" becomes "1.23e3", "1.00e+00" becomes "1.00e0".
  size_t digits = e + 1;
  if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) {
    if (text[digits] == '+')
      text.erase(digits, 1);
    else
      ++digits;
  }
  while (digits + 1 < text.size() && text[digits] == '0') text.erase(digits, 1);
  return text;
}

std::string RangeFixedText(double value) {
  if (!std::isfinite(value)) return Printf("%.2f", value);
  // Printing with %.3e and reading back rounds to four significant digits: 1234.567 becomes 1235
  // and shows as "1235.00", while 0.012345 shows as "0.01".
  const double rounded = std::strtod(Printf("%.3e", value).c_str(), nullptr);
  return Printf("%.2f", rounded);
}

int WholeNumberOr(std::string_view text, int defaultValue) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // One leading plus is dropped because from_chars accepts only a minus sign.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole trimmed text must be the number: "12px", "4.5", an empty box and a value beyond int
  // all give the default.
  if (text.empty() || ec != std::errc() || ptr != end) return defaultValue;
  return value;
}

GraphPropForm FillGraphPropForm(const TGraphPropData& r, const GraphKindFlags& kind,
                                bool onResultPage, int copyWidth, int copyHeight) {
  GraphPropForm f;
  f.AllButtonEnabled = onResultPage;
  // Fitted values go into the inset of sensorgram and affinity graphs of the Result page;
  // an affinity graph has only the KD.
  const bool insets = onResultPage && !kind.IsTrendPlot && !kind.IsResidualPlot;
  for (size_t i = 0; i < f.InsetCheckEnabled.size(); ++i)
    f.InsetCheckEnabled[i] = insets && (!kind.IsKdPlot || i == 0);

  // On a logarithmic affinity axis the record stores log10 of the X range, so the boxes show 10 to
  // that power: XMin -9 shows as "1.00e-9".
  f.LogAxis = r.LogScale && kind.IsKdPlot;
  const double xmin = f.LogAxis ? std::pow(10.0, r.XMin) : r.XMin;
  const double xmax = f.LogAxis ? std::pow(10.0, r.XMax) : r.XMax;
  f.XminBox = kind.IsKdPlot ? RangeExponentText(xmin) : RangeFixedText(xmin);
  f.XmaxBox = kind.IsKdPlot ? RangeExponentText(xmax) : RangeFixedText(xmax);
  f.YminBox = RangeFixedText(r.YMin);
  f.YmaxBox = RangeFixedText(r.YMax);
  f.AutoXCheck = r.AutoScaleX;
  f.AutoYCheck = r.AutoScaleY;
  f.LogXCheck = r.LogScale;
  f.LogXEnabled = kind.IsKdPlot;
  f.XTitleBox = r.XTitle;
  f.YTitleBox = r.YTitle;
  f.PTitleBox = r.GraphTitle;

  // A stored mode outside 0 to 2 selects no radio button (-1), which reading back leaves
  // unapplied.
  f.LabelRadio = r.LabelMode >= 0 && r.LabelMode <= 2 ? r.LabelMode : -1;
  f.LegendLeftCheck = r.LegendLeft;
  f.LegendTopCheck = r.LegendTop;
  f.LegendBoxCheck = r.LegendBox;
  f.PointLabelBox = r.PointLabelFormat.substr(0, kPointLabelMaxLength);
  f.PointAngleBox = std::to_string(r.PointLabelAngle);

  for (size_t i = 0; i < f.InsetChecks.size(); ++i)
    f.InsetChecks[i] = (r.InsetFlags & kInsetCheckBits[i]) != 0;
  f.LeftInsetCheck = r.InsetLeft;
  f.TopInsetCheck = r.InsetTop;
  f.BoxInsetCheck = r.InsetBox;
  f.InsetMemo = r.InsetLines;

  f.AutoFontButton = r.AutoFont;
  f.Font = r.Font;
  f.AxisWidthBox = std::to_string(r.AxisWidth);
  f.CurveWidthBox = std::to_string(r.CurveWidth);
  f.ModelWidthBox = std::to_string(r.ModelWidth);
  f.PointScaleBox = Printf("%.1f", static_cast<double>(r.PointScale));
  f.ShowCurveCheck = r.ShowCurve;
  f.ShowPointCheck = r.ShowPoints;
  f.ZeroLineCheck = r.ShowZeroLines;
  f.ErrorRadio = r.ErrorBars >= 0 && r.ErrorBars <= 3 ? r.ErrorBars : 0;
  f.ColourByCombo = static_cast<int>(ColourByOf(r.ColourBy));

  f.CopyWidthBox = std::to_string(copyWidth);
  f.CopyHeightBox = std::to_string(copyHeight);
  return f;
}

GraphPropReadBack ReadGraphPropForm(const GraphPropForm& f, TGraphPropData& r) {
  GraphPropReadBack out;
  r.AxisWidth = WidthOr(f.AxisWidthBox);
  r.CurveWidth = WidthOr(f.CurveWidthBox);
  r.ModelWidth = WidthOr(f.ModelWidthBox);
  r.AutoFont = f.AutoFontButton;
  r.Font = f.Font;
  r.XTitle = f.XTitleBox;
  r.YTitle = f.YTitleBox;
  r.GraphTitle = f.PTitleBox;
  // Copy sizes go back to the caller, not into the record.
  out.copyWidth = PixelSizeOr(f.CopyWidthBox, 1000);
  out.copyHeight = PixelSizeOr(f.CopyHeightBox, 600);

  r.YMin = ParseNumber(f.YminBox, r.YMin);
  r.YMax = ParseNumber(f.YmaxBox, r.YMax);
  // The old LogScale is kept before the check overwrites it, to see whether the axis type changed.
  const bool wasLog = r.LogScale;
  r.AutoScaleX = f.AutoXCheck;
  r.AutoScaleY = f.AutoYCheck;
  r.LogScale = f.LogXCheck;
  r.ShowZeroLines = f.ZeroLineCheck;
  r.ShowCurve = f.ShowCurveCheck;
  r.ShowPoints = f.ShowPointCheck;
  r.PointScale = static_cast<float>(ParseNumber(f.PointScaleBox, 1.0));
  r.ErrorBars = f.ErrorRadio >= 1 && f.ErrorRadio <= 3 ? f.ErrorRadio : 0;
  r.LegendLeft = f.LegendLeftCheck;
  r.LegendTop = f.LegendTopCheck;
  r.LegendBox = f.LegendBoxCheck;
  r.PointLabelFormat = f.PointLabelBox.substr(0, kPointLabelMaxLength);
  r.PointLabelAngle = WholeNumberOr(f.PointAngleBox, 0);

  // LogAxis from filling, not the new check, tells how the X boxes were shown.
  if (f.LogAxis) {
    // The boxes hold concentrations; the record keeps their exponents.
    auto exponent = [](std::string_view text, double old) {
      // An unreadable box falls back to 10 to the old exponent, whose log10 gives the old exponent
      // back.
      const double v = ParseNumber(text, std::pow(10.0, old));
      return v > 0.0 ? std::log10(v) : v;
    };
    r.XMin = exponent(f.XminBox, r.XMin);
    r.XMax = exponent(f.XmaxBox, r.XMax);
  } else {
    r.XMin = ParseNumber(f.XminBox, r.XMin);
    r.XMax = ParseNumber(f.XmaxBox, r.XMax);
  }
  // A range in the other axis units means nothing: the new axis follows the data.
  if (r.LogScale != wasLog) r.AutoScaleX = true;

  if (f.LabelRadio >= 0 && f.LabelRadio <= 2) r.LabelMode = static_cast<int8_t>(f.LabelRadio);
  // A new colour choice brings its legend along, as the graph menu's does.
  if (f.ColourByCombo != r.ColourBy) ChooseColourBy(r, f.ColourByCombo);

  int bits = 0;
  for (size_t i = 0; i < f.InsetChecks.size(); ++i)
    if (f.InsetChecks[i]) bits |= kInsetCheckBits[i];
  // Only a change of the combined bits counts: checking ka alone on a record with no insets turns
  // 0 into 0x4 and sets insetChanged.
  if (bits != r.InsetFlags) {
    r.InsetFlags = bits;
    out.insetChanged = true;
  }
  r.InsetLeft = f.LeftInsetCheck;
  r.InsetTop = f.TopInsetCheck;
  r.InsetBox = f.BoxInsetCheck;
  r.InsetLines = f.InsetMemo;
  return out;
}

}  // namespace delvorin
