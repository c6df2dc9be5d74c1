// What the Graph Properties dialog shows for one graph property record, as plain texts and
// switches, and how the dialog's controls are read back into the record. The dialog
// mirrors this form; the batch command and the tests can use it without a window.
//
// Number boxes are texts: the dialog fills them with FillGraphPropForm and reads them
// leniently (ParseNumber, whole numbers with a default), so an empty or unreadable box
// never fails; it keeps the previous value or a fixed default.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/plot/graph_properties.h"
#include "core/plot/graph_record_choice.h"

namespace delvorin {

// The inset bits behind the four inset checks, in the order KD, ka, kd, km.
inline constexpr std::array<int, 4> kInsetCheckBits = {0x2, 0x4, 0x8, 0x10};

struct GraphPropForm {
  // Axes.
  std::string XminBox, XmaxBox, YminBox, YmaxBox;
  bool AutoXCheck = true, AutoYCheck = true, LogXCheck = false;
  bool LogXEnabled = false;  // only affinity graphs have a logarithmic axis
  // The X boxes hold concentrations while the axis is logarithmic (the record holds their
  // decimal exponents).
  bool LogAxis = false;
  std::string XTitleBox, YTitleBox, PTitleBox;
  // Labels and legend: LabelRadio 0 None, 1 Label, 2 Legend.
  int LabelRadio = 0;
  bool LegendLeftCheck = false, LegendTopCheck = false, LegendBoxCheck = true;
  std::string PointLabelBox, PointAngleBox;
  // "Colour by": a CurveColourBy number (None, Concentration, Analyte, Flow cell).
  int ColourByCombo = 0;
  // Inset: the checks KD, ka, kd, km and whether each may be used.
  std::array<bool, 4> InsetChecks{};
  std::array<bool, 4> InsetCheckEnabled{};
  bool LeftInsetCheck = false, TopInsetCheck = true, BoxInsetCheck = true;
  std::vector<std::string> InsetMemo;
  // Font and lines.
  bool AutoFontButton = true;  // else SetFontButton
  GraphFont Font;              // the font dialog's font and colour
  std::string AxisWidthBox, CurveWidthBox, ModelWidthBox, PointScaleBox;
  bool ShowCurveCheck = true, ShowPointCheck = false, ZeroLineCheck = true;
  int ErrorRadio = 0;  // None, Min,max, Std error, Std dev
  // Copy.
  std::string CopyWidthBox, CopyHeightBox;
  // "Apply to all" acts on the Result page only.
  bool AllButtonEnabled = false;
};

// The longest point-label template the box takes.
inline constexpr size_t kPointLabelMaxLength = 60;

// X range texts: exponent form with three significant digits (1.00e-9) on affinity graphs,
// else fixed with two decimals of the value rounded to four significant digits (1235.00).
std::string RangeExponentText(double value);
std::string RangeFixedText(double value);

// A whole number typed into a box: the text (spaces around it allowed) as a decimal
// integer, else defaultValue.
int WholeNumberOr(std::string_view text, int defaultValue);

// Fills the form from record r for a graph of that kind. onResultPage enables "Apply to
// all" and the inset checks (those that fit the graph's kind).
GraphPropForm FillGraphPropForm(const TGraphPropData& r, const GraphKindFlags& kind,
                                bool onResultPage, int copyWidth, int copyHeight);

// What reading the form back changed besides the record.
struct GraphPropReadBack {
  bool insetChanged = false;  // the inset bits differ from the record's
  int copyWidth = 1000;
  int copyHeight = 600;
};

// Reads the form back into r (the record the form was filled from; its LogScale tells
// whether the graph is at present logarithmic).
GraphPropReadBack ReadGraphPropForm(const GraphPropForm& form, TGraphPropData& r);

}  // namespace delvorin
