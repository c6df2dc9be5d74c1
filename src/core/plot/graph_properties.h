// The look of one graph as the user sets it: ranges, titles, font, widths, symbols, labels,
// legend and inset. A graph copies a record in (SetProperties) and reads it back
// (GetProperties). The window keeps one record per stage slot and one per graph type.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/plot/plot_data.h"
#include "core/stage_id.h"

namespace delvorin {

// Font of a record, independent of any toolkit.
struct GraphFont {
  std::string Name = "Arial";
  int Size = 12;
  int Height = 0;
  uint32_t Colour = 0;  // 0x00BBGGRR, 0 = black
  int Charset = 1;
  int Pitch = 0;
};

struct TGraphPropData {
  int CompFcNum = 0;
  int Type = gtCurve;
  int AxisWidth = 1;
  int CurveWidth = 1;
  int ModelWidth = 1;
  bool ShowCurve = true;
  bool ShowPoints = false;
  float PointScale = 1.0f;
  bool AutoScaleX = true;
  bool AutoScaleY = true;
  bool LogScale = false;
  bool ShowZeroLines = true;
  double XMin = 0.0;  // decimal exponents on a logarithmic axis
  double XMax = 1.0;
  double YMin = 0.0;
  double YMax = 1.0;
  bool AutoFont = true;
  GraphFont Font;
  std::string XTitle;
  std::string YTitle;
  std::string GraphTitle;
  int8_t LabelMode = 0;  // 0 neither, 1 line labels, 2 legend
  bool LegendLeft = false;
  bool LegendTop = false;
  bool LegendBox = true;
  int PointLabelAngle = 0;
  std::string PointLabelFormat;
  std::vector<std::string> InsetLines;
  int InsetFlags = 0;  // 0x2 KD, 0x4 ka, 0x8 kd, 0x10 km
  bool InsetLeft = false;
  bool InsetTop = true;
  bool InsetBox = true;
  int ErrorBars = 0;  // 0 none, 1 min and max, 2 standard error, 3 standard deviation
  // What the curve colours follow (a CurveColourBy number): 0 the curves' colour numbers,
  // 1 the concentration, 2 the analyte, 3 the flow cell.
  int ColourBy = 0;
};

// Sets what a record's curve colours follow (a CurveColourBy number). Choosing colours
// that follow the injections also shows the legend that explains them (LabelMode 2).
void ChooseColourBy(TGraphPropData& record, int colourBy);

// The defaults of a graph type; the four range values are left as they are.
void SetGraphDefaults(TGraphPropData& record, GraphType type);
TGraphPropData DefaultGraphProperties(GraphType type);

// The records the window keeps: one per stage slot and one per graph type.
struct GraphPropertySet {
  std::array<TGraphPropData, kSlotCount> StageProps;
  std::array<TGraphPropData, kGraphTypeCount> ResultTypeProps;

  // The pixel size of the picture "Copy graph" puts on the clipboard; a reset keeps it.
  int CopyWidth = 1000;
  int CopyHeight = 600;

  GraphPropertySet() { SetDefaults(); }
  // Slot 9 is a bound-response graph, slot 10 its normalised form, the others sensorgrams.
  void SetDefaults();
};

}  // namespace delvorin
