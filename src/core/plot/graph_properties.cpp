/*
 * Resets graph property records to the defaults of their graph type and applies the colour choice.
 * SetGraphDefaults sets the fields shared by all types to fixed values and the rest from the
 * type's row of kTypeDefaults; DefaultGraphProperties and GraphPropertySet::SetDefaults build on
 * it, the latter giving each stage slot a type.
 */
#include "core/plot/graph_properties.h"

#include "core/plot/colour_scale.h"

namespace delvorin {

namespace {

// The part of the defaults that differs between the graph types.
struct TypeDefaults {
  bool showPoints;
  bool showCurve;
  float pointScale;
  bool showZeroLines;
  bool logScale;
  int8_t labelMode;
  const char* xTitle;
  const char* yTitle;
  const char* pointLabelFormat;
  int pointLabelAngle;
  int errorBars;
};

// Rows are indexed by GraphType, the same order as the names bound to trend; only the first three
// rows, bound, bound-res and bound-norm, start with a logarithmic axis and label mode 2.
constexpr std::array<TypeDefaults, kGraphTypeCount> kTypeDefaults = {{
    {true, true, 1.0f, true, true, 2, "Concentration", "Response", "a, y", 0, 0},
    {true, false, 1.2f, true, true, 2, "Concentration", "Residual", "a, y", 0, 2},
    {true, true, 1.0f, true, true, 2, "Concentration", "Percent capacity", "a, y", 0, 0},
    {false, true, 1.0f, true, false, 0, "Time", "Response", "x, y", 45, 0},
    {true, false, 1.0f, true, false, 0, "Time", "Residual", "x, y", 45, 0},
    {false, true, 1.0f, true, false, 0, "Time", "Precent capacity", "x, y", 45, 0},
    {true, true, 1.0f, false, false, 0, "Injection", "Response", "a, y", 90, 0},
}};

}  // namespace

void SetGraphDefaults(TGraphPropData& r, GraphType type) {
  const TypeDefaults& d = kTypeDefaults[static_cast<size_t>(type)];
  r.CompFcNum = 0;
  r.Type = type;
  r.Font = GraphFont{};
  r.AxisWidth = r.CurveWidth = r.ModelWidth = 1;
  r.AutoFont = true;
  // The X and Y range values are left as they were; both auto-scale switches are turned on.
  r.AutoScaleX = r.AutoScaleY = true;
  r.GraphTitle.clear();
  r.LegendLeft = false;
  r.LegendTop = false;
  r.LegendBox = true;
  r.InsetFlags = 0;
  r.InsetLeft = false;
  r.InsetTop = true;
  r.InsetBox = true;
  r.InsetLines.clear();
  r.ShowPoints = d.showPoints;
  r.ShowCurve = d.showCurve;
  r.PointScale = d.pointScale;
  r.ShowZeroLines = d.showZeroLines;
  r.LogScale = d.logScale;
  r.LabelMode = d.labelMode;
  r.XTitle = d.xTitle;
  r.YTitle = d.yTitle;
  r.PointLabelFormat = d.pointLabelFormat;
  r.PointLabelAngle = d.pointLabelAngle;
  r.ErrorBars = d.errorBars;
  r.ColourBy = 0;
}

void ChooseColourBy(TGraphPropData& r, int colourBy) {
  r.ColourBy = static_cast<int>(ColourByOf(colourBy));
  // Any choice other than None sets LabelMode 2, the legend; going back to None keeps whatever
  // mode the record has.
  if (r.ColourBy != 0) r.LabelMode = 2;
}

TGraphPropData DefaultGraphProperties(GraphType type) {
  TGraphPropData r;
  SetGraphDefaults(r, type);
  return r;
}

void GraphPropertySet::SetDefaults() {
  for (int k = 0; k < kSlotCount; ++k) {
    // Stage slots default to the curve type; the bound slot gets the bound type and the affinity
    // slot the bound-norm type.
    GraphType type = gtCurve;
    if (k == StageBound) type = gtBound;
    if (k == StageAffinity) type = gtBoundNorm;
    SetGraphDefaults(StageProps[static_cast<size_t>(k)], type);
  }
  for (int t = 0; t < kGraphTypeCount; ++t)
    SetGraphDefaults(ResultTypeProps[static_cast<size_t>(t)], static_cast<GraphType>(t));
}

}  // namespace delvorin
